#pragma once

#include "SpectrumTestSupport.h"
#include "platform/chartkit/ChartView.h"
#include "platform/chartkit/Tooltip.h"
#include "spectrum/SAChartManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <memory>
#include <vector>

namespace spectrumtest {

// The five chart views, the progress bar and the coordinates field of a spectrum view, and a
// manager built on the views' charts that shows its progress and coordinates on them, as the mode
// sets it up (a report copy shows neither).
struct SAChartFixture {
    explicit SAChartFixture(std::uint64_t startHz = 100'000'000, std::uint64_t stopHz = 200'000'000,
        std::int64_t xValCount = 112, std::int64_t threshold = -70, std::int64_t yAxisMax = -20,
        bool autoscaling = false, bool withWidgets = true)
    {
        for (auto* view : { &trace, &waterfall, &density, &delta, &threshold_ })
            view->resize(800, 300);
        manager
            = std::make_unique<SAChartManager>(startHz, stopHz, xValCount, charts(), threshold, yAxisMax, autoscaling);
        if (!withWidgets)
            return;
        manager->setProgressShown([bar = QPointer(&bar)](int value) {
            if (bar)
                bar->setValue(value);
        });
        manager->setCoordinatesShown([field = QPointer(&coordinates)](const QString& text) {
            if (field)
                field->setText(text);
        });
    }

    SAChartManager::Charts charts()
    {
        return { trace.chart(), waterfall.chart(), density.chart(), delta.chart(), threshold_.chart() };
    }

    TraceDataSource& traceSource() { return *manager->traceDataSource(); }
    WaterfallDataSource& waterfallSource() { return *manager->waterfallDataSource(); }
    DensityDataSource& densitySource() { return *manager->densityDataSource(); }
    DeltaDataSource& deltaSource() { return *manager->deltaDataSource(); }
    ThresholdDataSource& thresholdSource() { return *manager->thresholdDataSource(); }

    chartkit::ChartView trace, waterfall, density, delta, threshold_;
    QProgressBar bar;
    QLineEdit coordinates;
    std::unique_ptr<SAChartManager> manager;
};

// The trace chart's placed markers, in slot order (free slots sit below -120 dBm, off the chart).
inline std::vector<chartkit::PointState> placedMarkers(TraceDataSource& source)
{
    std::vector<chartkit::PointState> placed;
    for (const auto& s : source.markerSeries()->states())
        if (s.y() >= -120)
            placed.push_back(s);
    return placed;
}

// The text of a chart point's tooltip; "<no tooltip>" when it has none, which then fails the
// comparison instead of ending the test binary.
inline QString tooltipText(const chartkit::Point& point)
{
    const auto tooltip = point.tooltip();
    return tooltip ? tooltip->text() : QStringLiteral("<no tooltip>");
}

inline void sendMouse(chartkit::ChartView& view, QEvent::Type type, QPointF at)
{
    const bool press = type == QEvent::MouseButtonPress;
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

// A press and a release where the chart shows (x, y), as a user clicks.
inline void click(chartkit::ChartView& view, double x, double y)
{
    const QPointF at = view.positionForValue(x, y);
    sendMouse(view, QEvent::MouseButtonPress, at);
    sendMouse(view, QEvent::MouseButtonRelease, at);
}

} // namespace spectrumtest
