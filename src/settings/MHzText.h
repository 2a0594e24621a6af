#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Frequencies and numbers as the user types and reads them in MHz fields: "." as the decimal
// separator whatever the locale, nothing around the number, never an exponent when written.
class MHzText {
public:
    static constexpr int kSignificantDigits = 15;

    // Text of a frequency in its field: MHz to 15 significant digits, plain decimal without
    // trailing zeros, ".0" when whole.
    static QString frequencyText(std::uint64_t hz);
    // The same for a value already in MHz.
    static QString megahertzText(double mhz);
    // A frequency read from a trace file (MHz) in exact hertz; nothing when it is negative, not
    // finite or 2^64 Hz or more.
    static std::optional<std::uint64_t> hertzOfFileFrequency(double mhz);
    // A typed frequency in MHz, exact to the hertz with the fraction of a hertz dropped; nothing
    // when it is not a number, negative, not finite or 2^64 Hz or more.
    static std::optional<std::uint64_t> frequencyFromText(const QString& text);
    // A whole typed text as a number, or nothing.
    static std::optional<double> numberFromText(const QString& text);
};
