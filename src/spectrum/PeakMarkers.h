#pragma once

#include <QString>

class TraceDataSource;

// The Analysis menu's marker items on the trace chart: a marker at the highest peak that holds
// none, or at the nearest peak left or right of the newest marker (of the trace's left or right end
// when there is none) that holds none, placed as a click there would place it; peaks are those
// that stand out, and a marker holds the whole top of the peak it lies on (TracePeaks), so no item
// puts a second marker on a carrier's top while its highest point moves. The coordinates text then
// shows the newest marker less the one before, or the marker's coordinates when it is the only
// one (the next cursor move writes the cursor's coordinates again), or says what could not be
// done. Main thread.
class PeakMarkers {
public:
    static const QString noPeakFound;
    // Every peak the item would look at holds a marker already.
    static const QString everyPeakMarked;
    static const QString everyPeakLeftMarked;
    static const QString everyPeakRightMarked;

    static void markHighestPeak(TraceDataSource& trace);
    static void markNextPeakLeft(TraceDataSource& trace);
    static void markNextPeakRight(TraceDataSource& trace);
    // Every marker goes; the coordinates text stays as it was.
    static void removeAllMarkers(TraceDataSource& trace);
};
