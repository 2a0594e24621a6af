#include "monitoring/MonitoringAlerts.h"

#include "settings/MHzText.h"

#include <QStringList>

namespace {

MonitoredAlert noItems(
    const QString& message, const QString& what, const std::optional<RFEProperties>& limits)
{
    if (!limits)
        return { message, {} };
    return { message,
        QStringLiteral("Please enter and enable one or more %1 between %2 and %3 MHz.")
            .arg(what, QString::number(limits->minimumFrequencyHz / 1'000'000),
                QString::number(limits->maximumFrequencyHz / 1'000'000)) };
}

} // namespace

MonitoredAlert MonitoringAlerts::noFrequencies(const std::optional<RFEProperties>& limits)
{
    return noItems(QStringLiteral("No Frequencies to Monitor"), QStringLiteral("frequencies"), limits);
}

MonitoredAlert MonitoringAlerts::noBands(const std::optional<RFEProperties>& limits)
{
    return noItems(QStringLiteral("No Bands to Monitor"), QStringLiteral("bands"), limits);
}

MonitoredAlert MonitoringAlerts::invalidFrequencySpan(std::uint64_t spreadHz, const RFEProperties& limits)
{
    return { QStringLiteral("Invalid Frequency Span"),
        QStringLiteral("The span between the smallest enabled monitored frequency and the largest enabled "
                       "monitored frequency is ")
            + MHzText::frequencyText(spreadHz)
            + QStringLiteral(" MHz. The current radio module supports spans between ")
            + MHzText::frequencyText(limits.minimumSpanHz) + QStringLiteral(" and ")
            + MHzText::frequencyText(limits.maximumSpanHz) + QStringLiteral(" MHz.") };
}

MonitoredAlert MonitoringAlerts::invalidFrequencies(const std::vector<MonitoredFrequency>& items)
{
    QStringList entries;
    for (const MonitoredFrequency& item : items)
        entries.append(item.ID + QStringLiteral(" (") + item.frequency + QStringLiteral(" MHz)"));
    return { QStringLiteral("Invalid Monitored Frequencies"),
        QStringLiteral("The following frequency IDs are not supported by the current radio module:\r\n\n")
            + entries.join(QStringLiteral(", ")) };
}

MonitoredAlert MonitoringAlerts::invalidBands(const std::vector<MonitoredBand>& items)
{
    QStringList entries;
    for (const MonitoredBand& item : items) {
        entries.append(item.ID + QStringLiteral(" (") + item.startFrequency + QStringLiteral(" - ")
            + item.stopFrequency + QStringLiteral(" MHz)"));
    }
    return { QStringLiteral("Invalid Monitored Bands"),
        QStringLiteral("The following band IDs are not supported by the current radio module:\r\n\n")
            + entries.join(QStringLiteral(", ")) };
}
