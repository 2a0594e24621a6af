#include "spectrum/PeakMarkers.h"

#include "spectrum/TraceDataSource.h"
#include "spectrum/TracePeaks.h"

#include <limits>

const QString PeakMarkers::noPeakFound = QStringLiteral("No peak found");

namespace {

void markAt(TraceDataSource& source, const TraceDataSource::Trace& trace, std::optional<std::size_t> peak)
{
    if (!peak) {
        source.showMarkerMessage(PeakMarkers::noPeakFound);
        return;
    }
    if (source.placeMarker(trace.frequencies[*peak], trace.levels[*peak]))
        source.showMarkerDifference();
    else
        source.showMarkerMessage(TraceDataSource::allMarkersInUse);
}

// Where a next peak is looked for from: the newest marker, else beyond the end it moves away from.
double startFrequency(const TraceDataSource& source, double withoutMarker)
{
    const auto markers = source.markersNewestFirst();
    return markers.empty() ? withoutMarker : markers.front().x();
}

} // namespace

void PeakMarkers::markHighestPeak(TraceDataSource& source)
{
    const auto trace = source.peakTrace();
    markAt(source, trace, TracePeaks::highest(trace.levels));
}

void PeakMarkers::markNextPeakLeft(TraceDataSource& source)
{
    const auto trace = source.peakTrace();
    const double from = startFrequency(source, std::numeric_limits<double>::infinity());
    markAt(source, trace, TracePeaks::nextLeft(trace.frequencies, trace.levels, from));
}

void PeakMarkers::markNextPeakRight(TraceDataSource& source)
{
    const auto trace = source.peakTrace();
    const double from = startFrequency(source, -std::numeric_limits<double>::infinity());
    markAt(source, trace, TracePeaks::nextRight(trace.frequencies, trace.levels, from));
}
