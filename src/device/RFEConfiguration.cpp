/*
 * Parses the analyzer's configuration report, a fixed-column text line beginning "#C2-F:", into
 * this object's fields. Each field is cut at a fixed offset and width, checked character by
 * character, then converted with std::from_chars. A bad required field rejects the whole report
 * before any field is written, so the object is left unchanged. Frequencies arrive in kHz or Hz
 * and are stored in MHz.
 */
#include "device/RFEConfiguration.h"

#include <charconv>
#include <optional>

namespace {

enum class Sign { Unsigned, Signed };

// A fixed-width decimal field: optional sign where allowed, digits with at most one point, and
// nothing else (no blanks, no exponent, no "inf"/"nan").
std::optional<double> decimalField(std::string_view text, size_t position, size_t width, Sign sign)
{
    // A field that runs past the end of the text counts as missing, not as a shorter field.
    if (position + width > text.size())
        return std::nullopt;
    std::string_view field = text.substr(position, width);
    bool negative = false;
    if (sign == Sign::Signed && !field.empty() && (field.front() == '-' || field.front() == '+')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    bool digit = false;
    bool point = false;
    for (char c : field) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // Example: " 123" fails on its blank and "1.2.3" on its second point.
            return std::nullopt;
        }
    }
    // A lone sign or point, such as "-" or ".", has no digit and is rejected.
    if (!digit)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<uint64_t> unsignedField(std::string_view text, size_t position, size_t width)
{
    if (position + width > text.size())
        return std::nullopt;
    const std::string_view field = text.substr(position, width);
    // Unsigned fields allow digits only: no sign and no point.
    for (char c : field)
        if (c < '0' || c > '9')
            return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

} // namespace

bool RFEConfiguration::processReceivedString(std::string_view text)
{
    if (text.size() < 60 || text.substr(0, 6) != "#C2-F:" || text.size() < 66)
        return false;

    const auto start = decimalField(text, 6, 7, Sign::Unsigned); // kHz
    const auto step = decimalField(text, 14, 7, Sign::Unsigned); // Hz
    const auto top = decimalField(text, 22, 4, Sign::Signed); // dBm
    const auto bottom = decimalField(text, 27, 4, Sign::Signed); // dBm
    const auto steps = unsignedField(text, 32, 4);
    const auto minFreq = decimalField(text, 43, 7, Sign::Unsigned); // kHz
    const auto maxFreq = decimalField(text, 51, 7, Sign::Unsigned); // kHz
    const auto maxSpan = decimalField(text, 59, 7, Sign::Unsigned); // kHz
    if (!start || !step || !top || !bottom || !steps || !minFreq || !maxFreq || !maxSpan)
        return false;

    // Example: a start field "0050000" in kHz gives 50 MHz, and a step field "0196428" in Hz gives
    // 0.196428 MHz.
    startMhz = *start / 1000;
    stepMhz = *step / 1000000;
    amplitudeTopDbm = *top;
    amplitudeBottomDbm = *bottom;
    freqSpectrumSteps = *steps;
    // A one-character flag at column 37; any character but '1' reads as inactive.
    isExpansionBoardActive = text[37] == '1';
    minFreqMhz = *minFreq / 1000;
    maxFreqMhz = *maxFreq / 1000;
    maxSpanMhz = *maxSpan / 1000;

    // The longer reports also carry the resolution bandwidth and the amplitude offset; each is
    // taken only when the report holds it whole.
    if (const auto rbw = decimalField(text, 67, 5, Sign::Unsigned))
        rbwKhz = *rbw;
    // A report too short for these fields leaves the earlier bandwidth and offset in place; only
    // `clearValues` resets them.
    if (const auto offset = decimalField(text, 73, 4, Sign::Signed))
        offsetDb = *offset;
    return true;
}

// Replaces every field with the defaults of a newly built object.
void RFEConfiguration::clearValues()
{
    *this = RFEConfiguration();
}
