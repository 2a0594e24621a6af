#pragma once

#include <QStringView>
#include <optional>
#include <string>

// Typed text that should hold a number, as the ASCII bytes the number parsers take.
class AsciiText {
public:
    // Nothing when any character is outside ASCII (such as a full-width digit).
    static std::optional<std::string> of(QStringView text);

    static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
};
