#include "modes/ChartManager.h"

#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

// A sub-scan arrives up to several hundred times a second; progress is a glance, not a log. The
// newest value waits here, one update at most is posted for it, and the main thread shows it no
// more often than the charts draw.
struct ChartManager::Progress {
    ProgressShown shown; // main thread only
    std::mutex mutex;
    double value = 0.0;
    std::uint64_t valueGeneration = 0; // the reset the value came after
    std::uint64_t generation = 0; // bumped by every reset
    bool posted = false;
    std::chrono::steady_clock::time_point shownAt {};
};

ChartManager::ChartManager()
    : m_progress(std::make_shared<Progress>())
{
    ASSERT_MAIN_THREAD();
}

void ChartManager::setProgressShown(ProgressShown shown)
{
    ASSERT_MAIN_THREAD();
    m_showsProgress = static_cast<bool>(shown);
    m_progress->shown = std::move(shown);
}

ChartManager::~ChartManager() = default;

std::shared_ptr<ScanProperties> ChartManager::scanProperties() const
{
    std::lock_guard lock(m_scanMutex);
    return m_scanProperties;
}

void ChartManager::setScanProperties(std::shared_ptr<ScanProperties> scanProperties)
{
    std::shared_ptr<ScanProperties> old;
    {
        std::lock_guard lock(m_scanMutex);
        old = std::exchange(m_scanProperties, std::move(scanProperties));
    }
    // The old record dies outside the lock.
}

void ChartManager::chartSubscan(const std::shared_ptr<const Subscan>& subscan)
{
    const auto scan = scanProperties();
    if (!scan || !subscan)
        return;
    const std::int64_t index = subscan->index();
    if (scan->subscanCount() == 1)
        onlySubscan(subscan, *scan);
    else if (index == 0)
        firstSubscan(subscan, *scan);
    else if (index == scan->subscanCount() - 1)
        lastSubscan(subscan, *scan);
    else
        intermediateSubscan(subscan, *scan);
    if (m_showsProgress)
        updateProgress(*subscan, *scan);
}

double ChartManager::progressValue(std::int64_t index, std::int64_t pointsPerSubscan, std::int64_t pointCount)
{
    if (pointCount <= 0)
        return 0.0;
    // The product in integers (128 bits: no index can overflow it), the rest in doubles.
    const __int128 covered = (static_cast<__int128>(index) + 1) * pointsPerSubscan;
    return static_cast<double>(covered) / static_cast<double>(pointCount) * 100.0;
}

int ChartManager::displayedProgress(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0)));
}

void ChartManager::updateProgress(const Subscan& subscan, const ScanProperties& scan)
{
    const double value = progressValue(subscan.index(), scan.pointsPerSubscan(), scan.pointCount());
    bool post = false;
    {
        std::lock_guard lock(m_progress->mutex);
        m_progress->value = value;
        m_progress->valueGeneration = m_progress->generation;
        post = !std::exchange(m_progress->posted, true);
    }
    // qApp outlives every manager; the update holds the state, not the manager, which may be gone
    // by the time it runs.
    if (post)
        postToMain(QCoreApplication::instance(), [progress = m_progress] { showProgress(progress); });
}

void ChartManager::showProgress(const std::shared_ptr<Progress>& progress)
{
    using namespace std::chrono;
    constexpr auto frame = duration_cast<steady_clock::duration>(seconds(1)) / kProgressFramesPerSecond;
    const auto now = steady_clock::now();
    double value = 0.0;
    {
        std::lock_guard lock(progress->mutex);
        if (now - progress->shownAt < frame) {
            // Too soon after the last one: this update stays the one on its way, and takes
            // whatever value is newest when the frame is due.
            const auto wait = ceil<milliseconds>(progress->shownAt + frame - now);
            QTimer::singleShot(wait, QCoreApplication::instance(), [progress] { showProgress(progress); });
            return;
        }
        progress->posted = false;
        progress->shownAt = now;
        if (progress->valueGeneration != progress->generation)
            return; // a reset came after the value
        value = progress->value;
    }
    if (progress->shown)
        progress->shown(displayedProgress(value));
}

void ChartManager::resetProgressIndicator()
{
    ASSERT_MAIN_THREAD();
    {
        std::lock_guard lock(m_progress->mutex);
        ++m_progress->generation;
    }
    if (m_progress->shown)
        m_progress->shown(0);
}
