/*
 * Holds the amplitude-axis scale of a spectrum source and moves each scale change onto the serial
 * control queue, where the new values are stored and the Y axis is fitted to them.
 */
#include "spectrum/AutoscalingDataSource.h"

#include "platform/dispatch/SerialQueue.h"

AutoscalingDataSource::AutoscalingDataSource(std::shared_ptr<chartkit::Chart> chart,
    std::uint64_t startFreqHz, std::uint64_t stopFreqHz, std::int64_t xValCount, std::int64_t yAxisMaxValue,
    bool isAutoscaling, std::shared_ptr<SerialQueue> controlQueue, const QString& controlQueueName)
    : SpectrumDataSource(std::move(chart), startFreqHz, stopFreqHz, xValCount)
    , m_controlQueue(controlQueue ? std::move(controlQueue) : std::make_shared<SerialQueue>(controlQueueName))
    , m_maxVisibleYAxisValue(yAxisMaxValue)
    , m_isAutoscaling(isAutoscaling)
{
}

void AutoscalingDataSource::updateYAxisScale(std::int64_t yAxisMaxValue, bool newIsAutoscaling)
{
    // Both values are captured by copy, so each call queues its own pair and the queue applies the
    // pairs in call order.
    m_controlQueue->addOperation(
        [self = sharedSelf<AutoscalingDataSource>(), yAxisMaxValue, newIsAutoscaling] {
            self->streamChange([&] {
                // Both fields are set before scaleYAxis because it reads them to choose the axis
                // top.
                self->m_maxVisibleYAxisValue = yAxisMaxValue;
                self->m_isAutoscaling = newIsAutoscaling;
                self->scaleYAxis();
            });
        });
}
