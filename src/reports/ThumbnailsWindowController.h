#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>
#include <array>
#include <memory>

class MonBandChartManager;
class MonFreqChartManager;
class PDFViewWindowController;
class QCheckBox;
class QPushButton;
class Dialogs;
class SAChartManager;
namespace chartkit {
class ChartView;
}

// A window of six small chart copies (the five spectrum charts and the monitored-frequency column
// chart), each with a check box, and Create Report, which captures the ticked charts, each drawn at
// the size of its page, and saves them as a PDF report, one a page, in the charts' fixed order. The Analysis menu's "Chart
// Thumbnails..." opens it. Main thread only.
class ThumbnailsWindowController : public QDialog {
    Q_OBJECT
public:
    enum ChartPosition : int { TraceChart = 0, WaterfallChart, DensityChart, DeltaChart, ThresholdChart, MonFreqChart, ChartCount };
    static constexpr int kGrowthPerShow = 5;

    explicit ThumbnailsWindowController(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~ThumbnailsWindowController() override;

    // Copies the live spectrum charts and the monitored-frequency column chart into this window;
    // the monitored-band manager is accepted and not read. A mode without a manager (it has not
    // scanned) leaves its thumbnails empty and their check boxes disabled. Once, before the window
    // is shown.
    void loadExistingChartData(const SAChartManager* oldSAChartManager, const MonFreqChartManager* oldMFChartManager,
        const MonBandChartManager* oldMBChartManager);
    // Shows the window over its parent (the main window), 5 points wider and taller than before,
    // not resizable.
    void showWindow();
    // The check boxes' action: Create Report is enabled while any box is ticked.
    void addToReportClicked();
    // Captures the ticked charts and saves them; with none captured, an alert.
    void saveReport();
    void cancelClicked();
    // Shows `view` in a new view window (which takes it over) and closes this window.
    void showDiagnosticPDFWindow(QWidget* view);

    chartkit::ChartView* chartView(int position) const { return m_chartViews.at(position); }
    QCheckBox* checkBox(int position) const { return m_checkBoxes.at(position); }
    QPushButton* createReportButton() const { return m_createReportButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    SAChartManager* saChartManager() const { return m_saChartManager.get(); }
    MonFreqChartManager* mfChartManager() const { return m_mfChartManager.get(); }
    PDFViewWindowController* pdfViewWC() const { return m_pdfViewWC.get(); }
    const QList<QImage>& pdfReportImages() const { return m_pdfReportImages; }

private:
    Dialogs* m_dialogs;
    std::array<chartkit::ChartView*, ChartCount> m_chartViews {};
    std::array<QCheckBox*, ChartCount> m_checkBoxes {};
    QPushButton* m_createReportButton;
    QPushButton* m_cancelButton;
    std::unique_ptr<SAChartManager> m_saChartManager;
    std::unique_ptr<MonFreqChartManager> m_mfChartManager;
    std::unique_ptr<PDFViewWindowController> m_pdfViewWC;
    QList<QImage> m_pdfReportImages;
};
