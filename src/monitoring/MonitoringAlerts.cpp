/*
 * Builds the title and informative text of each monitoring alert. Typed IDs and frequencies pass
 * through shortened, and refused-entry lists pass through listed, so those alerts stay short
 * whatever was typed.
 */
#include "monitoring/MonitoringAlerts.h"

#include "settings/MHzText.h"

#include <QStringList>

namespace {

MonitoredAlert noItems(
    const QString& message, const QString& what, const std::optional<RFEProperties>& limits)
{
    // When the limits are not known, the informative text is left empty.
    if (!limits)
        return { message, {} };
    // The limits are shown in whole MHz by integer division: 2,483,500,000 Hz reads as 2483.
    return { message,
        QStringLiteral("Please enter and enable one or more %1 between %2 and %3 MHz.")
            .arg(what, QString::number(limits->minimumFrequencyHz / 1'000'000),
                QString::number(limits->maximumFrequencyHz / 1'000'000)) };
}

// Typed text as an entry shows it: an editor cell holds up to 32,767 characters, and a list of such
// entries takes a message box many seconds to lay out; what the user needs is which item it is.
QString shortened(const QString& typed)
{
    // A text of exactly 24 units is shown whole; a longer one keeps 23 units plus the ellipsis.
    if (typed.size() <= MonitoringAlerts::kMaxShownCharacters)
        return typed;
    qsizetype kept = MonitoringAlerts::kMaxShownCharacters - 1;
    // kept - 1 is the last unit kept; if it opens a surrogate pair it is dropped too, giving 22
    // units plus the ellipsis.
    if (typed.at(kept - 1).isHighSurrogate())
        --kept; // never half a character
    return typed.left(kept) + QChar(0x2026);
}

// The entries joined by ", "; past kMaxListedItems, the number of the others.
QString listed(const QStringList& entries)
{
    if (entries.size() <= MonitoringAlerts::kMaxListedItems)
        return entries.join(QStringLiteral(", "));
    // With 25 entries the first 20 are joined and ", and 5 more" follows.
    return entries.first(MonitoringAlerts::kMaxListedItems).join(QStringLiteral(", "))
        + QStringLiteral(", and %1 more").arg(entries.size() - MonitoringAlerts::kMaxListedItems);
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
    // The ID and the frequency are shortened separately, so each entry is bounded by twice the cap
    // plus its fixed text.
    for (const MonitoredFrequency& item : items)
        entries.append(
            shortened(item.ID) + QStringLiteral(" (") + shortened(item.frequency) + QStringLiteral(" MHz)"));
    return { QStringLiteral("Invalid Monitored Frequencies"),
        QStringLiteral("The following frequency IDs are not supported by the current radio module:\r\n\n")
            + listed(entries) };
}

MonitoredAlert MonitoringAlerts::invalidBands(const std::vector<MonitoredBand>& items)
{
    QStringList entries;
    // Each of the three typed fields is cut on its own before the entry is put together.
    for (const MonitoredBand& item : items) {
        entries.append(shortened(item.ID) + QStringLiteral(" (") + shortened(item.startFrequency)
            + QStringLiteral(" - ") + shortened(item.stopFrequency) + QStringLiteral(" MHz)"));
    }
    return { QStringLiteral("Invalid Monitored Bands"),
        QStringLiteral("The following band IDs are not supported by the current radio module:\r\n\n")
            + listed(entries) };
}
