#include "spectrum/PeakMarkers.h"

#include "spectrum/TraceCursor.h"
#include "spectrum/TraceDataSource.h"
#include "spectrum/TracePeaks.h"

#include <functional>
#include <limits>
#include <span>

const QString PeakMarkers::noPeakFound = QStringLiteral("No peak found");
const QString PeakMarkers::everyPeakMarked = QStringLiteral("Every peak holds a marker");
const QString PeakMarkers::everyPeakLeftMarked = QStringLiteral("Every peak to the left holds a marker");
const QString PeakMarkers::everyPeakRightMarked = QStringLiteral("Every peak to the right holds a marker");

namespace {

using Find = std::function<std::optional<std::size_t>(std::span<const double> markers)>;

// Places a marker where `find` points, passing over the peaks the markers hold; with none there, says
// whether the markers were in the way or there is no peak at all.
void markAt(TraceDataSource& source, const TraceDataSource::Trace& trace, std::span<const double> placed,
    const Find& find, const QString& everyPeakMarked)
{
    const auto peak = find(placed);
    if (!peak) {
        source.cursor().show(find({}) ? everyPeakMarked : PeakMarkers::noPeakFound);
        return;
    }
    auto& markers = source.markers();
    if (!markers.placeMarker(trace.frequencies[*peak], trace.levels[*peak])) {
        source.cursor().show(TraceMarkerSlots::allMarkersInUse);
        return;
    }
    // The text speaks of the new marker: a message shown before may no longer hold.
    const auto newest = markers.markersNewestFirst();
    if (newest.size() >= 2)
        source.cursor().show(TraceMarkerSlots::markerDifferenceText(newest[0], newest[1]));
    else
        source.cursor().showCoordinates(trace.frequencies[*peak], trace.levels[*peak]);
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
    markAt(source, trace, markerFrequencies(source),
        [&](auto passed) { return TracePeaks::highestFree(trace.frequencies, trace.levels, passed); },
        everyPeakMarked);
}

// A next peak is looked for from the newest marker, else from the end it moves away from.
void PeakMarkers::markNextPeakLeft(TraceDataSource& source)
{
    const auto trace = source.peakTrace();
    const auto markers = markerFrequencies(source);
    const double from = markers.empty() ? std::numeric_limits<double>::infinity() : markers.front();
    markAt(source, trace, markers,
        [&](auto passed) { return TracePeaks::nextLeft(trace.frequencies, trace.levels, from, passed); },
        everyPeakLeftMarked);
}

void PeakMarkers::markNextPeakRight(TraceDataSource& source)
{
    const auto trace = source.peakTrace();
    const auto markers = markerFrequencies(source);
    const double from = markers.empty() ? -std::numeric_limits<double>::infinity() : markers.front();
    markAt(source, trace, markers,
        [&](auto passed) { return TracePeaks::nextRight(trace.frequencies, trace.levels, from, passed); },
        everyPeakRightMarked);
}

void PeakMarkers::removeAllMarkers(TraceDataSource& source)
{
    source.markers().removeAllMarkers();
    // A message of markers (all held, a difference) no longer holds; the coordinates stay.
    source.cursor().withdrawMessage();
}
