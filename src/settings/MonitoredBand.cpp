/*
 * Derives a monitored band's values from its stored text: the position from its identifier, and
 * each edge in whole hertz read exactly from the typed MHz decimal.
 */
#include "settings/MonitoredBand.h"

#include "settings/MHzConversion.h"
#include "settings/MonitoredItemIndex.h"

MonitoredBand::MonitoredBand(
    bool enabled, QString ID, QString startFrequency, QString stopFrequency, QString description)
    : ID(std::move(ID))
    , startFrequency(std::move(startFrequency))
    , stopFrequency(std::move(stopFrequency))
    , description(std::move(description))
    , enabled(enabled)
{
}

std::int64_t MonitoredBand::index() const
{
    return MonitoredItemIndex::fromID(ID);
}

std::uint64_t MonitoredBand::startFrequencyHz() const
{
    // Text that is no number, or is negative, gives 0 Hz.
    return MHzConversion::textToHz(startFrequency);
}

std::uint64_t MonitoredBand::stopFrequencyHz() const
{
    return MHzConversion::textToHz(stopFrequency);
}
