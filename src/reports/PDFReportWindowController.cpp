#include "reports/PDFReportWindowController.h"

#include "modes/CustomDividerSplitView.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/KeyboardClose.h"
#include "platform/dispatch/ThreadChecks.h"
#include "reports/ReportWindowController.h"
#include "reports/SpectrumChartsCopy.h"
#include "spectrum/SAChartManager.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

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
    KeyboardClose::install(this);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));

    for (int tag = TraceTag; tag <= ThresholdTag; ++tag) {
        m_chartViews[tag] = new chartkit::ChartView;
        m_tabView->addTab(m_chartViews[tag], tr(itemTitles[tag]));
    }
    m_mfSplitView = monitoredTab(m_mfColumnChartView, m_mfHeatmapChartView);
    m_tabView->addTab(m_mfSplitView, tr(itemTitles[MonFreqTag]));
    m_mbSplitView = monitoredTab(m_mbColumnChartView, m_mbHeatmapChartView);
    m_tabView->addTab(m_mbSplitView, tr(itemTitles[MonBandTag]));
    m_commentsTextView = new QTextEdit;
    m_commentsTextView->setAcceptRichText(false);
    m_tabView->addTab(m_commentsTextView, tr(itemTitles[CommentsTag]));

    auto* items = new QGridLayout;
    for (int tag = 0; tag < ItemCount; ++tag) {
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("checkBox%1").arg(tag));
        box->setProperty("tag", tag);
        connect(box, &QCheckBox::clicked, this, [this, box] { addViewToReport(box); });
        auto* label = new QLabel(tr(itemTitles[tag]));
        label->setObjectName(QStringLiteral("label%1").arg(tag));
        label->setBuddy(box);
        items->addWidget(box, tag, 0);
        items->addWidget(label, tag, 1);
        m_checkBoxes[tag] = box;
        m_labels[tag] = label;
    }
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
    auto* split = new CustomDividerSplitView(Qt::Vertical);
    column = new chartkit::ChartView;
    heatmap = new chartkit::ChartView;
    split->addWidget(column);
    split->addWidget(heatmap);
    split->setChildrenCollapsible(false);
    return split;
}

void PDFReportWindowController::loadExistingChartData(
    const SAChartManager& saChartManager, const MonFreqChartManager*, const MonBandChartManager*)
{
    ASSERT_MAIN_THREAD();
    m_saChartManager = SpectrumChartsCopy::make(saChartManager, m_chartViews[TraceTag], m_chartViews[WaterfallTag],
        m_chartViews[DensityTag], m_chartViews[DeltaTag], m_chartViews[ThresholdTag]);
}

void PDFReportWindowController::showWindow()
{
    ASSERT_MAIN_THREAD();
    show();
    activateWindow();
    layout()->activate();
    setDividerPosition(m_mfSplitView, kShownDividerPosition);
}

int PDFReportWindowController::dividerPosition(const CustomDividerSplitView* splitView)
{
    const QList<int> sizes = splitView->sizes();
    return sizes.isEmpty() ? 0 : sizes.first();
}

void PDFReportWindowController::setDividerPosition(CustomDividerSplitView* splitView, int position)
{
    // A tab that has not been shown yet is not laid out: give it the size it will have, or the
    // split view would later scale the divider along with its first resize.
    if (QWidget* shown = m_tabView->currentWidget(); shown && shown != splitView)
        splitView->resize(shown->size());
    const int total = std::max(splitView->height() - splitView->handleWidth(), position + 1);
    splitView->setSizes({ position, total - position });
}

void PDFReportWindowController::tabViewDidSelectTabViewItem(int index)
{
    if (index == kMonFreqTabIndex) {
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
    const int tag = sender ? sender->property("tag").toInt() : -1;
    if (tag < 0 || tag >= ItemCount)
        return;
    const bool on = sender->isChecked();
    if (tag <= ThresholdTag) {
        m_pdfReportImages[tag].reset();
        if (on) {
            QImage image = m_chartViews[tag]->captureScreenshot();
            if (!image.isNull())
                m_pdfReportImages[tag] = std::move(image);
        }
    } else if (tag == CommentsTag) {
        m_commentsString = on ? std::optional(m_commentsTextView->toPlainText()) : std::nullopt;
    }
    QFont font = m_labels[tag]->font();
    font.setBold(on);
    m_labels[tag]->setFont(font);
}

void PDFReportWindowController::saveReport()
{
    ASSERT_MAIN_THREAD();
    QList<QImage> images;
    for (const auto& image : m_pdfReportImages)
        if (image)
            images.append(*image);
    if (images.isEmpty()) {
        m_dialogs->showWarningSheet(this, ReportWindowController::noChartsSelectedMessage,
            ReportWindowController::noChartsSelectedInformativeText);
        return;
    }
    ReportWindowController::chooseFileAndWriteReport(
        *m_dialogs, this, images, m_commentsString, ReportWindowController::AfterWriting::keepWindowOpen);
}
