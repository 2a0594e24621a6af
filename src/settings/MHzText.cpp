#include "settings/MHzText.h"

#include "settings/AsciiText.h"
#include "settings/MHzConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Moves `i` past the digits that stand at it; how many there were.
std::size_t skipDigits(std::string_view s, std::size_t& i)
{
    const std::size_t from = i;
    while (i < s.size() && AsciiText::isDigit(s[i]))
        ++i;
    return i - from;
}

// Decimal number syntax: optional sign, digits with an optional point, optional exponent.
bool isDecimalNumber(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = skipDigits(s, i);
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits += skipDigits(s, i);
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (skipDigits(s, i) == 0)
            return false;
    }
    return i == s.size();
}

// The power of ten of the leading digit of a (valid, non-zero) decimal number text.
long long decimalOrder(std::string_view s)
{
    std::size_t i = (s.front() == '+' || s.front() == '-') ? 1 : 0;
    long long order = -1;
    bool seen = false;
    for (; i < s.size() && AsciiText::isDigit(s[i]); ++i) {
        if (seen || s[i] != '0') {
            seen = true;
            ++order;
        }
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!seen) {
            for (; i < s.size() && s[i] == '0'; ++i)
                --order;
        }
    }
    skipDigits(s, i);
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        long long exponent = 0;
        for (; i < s.size(); ++i)
            exponent = std::min<long long>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
        order += negativeExponent ? -exponent : exponent;
    }
    return order;
}

} // namespace

QString MHzText::frequencyText(std::uint64_t hz)
{
    return megahertzText(MHzConversion::hzToMHz(hz));
}

QString MHzText::megahertzText(double mhz)
{
    char buffer[64];
    if (!std::isfinite(mhz)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, mhz);
        return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
    }
    // Rounded to 15 significant digits ("d.dddddddddddddde±x"), then written out plainly: a double
    // carries no more, so 1,000,000,000,000,001 Hz reads 1000000000.0 rather than showing the
    // binary remainder.
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, mhz, std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (const char c : scientific.substr(0, e))
        if (AsciiText::isDigit(c))
            digits += c;
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
        exponent);
    // The digits before the point: exponent + 1 of them, padded with zeros; the rest after it.
    std::string whole;
    std::string fraction;
    if (exponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        digits.resize(std::max(digits.size(), integerDigits), '0');
        whole = digits.substr(0, integerDigits);
        fraction = digits.substr(integerDigits);
    } else {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // assign(1, '0') rather than = "0": GCC 12 at -O3 sees an overlap in the latter's copy that
    // cannot happen (a false -Wrestrict).
    if (fraction.empty())
        fraction.assign(1, '0');
    const bool zero = whole.find_first_not_of('0') == std::string::npos
        && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (negative && !zero ? "-" : "") + whole + "." + fraction;
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

std::optional<std::uint64_t> MHzText::hertzOfFileFrequency(double mhz)
{
    if (!std::isfinite(mhz) || mhz < 0 || mhz * 1'000'000.0 >= 18446744073709551616.0)
        return std::nullopt;
    const std::uint64_t hz = MHzConversion::valueToHz(mhz);
    if (hz == 0 && mhz * 1'000'000.0 >= 1.0)
        return std::nullopt;
    return hz;
}

std::optional<double> MHzText::numberFromText(const QString& text)
{
    std::optional<std::string> converted = AsciiText::of(text);
    if (!converted || !isDecimalNumber(*converted))
        return std::nullopt;
    std::string& ascii = *converted;
    if (ascii.front() == '+')
        ascii.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond what a double holds: too large reads as infinite, too small as zero.
        const bool negative = ascii.front() == '-';
        return decimalOrder(ascii) >= 0
            ? (negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity())
            : (negative ? -0.0 : 0.0);
    }
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> MHzText::frequencyFromText(const QString& text)
{
    const std::optional<double> mhz = numberFromText(text);
    if (!mhz || !std::isfinite(*mhz) || *mhz < 0)
        return std::nullopt;
    // The double only tells a value that is out of range; the hertz come from the exact decimal.
    const std::uint64_t hz = MHzConversion::textToHz(text);
    if (hz == 0 && *mhz * 1'000'000.0 >= 1.0)
        return std::nullopt; // 2^64 Hz or more
    return hz;
}
