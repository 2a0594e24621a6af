/*
 * Supplies the tooltips and amplitudes of the two item specialisations: a frequency is read from
 * the measurement's window around it, and a band from the span between its two ends.
 */
#include "monitoring/MonitoredItemTraits.h"

QString MonitoredItemTraits<MonitoredFrequency>::tooltipText(const MonitoredFrequency& item)
{
    // Lines are separated by CR LF, and the frequency text is shown as the item holds it, followed
    // by MHz.
    return QStringLiteral("ID: ") + item.ID + QStringLiteral("\r\nFrequency: ") + item.frequency
        + QStringLiteral(" MHz\r\nDescription: ") + item.description;
}

std::int64_t MonitoredItemTraits<MonitoredFrequency>::amplitude(
    const MonitoredFrequency& item, const MonitoredItemMeasurement& scan)
{
    return scan.amplitudeAtFrequency(item.frequencyHz());
}

QString MonitoredItemTraits<MonitoredBand>::tooltipText(const MonitoredBand& item)
{
    return QStringLiteral("ID: ") + item.ID + QStringLiteral("\r\nStart Frequency: ") + item.startFrequency
        + QStringLiteral(" MHz\r\nStop Frequency: ") + item.stopFrequency
        + QStringLiteral(" MHz\r\nDescription: ") + item.description;
}

std::int64_t MonitoredItemTraits<MonitoredBand>::amplitude(
    const MonitoredBand& item, const MonitoredItemMeasurement& scan)
{
    return scan.amplitudeInBand(item.startFrequencyHz(), item.stopFrequencyHz());
}
