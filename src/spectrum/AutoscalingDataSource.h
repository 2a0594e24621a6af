#pragma once

#include "spectrum/SpectrumDataSource.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class SerialQueue;

// A spectrum data source whose amplitude axis tops out at a set value or, while autoscaling,
// follows the data. Scale changes made in the user interface run on a serial control queue.
class AutoscalingDataSource : public SpectrumDataSource {
public:
    // Returns at once; the change runs on the control queue, in the order made.
    void updateYAxisScale(std::int64_t yAxisMaxValue, bool newIsAutoscaling);
    // Fits the Y axis to the scale now set.
    virtual void scaleYAxis() = 0;

    const std::shared_ptr<SerialQueue>& controlQueue() const { return m_controlQueue; }
    std::int64_t maxVisibleYAxisValue() const { return m_maxVisibleYAxisValue; }
    bool isAutoscaling() const { return m_isAutoscaling; }

protected:
    // A null `controlQueue` is replaced by a private one named `controlQueueName`.
    AutoscalingDataSource(std::shared_ptr<chartkit::Chart> chart, std::uint64_t startFreqHz,
        std::uint64_t stopFreqHz, std::int64_t xValCount, std::int64_t yAxisMaxValue, bool isAutoscaling,
        std::shared_ptr<SerialQueue> controlQueue, const QString& controlQueueName);

    // The first load fits the axis.
    void firstLoaded() override { scaleYAxis(); }

    const std::shared_ptr<SerialQueue> m_controlQueue;
    // Read by the kit's callbacks on other threads.
    std::atomic<std::int64_t> m_maxVisibleYAxisValue;
    std::atomic<bool> m_isAutoscaling;
};
