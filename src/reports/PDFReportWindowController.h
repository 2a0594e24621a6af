#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class CustomDividerSplitView;
class MonBandChartManager;
class MonFreqChartManager;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;
class Dialogs;
class SAChartManager;
namespace chartkit {
class ChartView;
}

// A tabbed window that gathers one report from the chart-producing modes: copies of the five
// spectrum charts, a monitored-frequency and a monitored-band tab (left empty), and comments.
// Turning an item's check box on puts it into the report (a chart is captured at that moment)
// and shows its label in bold. Save writes the charts in the report as a PDF file, one a page,
// and keeps the window open. No operation of the application opens it. Main thread only.
class PDFReportWindowController : public QWidget {
    Q_OBJECT
public:
    // The check boxes' tags, which are also the report's slots.
    enum ItemTag : int {
        TraceTag = 0,
        WaterfallTag,
        DensityTag,
        DeltaTag,
        ThresholdTag,
        MonFreqTag,
        MonBandTag,
        CommentsTag,
        ItemCount
    };
    static constexpr int kMonFreqTabIndex = 5;
    static constexpr int kMonBandTabIndex = 6;
    static constexpr int kShownDividerPosition = 375;
    static constexpr int kFirstAppearanceDividerPosition = 325;

    explicit PDFReportWindowController(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~PDFReportWindowController() override;

    // Fills the spectrum tabs with a copy of the live spectrum charts; the monitored managers are
    // accepted and not read. Once, before the window is shown.
    void loadExistingChartData(const SAChartManager& saChartManager, const MonFreqChartManager* oldMFChartManager,
        const MonBandChartManager* oldMBChartManager);
    // Shows the window and puts the monitored-frequency divider at kShownDividerPosition.
    void showWindow();
    // The check boxes' action, by the sender's tag and state.
    void addViewToReport(QAbstractButton* sender);
    // Asks for a file and writes the report into it; with no chart in the report, an alert.
    void saveReport();
    // After the user selects a tab: the first visit of a monitored tab places its divider.
    void tabViewDidSelectTabViewItem(int index);

    chartkit::ChartView* chartView(int tag) const { return m_chartViews.at(tag); }
    chartkit::ChartView* mfColumnChartView() const { return m_mfColumnChartView; }
    chartkit::ChartView* mfHeatmapChartView() const { return m_mfHeatmapChartView; }
    chartkit::ChartView* mbColumnChartView() const { return m_mbColumnChartView; }
    chartkit::ChartView* mbHeatmapChartView() const { return m_mbHeatmapChartView; }
    CustomDividerSplitView* mfSplitView() const { return m_mfSplitView; }
    CustomDividerSplitView* mbSplitView() const { return m_mbSplitView; }
    QTextEdit* commentsTextView() const { return m_commentsTextView; }
    QTabWidget* tabView() const { return m_tabView; }
    QLabel* label(int tag) const { return m_labels.at(tag); }
    QCheckBox* checkBox(int tag) const { return m_checkBoxes.at(tag); }
    QPushButton* saveButton() const { return m_saveButton; }
    SAChartManager* saChartManager() const { return m_saChartManager.get(); }
    const std::array<std::optional<QImage>, ItemCount>& pdfReportImages() const { return m_pdfReportImages; }
    const std::optional<QString>& commentsString() const { return m_commentsString; }
    bool isFirstMFAppearance() const { return m_isFirstMFAppearance; }
    bool isFirstMBAppearance() const { return m_isFirstMBAppearance; }

    // The position of divider 0 of a split view: the size of its first pane.
    static int dividerPosition(const CustomDividerSplitView* splitView);

private:
    void setDividerPosition(CustomDividerSplitView* splitView, int position);
    CustomDividerSplitView* monitoredTab(chartkit::ChartView*& column, chartkit::ChartView*& heatmap);

    Dialogs* m_dialogs;
    std::array<chartkit::ChartView*, 5> m_chartViews {};
    chartkit::ChartView* m_mfColumnChartView = nullptr;
    chartkit::ChartView* m_mfHeatmapChartView = nullptr;
    chartkit::ChartView* m_mbColumnChartView = nullptr;
    chartkit::ChartView* m_mbHeatmapChartView = nullptr;
    CustomDividerSplitView* m_mfSplitView = nullptr;
    CustomDividerSplitView* m_mbSplitView = nullptr;
    QTextEdit* m_commentsTextView = nullptr;
    QTabWidget* m_tabView = nullptr;
    std::array<QLabel*, ItemCount> m_labels {};
    std::array<QCheckBox*, ItemCount> m_checkBoxes {};
    QPushButton* m_saveButton = nullptr;

    std::unique_ptr<SAChartManager> m_saChartManager;
    std::array<std::optional<QImage>, ItemCount> m_pdfReportImages;
    std::optional<QString> m_commentsString;
    bool m_isFirstMFAppearance = true;
    bool m_isFirstMBAppearance = true;
};
