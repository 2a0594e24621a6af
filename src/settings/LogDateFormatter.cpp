/*
 * Formats a moment with the fixed pattern in the stored locale, after turning it into local time.
 */
#include "settings/LogDateFormatter.h"

LogDateFormatter::LogDateFormatter(QLocale locale, Clock clock)
    : locale(std::move(locale))
    , clock(std::move(clock))
{
}

QString LogDateFormatter::stringForCurrentDate() const
{
    // With no clock, the system time is used.
    return string(clock ? clock() : QDateTime::currentDateTime());
}

QString LogDateFormatter::string(const QDateTime& moment) const
{
    return locale.toString(moment.toLocalTime(), QString::fromLatin1(pattern));
}
