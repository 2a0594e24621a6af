#pragma once

#include <QWidget>

class CustomDividerSplitView;
class QTabWidget;
namespace chartkit {
class ChartView;
}

// The chart side of spectrum analysis: the trace chart above a divider, the waterfall, density,
// delta and threshold charts in tabs below it. Main thread.
class SpectrumChartsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstDividerPosition = 375;

    explicit SpectrumChartsView(QWidget* parent = nullptr);

    chartkit::ChartView* traceChartView() const { return traceChartView_; }
    chartkit::ChartView* waterfallChartView() const { return waterfallChartView_; }
    chartkit::ChartView* densityChartView() const { return densityChartView_; }
    chartkit::ChartView* deltaChartView() const { return deltaChartView_; }
    chartkit::ChartView* thresholdChartView() const { return thresholdChartView_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CustomDividerSplitView* splitView_ = nullptr;
    QTabWidget* bottomChartsTabView_ = nullptr;
    chartkit::ChartView* traceChartView_ = nullptr;
    chartkit::ChartView* waterfallChartView_ = nullptr;
    chartkit::ChartView* densityChartView_ = nullptr;
    chartkit::ChartView* deltaChartView_ = nullptr;
    chartkit::ChartView* thresholdChartView_ = nullptr;
    bool isFirstAppearance_ = true;
};
