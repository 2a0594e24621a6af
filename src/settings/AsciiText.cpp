/*
 * Copies the text one byte per UTF-16 unit, failing at the first unit above 0x7F.
 */
#include "settings/AsciiText.h"

std::optional<std::string> AsciiText::of(QStringView text)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    return ascii;
}
