#pragma once

#include <QStringView>
#include <cstdint>
#include <string_view>

// MHz to whole hertz without binary rounding: the decimal value is scaled by 10^6 exactly and
// truncated toward zero, so "1.005" gives 1,005,000 Hz where a double product gives 1,004,999.
// Text that is no decimal number (optional sign, digits with an optional point, optional
// exponent; nothing around it), a negative value, or a value of 2^64 Hz or more gives 0.
class MHzConversion {
public:
    static std::uint64_t textToHz(std::string_view text);
    static std::uint64_t textToHz(QStringView text);
    // A double goes through its shortest round-trip decimal text, so 433.92 gives 433,920,000.
    static std::uint64_t valueToHz(double mhz);
    // Hertz in megahertz: the quotient by 1,000,000 in double precision. Every such conversion
    // goes through here, so that all of them give the same double for the same hertz.
    static double hzToMHz(double hz) { return hz / 1'000'000.0; }
    static double hzToMHz(std::uint64_t hz) { return hzToMHz(static_cast<double>(hz)); }
};
