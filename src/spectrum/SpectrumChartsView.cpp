/*
 * Builds the chart side of spectrum analysis once, in the constructor: a vertical split view with
 * the trace chart in its upper pane and a tab widget below holding the waterfall, density, delta
 * and threshold charts. All five chart views get an expanding size policy, so each fills whatever
 * its pane or tab gives it. The divider is moved to its starting place only on the first show
 * event, and is left alone on later ones.
 */
#include "spectrum/SpectrumChartsView.h"

#include "modes/CustomDividerSplitView.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

SpectrumChartsView::SpectrumChartsView(QWidget* parent)
    : QWidget(parent)
{
    ASSERT_MAIN_THREAD();
    splitView_ = new CustomDividerSplitView(Qt::Vertical, this);
    splitView_->setObjectName(QStringLiteral("customDividerSplitView"));
    // With collapsing off, dragging the divider can shrink either pane but never hide it entirely.
    splitView_->setChildrenCollapsible(false);
    splitView_->setAccessibleName(tr("Spectrum charts"));
    auto* topChartsView = new QWidget(splitView_);
    topChartsView->setObjectName(QStringLiteral("topChartsView"));
    auto* topLayout = new QVBoxLayout(topChartsView);
    topLayout->setContentsMargins(0, 0, 0, 0);
    traceChartView_ = new chartkit::ChartView(topChartsView);
    traceChartView_->setObjectName(QStringLiteral("traceChartView"));
    traceChartView_->setAccessibleName(tr("Trace"));
    topLayout->addWidget(traceChartView_);
    auto* bottomChartsView = new QWidget(splitView_);
    bottomChartsView->setObjectName(QStringLiteral("bottomChartsView"));
    auto* bottomLayout = new QVBoxLayout(bottomChartsView);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomChartsTabView_ = new QTabWidget(bottomChartsView);
    bottomChartsTabView_->setObjectName(QStringLiteral("bottomChartsTabView"));
    bottomChartsTabView_->setAccessibleName(tr("Charts"));
    bottomLayout->addWidget(bottomChartsTabView_);
    // The tabs are drawn light whatever the view's dark colours.
    QPalette tabs = bottomChartsTabView_->tabBar()->palette();
    tabs.setColor(QPalette::WindowText, Qt::black);
    tabs.setColor(QPalette::ButtonText, Qt::black);
    bottomChartsTabView_->tabBar()->setPalette(tabs);
    // The tab title is also the chart's accessible name, and tabs appear in call order, so
    // Waterfall is the first tab.
    auto makeChart = [&](const char* name, const QString& title) {
        auto* view = new chartkit::ChartView(bottomChartsTabView_);
        view->setObjectName(QString::fromLatin1(name));
        view->setAccessibleName(title);
        bottomChartsTabView_->addTab(view, title);
        return view;
    };
    waterfallChartView_ = makeChart("waterfallChartView", tr("Waterfall"));
    densityChartView_ = makeChart("densityChartView", tr("Density"));
    deltaChartView_ = makeChart("deltaChartView", tr("Delta"));
    thresholdChartView_ = makeChart("thresholdChartView", tr("Threshold"));
    // The top pane is added first, so the trace chart sits above the divider.
    splitView_->addWidget(topChartsView);
    splitView_->addWidget(bottomChartsView);
    for (chartkit::ChartView* view :
        { traceChartView_, waterfallChartView_, densityChartView_, deltaChartView_, thresholdChartView_ })
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitView_);
}

void SpectrumChartsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show sets the divider to kFirstDividerPosition (375); a later show, after the
    // mode is hidden and shown again, keeps wherever the user dragged it.
    if (!isFirstAppearance_)
        return;
    isFirstAppearance_ = false;
    splitView_->setFirstDividerPosition(kFirstDividerPosition);
}
