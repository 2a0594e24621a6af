/*
 * Looks up a default start and stop frequency for an analyzer's limits in a property list keyed by
 * those limits in MHz. The key rounds each limit to hundredths of a MHz and writes it with the
 * given locale's decimal point. Each lookup reads and parses the whole file again, and falls back
 * from the locale's spelling to the C locale's. A stored value counts only as a list whose first
 * two entries are non-negative numbers of hertz.
 */
#include "modes/DefaultStartStop.h"

#include "settings/PropertyList.h"

#include <QFile>
#include <QVariant>
#include <cmath>

namespace {

std::optional<std::uint64_t> hzOf(const QVariant& value)
{
    // Only integer and floating-point types are accepted. Negative values, non-finite values and
    // doubles at or above 2^64 give nothing, and a fractional double is truncated toward zero.
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qlonglong v = value.toLongLong(&ok);
        return ok && v >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(v)) : std::nullopt;
    }
    case QMetaType::ULongLong:
    case QMetaType::UInt: {
        const qulonglong v = value.toULongLong(&ok);
        return ok ? std::optional<std::uint64_t>(v) : std::nullopt;
    }
    case QMetaType::Double: {
        const double v = value.toDouble();
        if (!std::isfinite(v) || v < 0 || v >= 18446744073709551616.0)
            return std::nullopt;
        return static_cast<std::uint64_t>(v);
    }
    default:
        return std::nullopt;
    }
}

// One limit in MHz as the key of the stored default ranges writes it: at most two fraction digits,
// rounded half to even, trailing zeros dropped, no grouping.
QString keyNumber(std::uint64_t hz, const QLocale& locale)
{
    // Example: 240 015 000 Hz gives 24001 hundredths with a rest of 5000; 24001 is odd, so it
    // rounds up to 24002, written "240.02". 240 005 000 Hz stays at 24000, written "240".
    std::uint64_t hundredths = hz / 10'000;
    const std::uint64_t rest = hz % 10'000;
    if (rest > 5'000 || (rest == 5'000 && hundredths % 2 == 1))
        ++hundredths;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(static_cast<qulonglong>(hundredths / 100));
    const unsigned fraction = static_cast<unsigned>(hundredths % 100);
    if (fraction != 0) {
        text += plain.decimalPoint();
        // When there is a fraction, the tenths digit is always written and the hundredths digit
        // only when it is not zero, so 50 hundredths shows as ".5".
        text += plain.toString(fraction / 10);
        if (fraction % 10 != 0)
            text += plain.toString(fraction % 10);
    }
    return text;
}

} // namespace

const QString DefaultStartStop::bundledPath = QStringLiteral(":/DefaultStartStop.plist");

QString DefaultStartStop::key(const RFEProperties& limits, const QLocale& locale)
{
    return keyNumber(limits.minimumFrequencyHz, locale) + QLatin1Char('_')
        + keyNumber(limits.maximumFrequencyHz, locale);
}

namespace {

std::optional<QVariantMap> readRanges(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QVariant> root = PropertyList::parse(file.readAll());
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> rangeOf(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList numbers = value.toList();
    // Entries after the first two are ignored.
    if (numbers.size() < 2)
        return std::nullopt;
    const std::optional<std::uint64_t> start = hzOf(numbers.at(0));
    const std::optional<std::uint64_t> stop = hzOf(numbers.at(1));
    if (!start || !stop)
        return std::nullopt;
    return std::pair { *start, *stop };
}

} // namespace

std::optional<std::pair<std::uint64_t, std::uint64_t>> DefaultStartStop::storedRange(
    const QString& path, const RFEProperties& limits, const QLocale& locale)
{
    const std::optional<QVariantMap> ranges = readRanges(path);
    if (!ranges)
        return std::nullopt;
    QString name = key(limits, locale);
    if (!ranges->contains(name)) {
        // If the locale's key is absent, the C locale spelling with "." is tried. When both spell
        // the key the same way, there is nothing else to try.
        const QString pointKey = key(limits, QLocale::c());
        if (pointKey == name || !ranges->contains(pointKey))
            return std::nullopt;
        name = pointKey;
    }
    return rangeOf(ranges->value(name));
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> DefaultStartStop::storedRange(
    const QString& path, const QString& key)
{
    const std::optional<QVariantMap> ranges = readRanges(path);
    if (!ranges || !ranges->contains(key))
        return std::nullopt;
    return rangeOf(ranges->value(key));
}

QString DefaultStartStop::wholeMegahertzKey(const RFEProperties& limits)
{
    return QString::number(limits.minimumFrequencyHz / 1'000'000) + QLatin1Char('_')
        + QString::number(limits.maximumFrequencyHz / 1'000'000);
}
