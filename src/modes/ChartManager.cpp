#include "modes/ChartManager.h"

#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

// A sub-scan arrives up to several hundred times a second; the bar is a glance, not a log. The
// newest value waits here, one update at most is posted for it, and the main thread sets the bar
// no more often than the charts draw.
struct ChartManager::Progress {
    std::mutex mutex;
    double value = 0.0;
    std::uint64_t valueGeneration = 0; // the reset the value came after
    std::uint64_t generation = 0; // bumped by every reset
    bool posted = false;
    std::chrono::steady_clock::time_point shownAt {};
};

ChartManager::ChartManager(QProgressBar* progressIndicator)
    : m_progressIndicator(progressIndicator)
    , m_hasProgressIndicator(progressIndicator != nullptr)
    , m_progress(std::make_shared<Progress>())
{
    ASSERT_MAIN_THREAD();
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
    if (m_hasProgressIndicator)
        updateProgressIndicator(*subscan, *scan);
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

void ChartManager::updateProgressIndicator(const Subscan& subscan, const ScanProperties& scan)
{
    const double value = progressValue(subscan.index(), scan.pointsPerSubscan(), scan.pointCount());
    bool post = false;
    {
        std::lock_guard lock(m_progress->mutex);
        m_progress->value = value;
        m_progress->valueGeneration = m_progress->generation;
        post = !std::exchange(m_progress->posted, true);
    }
    // qApp outlives every widget; the bar itself may be gone by the time this runs.
    if (post)
        postToMain(QCoreApplication::instance(), [progress = m_progress, bar = m_progressIndicator] {
            showProgress(progress, bar);
        });
}

void ChartManager::showProgress(const std::shared_ptr<Progress>& progress, const QPointer<QProgressBar>& bar)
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
            QTimer::singleShot(wait, QCoreApplication::instance(), [progress, bar] { showProgress(progress, bar); });
            return;
        }
        progress->posted = false;
        progress->shownAt = now;
        if (progress->valueGeneration != progress->generation)
            return; // a reset came after the value
        value = progress->value;
    }
    if (bar)
        bar->setValue(displayedProgress(value));
}

void ChartManager::resetProgressIndicator()
{
    ASSERT_MAIN_THREAD();
    {
        std::lock_guard lock(m_progress->mutex);
        ++m_progress->generation;
    }
    if (m_progressIndicator)
        m_progressIndicator->setValue(0);
}
