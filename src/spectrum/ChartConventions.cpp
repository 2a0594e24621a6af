/*
 * Shared helpers for the spectrum charts. They convert doubles to saturated 64-bit integers,
 * format frequency and whole-number texts, clip an incoming run of amplitudes to the points that
 * exist, and give a chart and both its value axes one common black-and-white look.
 */
#include "spectrum/ChartConventions.h"

#include "platform/chartkit/ValueAxis.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <limits>

// NaN gives 0 and other values are truncated toward zero. For example, -3.7 gives -3, and 1e19
// gives the int64 maximum.
std::int64_t ChartConventions::truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

QString ChartConventions::frequencyText(double mhz)
{
    // QString::asprintf formats without the user's locale.
    return QString::asprintf("%.1f", mhz);
}

// The text goes through truncated, so 12.9 shows as 12 and NaN shows as 0.
QString ChartConventions::wholeNumberText(double value)
{
    return QString::number(truncated(value));
}

// Clips a run to points that exist. Example: startIndex -2, stopIndex 5, 4 amplitudes, 10 points
// gives first 0, end min(5, 10, -2+4) = 2, count 2, amplitudeOffset 2, so amplitudes 2 and 3 land
// on points 0 and 1.
ChartConventions::Slot ChartConventions::clampSlot(
    std::int64_t startIndex, std::int64_t stopIndex, std::size_t amplitudeCount, std::size_t pointCount)
{
    Slot slot;
    // An empty range, or one ending at or before point 0, returns the Slot as default-constructed.
    if (stopIndex <= startIndex || stopIndex <= 0)
        return slot;
    // Work in 128 bits so that no combination of indices and counts can overflow.
    const __int128 start = startIndex;
    const __int128 first = std::max<__int128>(start, 0);
    __int128 end = stopIndex;
    end = std::min<__int128>(end, static_cast<__int128>(pointCount));
    end = std::min<__int128>(end, start + static_cast<__int128>(amplitudeCount));
    // The run can lie wholly past the points or the amplitudes. In that case the default Slot is
    // returned too.
    if (end <= first)
        return slot;
    slot.first = static_cast<std::size_t>(first);
    slot.count = static_cast<std::size_t>(end - first);
    slot.amplitudeOffset = static_cast<std::size_t>(first - start);
    return slot;
}

void ChartConventions::applyLook(
    chartkit::Chart& chart, const std::shared_ptr<chartkit::ValueAxisDataSource>& axes, const Look& look)
{
    chart.setStreamingMode(true);
    chart.setShouldAntialias(true);
    chart.setShouldBouncePan(false);
    chart.setLegendVisible(false);
    chart.setLegendMaxSize(0);
    // The zoom mode is left as the chart has it unless the look names one.
    if (look.zoomMode)
        chart.setZoomMode(*look.zoomMode);
    chart.setMargin({ 0, 5, -10, -10 });
    chart.setBackground(chartkit::Brush(Qt::black));
    auto& cs = chart.cartesianSystem();
    // The dark-grey lines along both axes are drawn only when the look asks for them.
    if (look.gridLines) {
        const QColor darkGrey = QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3);
        cs.setXAlongY({ darkGrey, 0.6 });
        cs.setYAlongX({ darkGrey, 0.6 });
    }
    chart.setUserInteractionMode(look.interaction);
    cs.setBorderColor(Qt::white);
    cs.setBorderVisible(true);
    QFont font;
    font.setPointSizeF(12);
    // Both axes take the same data source and the same white styling and font.
    for (chartkit::ValueAxis* axis : { &cs.xAxis(), &cs.yAxis() }) {
        axis->setDataSource(axes);
        axis->setShouldBeautifyMinAndMax(false);
        axis->setHasOffset(look.axisOffset);
        axis->setColor(Qt::white);
        axis->setTextColor(Qt::white);
        axis->setFont(font);
        axis->setCaptionFont(font);
        axis->setCaptionTextColor(Qt::white);
        axis->setMajorTickColor(Qt::white);
        axis->setMinorTickColor(Qt::white);
    }
}
