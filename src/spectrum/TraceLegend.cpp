/*
 * Builds the chart legend from five named line series. Live and max hold are named by constants;
 * the stored traces keep default names until the file names are set.
 */
#include "spectrum/TraceLegend.h"

const QString TraceLegend::liveName = QStringLiteral("Live");
const QString TraceLegend::maxHoldName = QStringLiteral("Max Hold");

TraceLegend::TraceLegend(std::shared_ptr<chartkit::LineSeries> live, std::shared_ptr<chartkit::LineSeries> maxHold,
    std::shared_ptr<chartkit::LineSeries> reference, std::shared_ptr<chartkit::LineSeries> compared1,
    std::shared_ptr<chartkit::LineSeries> compared2)
    : m_live { std::move(live), liveName }
    , m_maxHold { std::move(maxHold), maxHoldName }
    , m_reference { std::move(reference), QStringLiteral("Reference") }
    , m_compared1 { std::move(compared1), QStringLiteral("Trace 1") }
    , m_compared2 { std::move(compared2), QStringLiteral("Trace 2") }
{
}

void TraceLegend::setReferenceName(QString name)
{
    m_reference.name = std::move(name);
}

void TraceLegend::setComparedNames(QString name1, QString name2)
{
    m_compared1.name = std::move(name1);
    m_compared2.name = std::move(name2);
}

std::vector<chartkit::LegendEntry> TraceLegend::entries(bool liveTracesHoldAScan) const
{
    std::vector<chartkit::LegendEntry> entries;
    // Each entry pairs the trace's name with its series' brush colour, so the legend matches what
    // is drawn.
    auto name = [&](const Named& trace) { entries.push_back({ trace.name, trace.series->brush().color() }); };
    if (liveTracesHoldAScan) {
        name(m_live);
        name(m_maxHold);
    }
    const std::size_t live = entries.size();
    // A stored trace whose lists differ in length is not drawn: its series holds no point.
    for (const Named* stored : { &m_reference, &m_compared1, &m_compared2 })
        if (stored->series->pointCount() > 0)
            name(*stored);
    // For example, with two live entries and no stored trace holding points, live is 2 and the
    // size stays 2, so the list is emptied and no legend shows.
    if (entries.size() == live)
        entries.clear();
    return entries;
}
