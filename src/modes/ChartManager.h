#pragma once

#include "device/ScanProperties.h"
#include "device/Subscan.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QPointer>
#include <QProgressBar>
#include <cstdint>
#include <memory>
#include <mutex>

// What every mode's chart manager offers: the scan being charted, the mode's progress bar and
// four handlers, one per position of a sub-scan in its scan. chartSubscan routes each received
// sub-scan to its handler and then moves the progress bar.
//
// Threads: chartSubscan and the handlers run on the device link's reading queue; the scan record
// is swapped (setScanProperties) on the writing queue or the main thread; the progress bar is
// only touched on the main thread.
class ChartManager {
public:
    virtual ~ChartManager();
    ChartManager(const ChartManager&) = delete;
    ChartManager& operator=(const ChartManager&) = delete;

    // The scan being charted; null until the charts are first prepared for a scan. Any thread.
    std::shared_ptr<ScanProperties> scanProperties() const;

    // The mode's progress bar; null in report copies and in the logging mode. Main thread.
    QProgressBar* progressIndicator() const
    {
        ASSERT_MAIN_THREAD();
        return m_progressIndicator.data();
    }

    // The handlers get the sub-scan and the scan record that chartSubscan read for it, so that
    // one sub-scan is always handled against one record even when another one is swapped in.
    virtual void onlySubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) = 0;
    virtual void firstSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) = 0;
    virtual void intermediateSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) = 0;
    virtual void lastSubscan(const std::shared_ptr<const Subscan>& subscan, ScanProperties& scan) = 0;

    // Without a scan record does nothing. A scan of one sub-scan goes to onlySubscan whatever the
    // index; index 0 to firstSubscan; the last index to lastSubscan; any other to
    // intermediateSubscan. Then, with a progress bar, its value goes to the main thread: at most
    // one update is on its way at a time and the bar is set at most kProgressFramesPerSecond times
    // a second, always to the newest value.
    void chartSubscan(const std::shared_ptr<const Subscan>& subscan);

    static constexpr int kProgressFramesPerSecond = 30;

    // Sets the progress bar to 0 at once (main thread); updates posted before are dropped.
    void resetProgressIndicator();

    // ((index + 1) × pointsPerSubscan) ÷ pointCount × 100, not limited (the last sub-scan may
    // reach beyond the scan's stop); 0 without points.
    static double progressValue(std::int64_t index, std::int64_t pointsPerSubscan, std::int64_t pointCount);
    // What the bar shows for a progress value: rounded and held within 0 to 100.
    static int displayedProgress(double value);

protected:
    // `progressIndicator` may be null. Construct on the main thread.
    explicit ChartManager(QProgressBar* progressIndicator);

    void setScanProperties(std::shared_ptr<ScanProperties> scanProperties);

private:
    struct Progress;
    void updateProgressIndicator(const Subscan& subscan, const ScanProperties& scan);
    static void showProgress(const std::shared_ptr<Progress>& progress, const QPointer<QProgressBar>& bar);

    mutable std::mutex m_scanMutex;
    std::shared_ptr<ScanProperties> m_scanProperties;
    const QPointer<QProgressBar> m_progressIndicator;
    const bool m_hasProgressIndicator;
    // The newest value on its way to the bar; shared with the update posted for it.
    const std::shared_ptr<Progress> m_progress;
};
