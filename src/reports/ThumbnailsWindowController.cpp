/*
 * A dialog of six chart thumbnails, each under a check box, from which the ticked charts are
 * captured into a PDF report. The constructor builds a three-column grid of box-over-view cells
 * and wires the buttons. loadExistingChartData fills the views with copies of the live managers,
 * which this window owns, and enables only the boxes whose mode had a manager. Ticking a box
 * updates Create Report through addToReportClicked. saveReport redraws each ticked view at page
 * size, in position order, and hands the images to the shared chooser and writer.
 */
#include "reports/ThumbnailsWindowController.h"

#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowPlacement.h"
#include "platform/dispatch/ThreadChecks.h"
#include "reports/ChartCapture.h"
#include "reports/MonitoredChartsCopy.h"
#include "reports/PDFViewWindowController.h"
#include "reports/ReportWindowController.h"
#include "reports/SpectrumChartsCopy.h"
#include "spectrum/SAChartManager.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Indexed by ChartPosition, so the order must follow the enum: each title labels the box and the
// view at that position.
const char* const chartTitles[ThumbnailsWindowController::ChartCount]
    = { "Trace", "Waterfall", "Density", "Delta", "Threshold", "Monitored Frequencies" };

} // namespace

ThumbnailsWindowController::ThumbnailsWindowController(Dialogs* dialogs, QWidget* parent)
    : QDialog(parent)
    , m_dialogs(dialogs ? dialogs : &Dialogs::system())
    , m_createReportButton(new QPushButton(tr("Create Report")))
    , m_cancelButton(new QPushButton(tr("Cancel")))
{
    ASSERT_MAIN_THREAD();
    setObjectName(QStringLiteral("ThumbnailsWindowController"));
    setWindowTitle(tr("Charts"));
    auto* grid = new QGridLayout;
    for (int position = 0; position < ChartCount; ++position) {
        auto* box = new QCheckBox(tr(chartTitles[position]));
        box->setObjectName(QStringLiteral("checkBox%1").arg(position));
        connect(box, &QCheckBox::clicked, this, &ThumbnailsWindowController::addToReportClicked);
        auto* view = new chartkit::ChartView;
        view->setObjectName(QStringLiteral("chartView%1").arg(position));
        // The view takes its box's label as its accessible name, so both can be found by the same
        // title.
        view->setAccessibleName(box->text());
        view->setMinimumSize(280, 160);
        auto* cell = new QVBoxLayout;
        cell->addWidget(box);
        cell->addWidget(view, 1);
        // Six positions fill two rows of three: Threshold (4) goes to row 1, column 1, and the
        // monitored chart (5) goes to row 1, column 2.
        grid->addLayout(cell, position / 3, position % 3);
        m_checkBoxes[position] = box;
        m_chartViews[position] = view;
    }
    m_createReportButton->setObjectName(QStringLiteral("createReportButton"));
    // Neither button becomes default just by taking focus; Create Report is made the default only
    // once a box is ticked.
    m_createReportButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);
    // Stays disabled until addToReportClicked sees a ticked box.
    m_createReportButton->setEnabled(false);
    connect(m_createReportButton, &QPushButton::clicked, this, &ThumbnailsWindowController::saveReport);
    connect(m_cancelButton, &QPushButton::clicked, this, &ThumbnailsWindowController::cancelClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_createReportButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
}

ThumbnailsWindowController::~ThumbnailsWindowController() = default;

void ThumbnailsWindowController::loadExistingChartData(const SAChartManager* oldSAChartManager,
    const MonFreqChartManager* oldMFChartManager, const MonBandChartManager*)
{
    ASSERT_MAIN_THREAD();
    // A null manager leaves the five spectrum views empty and their boxes disabled below.
    if (oldSAChartManager) {
        m_saChartManager = SpectrumChartsCopy::make(*oldSAChartManager, m_chartViews[TraceChart],
            m_chartViews[WaterfallChart], m_chartViews[DensityChart], m_chartViews[DeltaChart],
            m_chartViews[ThresholdChart]);
    }
    if (oldMFChartManager)
        m_mfChartManager = MonitoredChartsCopy::makeColumnChart(*oldMFChartManager, m_chartViews[MonFreqChart]);
    // Relies on TraceChart through ThresholdChart being contiguous positions that all depend on
    // the one spectrum copy.
    for (int position = TraceChart; position <= ThresholdChart; ++position)
        m_checkBoxes[position]->setEnabled(m_saChartManager != nullptr);
    m_checkBoxes[MonFreqChart]->setEnabled(m_mfChartManager != nullptr);
}

void ThumbnailsWindowController::showWindow()
{
    ASSERT_MAIN_THREAD();
    show();
    activateWindow();
    // Runs after show(), so size() is the shown size. Each call adds kGrowthPerShow to both sides,
    // so a second call leaves the window 10 points larger than the first showing.
    setFixedSize(size() + QSize(kGrowthPerShow, kGrowthPerShow));
    ReportWindowController::placeReportWindow(this, parentWidget());
}

void ThumbnailsWindowController::addToReportClicked()
{
    // Every slot holds a box from the constructor, so any_of never sees null. Unticking the last
    // box disables the button again.
    const bool any = std::any_of(m_checkBoxes.begin(), m_checkBoxes.end(), [](QCheckBox* box) { return box->isChecked(); });
    m_createReportButton->setEnabled(any);
    if (any)
        m_createReportButton->setDefault(true);
}

void ThumbnailsWindowController::saveReport()
{
    ASSERT_MAIN_THREAD();
    // Cleared first so that a repeated Create Report does not carry images from an earlier
    // attempt.
    m_pdfReportImages.clear();
    // Drawn afresh at the size of its page, not blown up from the small thumbnail.
    const QSize pageChart = ReportWindowController::calculatePaperSizeAndContentRect().chartSize();
    for (int position = 0; position < ChartCount; ++position) {
        if (!m_checkBoxes[position]->isChecked())
            continue;
        QImage image = ChartCapture::capture(*m_chartViews[position], pageChart);
        // A capture that yields a null image is dropped; when every ticked chart fails, the
        // warning below is shown.
        if (!image.isNull())
            m_pdfReportImages.append(std::move(image));
    }
    if (m_pdfReportImages.isEmpty()) {
        m_dialogs->showWarningSheet(this, ReportWindowController::noChartsSelectedMessage,
            ReportWindowController::noChartsSelectedInformativeText);
        return;
    }
    ReportWindowController::chooseFileAndWriteReport(*m_dialogs, this, m_pdfReportImages, std::nullopt,
        ReportWindowController::AfterWriting::closeWindow);
}

void ThumbnailsWindowController::cancelClicked()
{
    close();
}

void ThumbnailsWindowController::showDiagnosticPDFWindow(QWidget* view)
{
    // Assigning to the pointer destroys any view window opened by an earlier call.
    m_pdfViewWC = std::make_unique<PDFViewWindowController>();
    m_pdfViewWC->show();
    WindowPlacement::centreOver(m_pdfViewWC.get(), this);
    m_pdfViewWC->addViewToScrollView(view);
    // Closing only hides this dialog; it still owns the view window through m_pdfViewWC, so that
    // window lives as long as this object.
    close();
}
