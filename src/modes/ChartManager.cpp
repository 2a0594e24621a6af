#include "modes/ChartManager.h"

#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

ChartManager::ChartManager(QProgressBar* progressIndicator)
    : m_progressIndicator(progressIndicator)
    , m_hasProgressIndicator(progressIndicator != nullptr)
    , m_progressGeneration(std::make_shared<std::atomic<std::uint64_t>>(0))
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
    const auto generation = m_progressGeneration;
    const std::uint64_t postedAt = generation->load();
    // qApp outlives every widget; the bar itself may be gone by the time this runs.
    postToMain(QCoreApplication::instance(), [bar = m_progressIndicator, generation, postedAt, value] {
        if (bar && generation->load() == postedAt)
            bar->setValue(displayedProgress(value));
    });
}

void ChartManager::resetProgressIndicator()
{
    ASSERT_MAIN_THREAD();
    ++*m_progressGeneration;
    if (m_progressIndicator)
        m_progressIndicator->setValue(0);
}
