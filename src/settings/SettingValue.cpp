/*
 * Reads loosely typed QVariants from the settings file or a profile as the three kinds settings
 * hold. Integer types of any width are read through the signed or unsigned accessor that matches
 * them, reals are taken when finite and within range and cut toward zero, and every other type,
 * strings included, gives nothing.
 */
#include "settings/SettingValue.h"

#include <cmath>
#include <limits>

namespace {

bool isInteger(const QVariant& v)
{
    const int type = v.metaType().id();
    return type == QMetaType::LongLong || type == QMetaType::ULongLong || type == QMetaType::Int
        || type == QMetaType::UInt || type == QMetaType::Long || type == QMetaType::ULong;
}

bool isUnsignedType(const QVariant& v)
{
    const int type = v.metaType().id();
    return type == QMetaType::ULongLong || type == QMetaType::UInt || type == QMetaType::ULong;
}

bool isReal(const QVariant& v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

} // namespace

std::optional<std::uint64_t> SettingValue::asUnsigned(const QVariant& v)
{
    if (isInteger(v)) {
        if (isUnsignedType(v))
            return v.toULongLong();
        const qint64 value = v.toLongLong();
        // Negative integers give nothing rather than wrapping round.
        if (value < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(value);
    }
    if (isReal(v)) {
        const double value = v.toDouble();
        // 2^64 is the first double above the uint64 range; -0.5 is refused even though it would
        // cut to 0.
        if (!std::isfinite(value) || value < 0 || value >= 18446744073709551616.0)
            return std::nullopt;
        return static_cast<std::uint64_t>(value);
    }
    return std::nullopt;
}

std::optional<std::int64_t> SettingValue::asSigned(const QVariant& v)
{
    if (isInteger(v)) {
        if (isUnsignedType(v)) {
            const quint64 value = v.toULongLong();
            // An unsigned value above the int64 maximum gives nothing rather than turning
            // negative.
            if (value > static_cast<quint64>(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return static_cast<std::int64_t>(value);
        }
        return v.toLongLong();
    }
    if (isReal(v)) {
        const double value = v.toDouble();
        // -2^63 is exactly representable and in range; 2^63 is not.
        if (!std::isfinite(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

std::optional<bool> SettingValue::asBool(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    // Any non-zero number is true, 0.5 included.
    if (isInteger(v))
        return isUnsignedType(v) ? v.toULongLong() != 0 : v.toLongLong() != 0;
    if (isReal(v))
        return v.toDouble() != 0.0;
    return std::nullopt;
}
