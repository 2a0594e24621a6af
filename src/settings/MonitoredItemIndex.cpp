/*
 * Turns a monitored item's identifier into a zero-based position by reading it as a signed 64-bit
 * decimal with from_chars once it is in ASCII.
 */
#include "settings/MonitoredItemIndex.h"

#include "settings/AsciiText.h"

#include <charconv>
#include <limits>
#include <string>

std::int64_t MonitoredItemIndex::fromID(QStringView ID)
{
    const std::optional<std::string> ascii = AsciiText::of(ID);
    // Text AsciiText cannot convert, or empty text, gives -1.
    if (!ascii || ascii->empty())
        return -1;
    std::string_view text(*ascii);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // from_chars takes a '-' itself; after a '+' another sign is stray.
    if (ascii->front() == '+' && (text.empty() || text.front() == '-'))
        return -1;
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return -1;
    // Refused because subtracting 1 would overflow; otherwise "12" gives 11.
    if (value == std::numeric_limits<std::int64_t>::min())
        return -1;
    return value - 1;
}
