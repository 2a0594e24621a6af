/*
 * Turns megahertz, given as text or as a double, into whole hertz without binary rounding. The
 * text's significant digits are kept as a string with a power of ten, which is shifted by six and
 * cut at the decimal point. Zero stands for every rejected input: malformed, zero, negative, or
 * beyond 64 bits.
 */
#include "settings/MHzConversion.h"

#include "settings/AsciiText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

std::uint64_t MHzConversion::textToHz(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Significant digits (leading zeros dropped) and the power of ten that scales them.
    std::string digits;
    std::int64_t scale = 0;
    std::size_t mantissaDigits = 0;
    // Leading zeros count toward mantissaDigits, so "0" or "0.0" is a number, even though they add
    // nothing to digits.
    for (; i < text.size() && AsciiText::isDigit(text[i]); ++i, ++mantissaDigits) {
        if (!digits.empty() || text[i] != '0')
            digits.push_back(text[i]);
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && AsciiText::isDigit(text[i]); ++i, ++mantissaDigits) {
            if (!digits.empty() || text[i] != '0')
                digits.push_back(text[i]);
            --scale;
        }
    }
    if (mantissaDigits == 0)
        return 0;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == text.size() || !AsciiText::isDigit(text[i]))
            return 0;
        std::int64_t exponent = 0;
        for (; i < text.size() && AsciiText::isDigit(text[i]); ++i) {
            // Beyond a million the value is 0 or far too large either way.
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size())
        return 0;
    if (digits.empty())
        return 0; // zero, of either sign
    if (negative)
        return 0;

    // For "433.92", digits is "43392" and scale goes from -2 to 4, so keep is 9 and the loop pads
    // with zeros to 433920000. Any fraction of a hertz is dropped.
    scale += 6; // MHz to Hz
    // Keep the digits before the decimal point of digits x 10^scale.
    std::int64_t keep = static_cast<std::int64_t>(digits.size()) + scale;
    if (keep <= 0)
        return 0;
    // A uint64 has at most 20 digits; the check in the loop catches overflow within 20.
    if (keep > 20)
        return 0;
    std::uint64_t hz = 0;
    for (std::int64_t k = 0; k < keep; ++k) {
        const unsigned digit = k < static_cast<std::int64_t>(digits.size()) ? unsigned(digits[k] - '0') : 0u;
        if (hz > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return 0;
        hz = hz * 10 + digit;
    }
    return hz;
}

std::uint64_t MHzConversion::textToHz(QStringView text)
{
    const std::optional<std::string> ascii = AsciiText::of(text);
    return ascii ? textToHz(std::string_view(*ascii)) : 0;
}

std::uint64_t MHzConversion::valueToHz(double mhz)
{
    if (!std::isfinite(mhz) || mhz <= 0)
        return 0;
    // to_chars writes the shortest text that reads back as the same double, so 433.92 is parsed as
    // "433.92" rather than as its binary expansion.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, mhz);
    return textToHz(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}
