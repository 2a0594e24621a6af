#pragma once

// A mode that serves the trace items of the main window's Analysis menu. The main window sends each
// item to the shown mode when it offers this interface; otherwise the item does nothing.
class TraceMenuTarget {
public:
    virtual ~TraceMenuTarget() = default;
    virtual void exportLastTrace() = 0;
    virtual void exportMaxTrace() = 0;
    virtual void compareTraces() = 0;
    virtual void addReferenceTrace() = 0;
    virtual void removeReferenceTrace() = 0;
    virtual void markHighestPeak() = 0;
    virtual void markNextPeakLeft() = 0;
    virtual void markNextPeakRight() = 0;
    virtual void removeAllMarkers() = 0;
};
