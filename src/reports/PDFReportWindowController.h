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
// spectrum charts, of the monitored-frequency and of the monitored-band charts (each a column chart
// above its waterfall), and comments. Turning an item's check box on puts it into the report (a
// chart is captured at that moment, at the size its tab shows it) and shows its label in bold.
// Save writes the charts in the report as a PDF file, one a page, then the comments as they were
// when their box was ticked, and keeps the window open. The Analysis menu's "Combined Report..."
// opens it. Main thread only.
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

    // Fills the tabs of each given manager with a copy of its live charts. A mode without a manager
    // (it has not scanned) leaves its tabs empty and its check boxes disabled. Once, before the
    // window is shown.
    void loadExistingChartData(const SAChartManager* oldSAChartManager, const MonFreqChartManager* oldMFChartManager,
        const MonBandChartManager* oldMBChartManager);
    // Shows the window over its parent (the main window) and puts the monitored-frequency divider at
    // kShownDividerPosition.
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
    MonFreqChartManager* mfChartManager() const { return m_mfChartManager.get(); }
    MonBandChartManager* mbChartManager() const { return m_mbChartManager.get(); }
    const std::array<std::optional<QImage>, ItemCount>& pdfReportImages() const { return m_pdfReportImages; }
    const std::optional<QString>& commentsString() const { return m_commentsString; }
    bool isFirstMFAppearance() const { return m_isFirstMFAppearance; }
    bool isFirstMBAppearance() const { return m_isFirstMBAppearance; }

    // The position of divider 0 of a split view: the size of its first pane.
    static int dividerPosition(const CustomDividerSplitView* splitView);

private:
    void setDividerPosition(CustomDividerSplitView* splitView, int position);
    // The image of a chart item at the size its tab shows it, or would show it once opened: a tab
    // never opened is not laid out. A monitored item is its column chart above its waterfall.
    QImage captureItem(int tag) const;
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
    std::unique_ptr<MonFreqChartManager> m_mfChartManager;
    std::unique_ptr<MonBandChartManager> m_mbChartManager;
    std::array<std::optional<QImage>, ItemCount> m_pdfReportImages;
    std::optional<QString> m_commentsString;
    bool m_isFirstMFAppearance = true;
    bool m_isFirstMBAppearance = true;
};
