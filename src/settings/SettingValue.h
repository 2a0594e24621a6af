#pragma once

#include <QVariant>
#include <cstdint>
#include <optional>

// A stored or profile value read as the kind a setting holds. Integers of any width and reals are
// numbers; anything else (or a number out of the kind's range) is the wrong kind of value.
class SettingValue {
public:
    // Negative numbers are not hertz: they count as the wrong kind rather than wrapping round to
    // an enormous frequency.
    static std::optional<std::uint64_t> asUnsigned(const QVariant& v);
    static std::optional<std::int64_t> asSigned(const QVariant& v);
    static std::optional<bool> asBool(const QVariant& v);
};
