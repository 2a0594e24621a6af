#include "settings/MHzText.h"

#include "settings/MHzConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

std::string asciiOf(const QString& text, bool& ok)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    ok = true;
    for (QChar c : text) {
        if (c.unicode() > 0x7f) {
            ok = false;
            return {};
        }
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    return ascii;
}

// Decimal number syntax: optional sign, digits with an optional point, optional exponent.
bool isDecimalNumber(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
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
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (seen || s[i] != '0') {
            seen = true;
            ++order;
        }
    }
    if (!seen && i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] == '0'; ++i)
            --order;
    } else if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) { }
    }
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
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
    return megahertzText(static_cast<double>(hz) / 1'000'000.0);
}

QString MHzText::megahertzText(double mhz)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, mhz, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (std::isfinite(mhz) && text.find('.') == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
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
    bool ok = false;
    std::string ascii = asciiOf(text, ok);
    if (!ok || !isDecimalNumber(ascii))
        return std::nullopt;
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
