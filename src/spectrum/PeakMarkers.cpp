#include "spectrum/PeakMarkers.h"

#include "spectrum/TraceDataSource.h"
#include "spectrum/TracePeaks.h"

#include <limits>

const QString PeakMarkers::noPeakFound = QStringLiteral("No peak found");

namespace {

void markAt(TraceDataSource& source, const TraceDataSource::Trace& trace, std::optional<std::size_t> peak)
{
    if (!peak) {
        source.cursor().show(PeakMarkers::noPeakFound);
        return;
    }
    auto& markers = source.markers();
    if (!markers.placeMarker(trace.frequencies[*peak], trace.levels[*peak])) {
        source.cursor().show(TraceMarkerSlots::allMarkersInUse);
        return;
    }
    const auto newest = markers.markersNewestFirst();
    if (newest.size() >= 2)
        source.cursor().show(TraceMarkerSlots::markerDifferenceText(newest[0], newest[1]));
}

// The markers' frequencies, the newest first.
std::vector<double> markerFrequencies(const TraceDataSource& source)
{
    std::vector<double> frequencies;
    for (const auto& marker : source.markers().markersNewestFirst())
        frequencies.push_back(marker.x());
    return frequencies;
}

} // namespace

void PeakMarkers::markHighestPeak(TraceDataSource& source)
{
    const auto trace = source.peakTrace();
    markAt(source, trace, TracePeaks::highest(trace.levels));
}

// A next peak is looked for from the newest marker, else from the end it moves away from.
void PeakMarkers::markNextPeakLeft(TraceDataSource& source)
{
    const auto trace = source.peakTrace();
    const auto markers = markerFrequencies(source);
    const double from = markers.empty() ? std::numeric_limits<double>::infinity() : markers.front();
    markAt(source, trace, TracePeaks::nextLeft(trace.frequencies, trace.levels, from, markers));
}

void PeakMarkers::markNextPeakRight(TraceDataSource& source)
{
    const auto trace = source.peakTrace();
    const auto markers = markerFrequencies(source);
    const double from = markers.empty() ? -std::numeric_limits<double>::infinity() : markers.front();
    markAt(source, trace, TracePeaks::nextRight(trace.frequencies, trace.levels, from, markers));
}

void PeakMarkers::removeAllMarkers(TraceDataSource& source)
{
    source.markers().removeAllMarkers();
    source.cursor().show(QString());
}
