/*
 * Formats a log's elapsed time as H:MM:SS and its size in whole kB.
 */
#include "monitoring/LoggingProgressText.h"

#include <algorithm>
#include <cmath>

QString LoggingProgressText::elapsedText(double seconds)
{
    // The negated test also catches NaN, which compares false to everything, so NaN shows as
    // "0:00:00".
    if (!(seconds > 0))
        seconds = 0;
    // Capped at 1e15 before the cast so that a huge or infinite value stays within uint64; e.g.
    // 3661.9 floors to 3661, which gives "1:01:01".
    const auto whole = static_cast<std::uint64_t>(std::floor(std::min(seconds, 1e15)));
    const std::uint64_t hours = whole / 3600;
    const std::uint64_t minutes = whole % 3600 / 60;
    return QString::asprintf("%llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
        static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(whole % 60));
}

QString LoggingProgressText::fileSizeText(std::int64_t bytes)
{
    // Integer division truncates, so 1999 bytes shows "1 kB" and any negative count shows "0 kB".
    return QString::number(std::max<std::int64_t>(bytes, 0) / 1000) + QStringLiteral(" kB");
}
