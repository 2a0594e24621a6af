#include "modes/ChartConventions.h"

#include "platform/chartkit/ValueAxis.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <QFont>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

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

namespace {

// Decimals of a megahertz text: hertz are the finest the analyzer is tuned in.
constexpr int kMinFrequencyDecimals = 1;
constexpr int kMaxFrequencyDecimals = 6;

// The fewest decimals, from `least` to `most`, that write `value` exactly; `most` when none does.
int decimalsFor(double value, int least, int most)
{
    if (!std::isfinite(value))
        return least;
    double scaled = std::abs(value) * std::pow(10.0, least);
    for (int d = least; d < most; ++d, scaled *= 10) {
        // Relative to the size of the number: the division by 10^6 leaves a few units in the last place.
        if (std::abs(scaled - std::round(scaled)) <= std::max(1e-6, scaled * 1e-11))
            return d;
    }
    return most;
}

} // namespace

QString ChartConventions::frequencyTickText(double mhz, double stepMHz, double anchorMHz, double resolutionMHz)
{
    // A spacing of 22 kHz tells hundredths of a megahertz apart, not thousandths.
    int most = kMaxFrequencyDecimals;
    if (resolutionMHz > 0 && std::isfinite(resolutionMHz))
        most = std::clamp(static_cast<int>(std::ceil(-std::log10(resolutionMHz) - 1e-9)), kMinFrequencyDecimals,
            kMaxFrequencyDecimals);
    const int decimals = std::max(decimalsFor(stepMHz, kMinFrequencyDecimals, most),
        decimalsFor(anchorMHz, kMinFrequencyDecimals, most));
    // As printf in the C locale (exact ties to even: 406.25 gives 406.2), whatever the user's locale;
    // QString::asprintf rounds ties away from zero.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, mhz, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QString ChartConventions::wholeNumberText(double value)
{
    return QString::number(truncated(value));
}

ChartConventions::Slot ChartConventions::clampSlot(
    std::int64_t startIndex, std::int64_t stopIndex, std::size_t amplitudeCount, std::size_t pointCount)
{
    Slot slot;
    if (stopIndex <= startIndex || stopIndex <= 0)
        return slot;
    // Work in 128 bits so that no combination of indices and counts can overflow.
    const __int128 start = startIndex;
    const __int128 first = std::max<__int128>(start, 0);
    __int128 end = stopIndex;
    end = std::min<__int128>(end, static_cast<__int128>(pointCount));
    end = std::min<__int128>(end, start + static_cast<__int128>(amplitudeCount));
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
    if (look.zoomMode)
        chart.setZoomMode(*look.zoomMode);
    chart.setMargin({ 0, 5, -10, -10 });
    chart.setBackground(chartkit::Brush(Qt::black));
    auto& cs = chart.cartesianSystem();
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

void ChartConventions::addColumnsAndThresholdLine(chartkit::Chart& chart,
    const std::shared_ptr<chartkit::SeriesDataSource>& source,
    const std::shared_ptr<chartkit::ColumnSeries>& columns, const std::shared_ptr<chartkit::LineSeries>& thresholdLine)
{
    chart.removeAllSeries();
    columns->setDataSource(source);
    columns->setBrush(chartkit::Brush(Qt::white));
    columns->setTag(0);
    chart.addSeries(columns);
    thresholdLine->setDataSource(source);
    thresholdLine->setBrush(chartkit::Brush(Qt::white));
    thresholdLine->setLineThickness(1.0);
    thresholdLine->setTag(1);
    chart.addSeries(thresholdLine);
}
