/*
 * Builds the combined report window: a column of check boxes, one per item, beside a tab view that
 * previews copied spectrum charts, two monitored split views and a comments box.
 * loadExistingChartData copies whichever live managers exist onto the window's own views and
 * enables only the boxes that have a chart. Checking a box captures its item at the current tab
 * page's size into m_pdfReportImages, and unchecking drops it; the comments box instead stores its
 * text. Save collects the stored images in item order and writes them together with the stored
 * comments.
 */
#include "reports/PDFReportWindowController.h"

#include "modes/CustomDividerSplitView.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/AccessibleWindow.h"
#include "platform/dialogs/KeyboardClose.h"
#include "platform/dispatch/ThreadChecks.h"
#include "reports/ChartCapture.h"
#include "reports/MonitoredChartsCopy.h"
#include "reports/ReportWindowController.h"
#include "reports/SpectrumChartsCopy.h"
#include "spectrum/SAChartManager.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Indexed by tag, so this order must match the tag enum; each text also goes through tr for tabs,
// boxes and labels.
const char* const itemTitles[PDFReportWindowController::ItemCount] = { "Spectrum Trace", "Waterfall", "Density",
    "Delta", "Threshold", "Monitored Frequencies", "Monitored Bands", "Comments" };

} // namespace

PDFReportWindowController::PDFReportWindowController(Dialogs* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_dialogs(dialogs ? dialogs : &Dialogs::system())
    , m_tabView(new QTabWidget)
    , m_saveButton(new QPushButton(tr("Save")))
{
    ASSERT_MAIN_THREAD();
    setObjectName(QStringLiteral("PDFReportWindowController"));
    setWindowTitle(tr("Report"));
    AccessibleWindow::install();
    KeyboardClose::install(this);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->setAccessibleName(tr("Preview"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));

    // The single-chart tabs, TraceTag through ThresholdTag, are added in tag order before the
    // monitored tabs and the comments.
    for (int tag = TraceTag; tag <= ThresholdTag; ++tag) {
        m_chartViews[tag] = new chartkit::ChartView;
        m_chartViews[tag]->setAccessibleName(tr(itemTitles[tag]));
        m_tabView->addTab(m_chartViews[tag], tr(itemTitles[tag]));
    }
    m_mfSplitView = monitoredTab(m_mfColumnChartView, m_mfHeatmapChartView);
    m_tabView->addTab(m_mfSplitView, tr(itemTitles[MonFreqTag]));
    m_mbSplitView = monitoredTab(m_mbColumnChartView, m_mbHeatmapChartView);
    m_tabView->addTab(m_mbSplitView, tr(itemTitles[MonBandTag]));
    m_mfSplitView->setAccessibleName(tr(itemTitles[MonFreqTag]));
    m_mbSplitView->setAccessibleName(tr(itemTitles[MonBandTag]));
    auto nameCharts = [](chartkit::ChartView* column, chartkit::ChartView* heatmap, const QString& title) {
        column->setAccessibleName(tr("%1 Bar Chart").arg(title));
        heatmap->setAccessibleName(tr("%1 Waterfall").arg(title));
    };
    nameCharts(m_mfColumnChartView, m_mfHeatmapChartView, tr(itemTitles[MonFreqTag]));
    nameCharts(m_mbColumnChartView, m_mbHeatmapChartView, tr(itemTitles[MonBandTag]));
    m_commentsTextView = new QTextEdit;
    // Plain text only, as the report reads the comments with toPlainText.
    m_commentsTextView->setAcceptRichText(false);
    // Tab leaves the box, as from every other control of the window.
    m_commentsTextView->setTabChangesFocus(true);
    m_commentsTextView->setAccessibleName(tr(itemTitles[CommentsTag]));
    m_tabView->addTab(m_commentsTextView, tr(itemTitles[CommentsTag]));

    auto* items = new QGridLayout;
    for (int tag = 0; tag < ItemCount; ++tag) {
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("checkBox%1").arg(tag));
        box->setProperty("tag", tag);
        // The tag property is how addViewToReport tells which item a box stands for; clicked fires
        // on a click, not on setChecked.
        connect(box, &QCheckBox::clicked, this, [this, box] { addViewToReport(box); });
        auto* label = new QLabel(tr(itemTitles[tag]));
        label->setObjectName(QStringLiteral("label%1").arg(tag));
        label->setBuddy(box);
        items->addWidget(box, tag, 0);
        items->addWidget(label, tag, 1);
        m_checkBoxes[tag] = box;
        m_labels[tag] = label;
    }
    // The stretch row pushes the Save button to the bottom of the column.
    items->setRowStretch(ItemCount, 1);
    items->addWidget(m_saveButton, ItemCount + 1, 0, 1, 2);
    connect(m_saveButton, &QPushButton::clicked, this, &PDFReportWindowController::saveReport);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(items);
    layout->addWidget(m_tabView, 1);
    resize(1100, 800);
    connect(m_tabView, &QTabWidget::currentChanged, this, &PDFReportWindowController::tabViewDidSelectTabViewItem);
}

PDFReportWindowController::~PDFReportWindowController() = default;

CustomDividerSplitView* PDFReportWindowController::monitoredTab(
    chartkit::ChartView*& column, chartkit::ChartView*& heatmap)
{
    // Bar chart above waterfall; neither may collapse to zero height, so the first size stays the
    // bar chart's height.
    auto* split = new CustomDividerSplitView(Qt::Vertical);
    column = new chartkit::ChartView;
    heatmap = new chartkit::ChartView;
    split->addWidget(column);
    split->addWidget(heatmap);
    split->setChildrenCollapsible(false);
    return split;
}

void PDFReportWindowController::loadExistingChartData(const SAChartManager* oldSAChartManager,
    const MonFreqChartManager* oldMFChartManager, const MonBandChartManager* oldMBChartManager)
{
    ASSERT_MAIN_THREAD();
    if (oldSAChartManager) {
        // The copies are built on this window's own views; the live managers are only read.
        m_saChartManager = SpectrumChartsCopy::make(*oldSAChartManager, m_chartViews[TraceTag],
            m_chartViews[WaterfallTag], m_chartViews[DensityTag], m_chartViews[DeltaTag], m_chartViews[ThresholdTag]);
    }
    if (oldMFChartManager)
        m_mfChartManager = MonitoredChartsCopy::make(*oldMFChartManager, m_mfColumnChartView, m_mfHeatmapChartView);
    if (oldMBChartManager)
        m_mbChartManager = MonitoredChartsCopy::make(*oldMBChartManager, m_mbColumnChartView, m_mbHeatmapChartView);
    // A box stays disabled when its mode had no live manager, so an item without a chart cannot be
    // clicked into the report.
    for (int tag = TraceTag; tag <= ThresholdTag; ++tag)
        m_checkBoxes[tag]->setEnabled(m_saChartManager != nullptr);
    m_checkBoxes[MonFreqTag]->setEnabled(m_mfChartManager != nullptr);
    m_checkBoxes[MonBandTag]->setEnabled(m_mbChartManager != nullptr);
}

void PDFReportWindowController::showWindow()
{
    ASSERT_MAIN_THREAD();
    show();
    activateWindow();
    // Activating the layout now gives the widgets their sizes before placement and before
    // setDividerPosition reads the tab's size.
    layout()->activate();
    ReportWindowController::placeReportWindow(this, parentWidget());
    // The frequency tab's divider is set before that tab is first shown; its first selection may
    // set it again.
    setDividerPosition(m_mfSplitView, kShownDividerPosition);
}

int PDFReportWindowController::dividerPosition(const CustomDividerSplitView* splitView)
{
    const QList<int> sizes = splitView->sizes();
    // The first size is the bar chart's height; 0 when the split holds no widgets.
    return sizes.isEmpty() ? 0 : sizes.first();
}

void PDFReportWindowController::setDividerPosition(CustomDividerSplitView* splitView, int position)
{
    // A tab that has not been shown yet is not laid out: give it the size it will have, or the
    // split view would later scale the divider along with its first resize.
    if (QWidget* shown = m_tabView->currentWidget(); shown && shown != splitView)
        splitView->resize(shown->size());
    // For example, height 600, handle 6 and position 200 give sizes 200 and 394; a position past
    // the space raises the total to position + 1, leaving the waterfall one pixel.
    const int total = std::max(splitView->height() - splitView->handleWidth(), position + 1);
    splitView->setSizes({ position, total - position });
}

void PDFReportWindowController::tabViewDidSelectTabViewItem(int index)
{
    if (index == kMonFreqTabIndex) {
        // The flag clears on the first selection either way, so dividers the user moves later are
        // kept.
        if (m_isFirstMFAppearance)
            setDividerPosition(m_mfSplitView, kFirstAppearanceDividerPosition);
        m_isFirstMFAppearance = false;
    } else if (index == kMonBandTabIndex) {
        if (m_isFirstMBAppearance)
            setDividerPosition(m_mbSplitView, kFirstAppearanceDividerPosition);
        m_isFirstMBAppearance = false;
    }
}

void PDFReportWindowController::addViewToReport(QAbstractButton* sender)
{
    ASSERT_MAIN_THREAD();
    // A null sender or a box without a valid tag does nothing.
    const int tag = sender ? sender->property("tag").toInt() : -1;
    if (tag < 0 || tag >= ItemCount)
        return;
    const bool on = sender->isChecked();
    // For a chart item the earlier capture is dropped first, so checking again re-captures and a
    // failed capture leaves the item out.
    if (tag <= MonBandTag) {
        m_pdfReportImages[tag].reset();
        if (on) {
            QImage image = captureItem(tag);
            if (!image.isNull())
                m_pdfReportImages[tag] = std::move(image);
        }
    } else if (tag == CommentsTag) {
        // The comments are taken as they read when the box is checked; later edits count only
        // after unchecking and checking again.
        m_commentsString = on ? std::optional(m_commentsTextView->toPlainText()) : std::nullopt;
    }
    QFont font = m_labels[tag]->font();
    font.setBold(on);
    m_labels[tag]->setFont(font);
}

QImage PDFReportWindowController::captureItem(int tag) const
{
    // Every tab's page has the size of the one shown.
    const QSize page = m_tabView->currentWidget()->size();
    if (tag <= ThresholdTag)
        return ChartCapture::capture(*m_chartViews[tag], page);
    const bool frequencies = tag == MonFreqTag;
    const CustomDividerSplitView* split = frequencies ? m_mfSplitView : m_mbSplitView;
    const bool firstAppearance = frequencies ? m_isFirstMFAppearance : m_isFirstMBAppearance;
    // A monitored tab not yet opened shows its divider where its first opening puts it.
    const int handle = split->handleWidth();
    // Bar chart height between 1 and the space left after the handle minus one pixel; for example,
    // page height 600, handle 6 and position 200 give column 200 and waterfall 394.
    const int columnHeight = std::clamp(firstAppearance ? kFirstAppearanceDividerPosition : dividerPosition(split), 1,
        std::max(1, page.height() - handle - 1));
    const QImage column = ChartCapture::capture(
        *(frequencies ? m_mfColumnChartView : m_mbColumnChartView), QSize(page.width(), columnHeight));
    const QImage heatmap = ChartCapture::capture(*(frequencies ? m_mfHeatmapChartView : m_mbHeatmapChartView),
        QSize(page.width(), page.height() - handle - columnHeight));
    if (column.isNull() || heatmap.isNull())
        return {};
    // The stacked image uses the column's scale, and the handle's gap is rounded up to whole
    // pixels at that scale.
    const double scale = column.devicePixelRatio();
    QImage stacked(column.width(), column.height() + static_cast<int>(std::ceil(handle * scale)) + heatmap.height(),
        QImage::Format_RGB32);
    stacked.setDevicePixelRatio(scale);
    // The handle's gap keeps the window colour, so the image looks like the split view.
    stacked.fill(palette().color(QPalette::Window));
    QPainter painter(&stacked);
    painter.drawImage(QPointF(0, 0), column);
    // Drawing is in points through the device pixel ratio: the waterfall starts below the column
    // and the handle.
    painter.drawImage(QPointF(0, columnHeight + handle), heatmap);
    painter.end();
    return stacked;
}

void PDFReportWindowController::saveReport()
{
    ASSERT_MAIN_THREAD();
    QList<QImage> images;
    // Images are taken in tag order, so the report's pages follow the item list, not the order in
    // which boxes were checked.
    for (const auto& image : m_pdfReportImages)
        if (image)
            images.append(*image);
    if (images.isEmpty()) {
        m_dialogs->showWarningSheet(this, ReportWindowController::noChartsSelectedMessage,
            ReportWindowController::noChartsSelectedInformativeText);
        return;
    }
    // The window stays open after writing, so the same selection can be saved again.
    ReportWindowController::chooseFileAndWriteReport(
        *m_dialogs, this, images, m_commentsString, ReportWindowController::AfterWriting::keepWindowOpen);
}
