#include "device/ScanProperties.h"
#include "monitoring/LoggingChartManager.h"
#include "platform/chartkit/ChartView.h"

#include <gtest/gtest.h>

namespace {

// The logging waterfall is the spectrum waterfall: its axis takes the exact range and its
// columns lie at the scan's own frequencies, also when the range starts between megahertz.
TEST(LoggingWaterfall, ColumnsLieAtTheScansFrequenciesOnTheExactRange)
{
    chartkit::ChartView view;
    LoggingChartManager manager(100'000'000, 200'000'000, 100, view.chart(), [] { return QDateTime(); });
    const auto scan = std::make_shared<ScanProperties>(88'500'000, 107'900'000, 19'400'000, 112, 1);
    manager.prepareChartsForNewScan(scan);

    const auto& axis = view.chart()->cartesianSystem().xAxis();
    EXPECT_EQ(axis.minimum(), 88.5);
    EXPECT_EQ(axis.maximum(), 107.9);
    const auto& columns = manager.waterfallDataSource()->series()->grid().columnXs();
    ASSERT_EQ(columns.size(), scan->scanFrequencies().size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        EXPECT_DOUBLE_EQ(columns[i], static_cast<double>(scan->scanFrequencies()[i]) / 1e6) << i;
}

} // namespace
