/*
 * Derives a monitored frequency's values from its stored text: the position from its identifier,
 * and the frequency in whole hertz, read again from the text on each call.
 */
#include "settings/MonitoredFrequency.h"

#include "settings/MHzConversion.h"
#include "settings/MonitoredItemIndex.h"

MonitoredFrequency::MonitoredFrequency(bool enabled, QString ID, QString frequency, QString description)
    : ID(std::move(ID))
    , frequency(std::move(frequency))
    , description(std::move(description))
    , enabled(enabled)
{
}

std::int64_t MonitoredFrequency::index() const
{
    return MonitoredItemIndex::fromID(ID);
}

std::uint64_t MonitoredFrequency::frequencyHz() const
{
    return MHzConversion::textToHz(frequency);
}
