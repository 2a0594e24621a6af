#pragma once

#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "platform/dispatch/ThreadChecks.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// What every mode's chart manager offers: the scan being charted, the progress of the scan and
// four handlers, one per position of a sub-scan in its scan. chartSubscan routes each received
// sub-scan to its handler and then reports the progress to whoever the mode set to show it. No
// widget is held here: a chart manager runs the same with no window.
//
// Threads: chartSubscan and the handlers run on the device link's reading queue; the scan record
// is swapped (setScanProperties) on the writing queue or the main thread; progress is shown on
// the main thread.
class ChartManager {
public:
    // Shows a progress value (0 to 100); main thread.
    using ProgressShown = std::function<void(int)>;

    virtual ~ChartManager();
    ChartManager(const ChartManager&) = delete;
    ChartManager& operator=(const ChartManager&) = delete;

    // The scan being charted; null until the charts are first prepared for a scan. Any thread.
    std::shared_ptr<ScanProperties> scanProperties() const;

    // Where the progress goes (a mode's progress bar); none in report copies and in the logging
    // mode. Main thread; a progress value already on its way goes to the new one.
    void setProgressShown(ProgressShown shown);

    // The handlers get the sub-scan and the scan record that chartSubscan read for it, so that
    // one sub-scan is always handled against one record even when another one is swapped in.
    virtual void onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) = 0;
    virtual void firstSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) = 0;
    virtual void intermediateSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) = 0;
    virtual void lastSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) = 0;

    // Without a scan record does nothing. A scan of one sub-scan goes to onlySubscan whatever the
    // index; index 0 to firstSubscan; the last index to lastSubscan; any other to
    // intermediateSubscan. Then, with progress shown, its value goes to the main thread: at most
    // one update is on its way at a time and it is shown at most kProgressFramesPerSecond times a
    // second, always the newest value.
    void chartSubscan(const std::shared_ptr<const Subscan>& subscan);

    static constexpr int kProgressFramesPerSecond = 30;

    // Shows progress 0 at once (main thread); updates posted before are dropped.
    void resetProgressIndicator();

    // ((index + 1) × pointsPerSubscan) ÷ pointCount × 100, not limited (the last sub-scan may
    // reach beyond the scan's stop); 0 without points.
    static double progressValue(std::int64_t index, std::int64_t pointsPerSubscan, std::int64_t pointCount);
    // What is shown for a progress value: rounded and held within 0 to 100.
    static int displayedProgress(double value);

protected:
    // Main thread.
    ChartManager();

    void setScanProperties(std::shared_ptr<ScanProperties> scanProperties);

private:
    struct Progress;
    void updateProgress(const Subscan& subscan, const ScanProperties& scan);
    static void showProgress(const std::shared_ptr<Progress>& progress);

    mutable std::mutex m_scanMutex;
    std::shared_ptr<ScanProperties> m_scanProperties;
    // Whether progress is shown at all: read on the reading queue, set on the main thread.
    std::atomic<bool> m_showsProgress { false };
    // The newest value on its way, and where it goes; shared with the update posted for it.
    const std::shared_ptr<Progress> m_progress;
};
