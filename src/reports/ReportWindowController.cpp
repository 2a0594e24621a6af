/*
 * Implements the shared report dialog: the constructor lays out an empty chart grid above Cancel
 * and Save, and addChart fills grid cells. showWindow sizes and places the window, then schedules
 * the reveal. The check boxes keep m_visibleCharts, which decides whether Save is enabled. Save
 * captures the shown views and asks for a path through Dialogs. It then draws the images with
 * ChartsPDFView into an in-memory PDF on the locale's paper and writes the bytes in one step,
 * showing an alert on failure.
 */
#include "reports/ReportWindowController.h"

#include "platform/chartkit/ChartView.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowPlacement.h"
#include "platform/dispatch/ThreadChecks.h"
#include "reports/ChartCapture.h"
#include "reports/ChartsPDFView.h"
#include "settings/FailedWriteText.h"
#include "settings/WholeFileWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

const QString ReportWindowController::saveFailedMessage = QStringLiteral("Report Not Saved");
const QString ReportWindowController::noChartsSelectedMessage = QStringLiteral("No Charts Selected");
const QString ReportWindowController::noChartsSelectedInformativeText
    = QStringLiteral("Please select one or more charts to save to the report.");

ReportWindowController::ReportWindowController(QWidget* mainWindow, Dialogs* dialogs, const QString& title)
    : QDialog(mainWindow)
    , m_mainWindow(mainWindow)
    , m_dialogs(dialogs ? dialogs : &Dialogs::system())
    , m_chartGrid(new QGridLayout)
    , m_saveButton(new QPushButton(tr("Save")))
    , m_cancelButton(new QPushButton(tr("Cancel")))
{
    ASSERT_MAIN_THREAD();
    setWindowTitle(title);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Save starts disabled and is enabled by the delayed reveal, so nothing can be saved while the
    // charts are still behind spinners.
    m_saveButton->setEnabled(false);
    // Neither button becomes the default just by taking focus; Save is made the default explicitly
    // later.
    m_saveButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);
    connect(m_saveButton, &QPushButton::clicked, this, &ReportWindowController::saveButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &ReportWindowController::cancelButtonClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the chart grid all spare height, while the button row keeps its
    // natural height.
    layout->addLayout(m_chartGrid, 1);
    layout->addLayout(buttons);
}

ReportWindowController::~ReportWindowController() = default;

chartkit::ChartView* ReportWindowController::addChart(const QString& title, int row, int column, int columnSpan)
{
    // The tag is the number of charts already added, so it equals the index into m_chartViews,
    // m_progressIndicators and m_checkBoxes that toggleChartSelection looks up.
    const int tag = static_cast<int>(m_chartViews.size());
    auto* checkBox = new QCheckBox(title);
    checkBox->setObjectName(QStringLiteral("checkBox%1").arg(tag));
    checkBox->setProperty("tag", tag);
    // Every chart starts selected, and its box cannot be clicked until enableCheckBoxes runs after
    // the reveal delay.
    checkBox->setChecked(true);
    checkBox->setEnabled(false);
    connect(checkBox, &QCheckBox::clicked, this, [this, checkBox] { toggleChartSelection(checkBox); });

    auto* view = new chartkit::ChartView;
    view->setObjectName(QStringLiteral("chartView%1").arg(tag));
    view->setAccessibleName(title);
    view->setMinimumSize(160, 90);
    QSizePolicy policy = view->sizePolicy();
    // Keeping its size while hidden holds the cell's space during the spinner phase and after the
    // user unticks the chart, so the grid does not reflow.
    policy.setRetainSizeWhenHidden(true);
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    policy.setVerticalPolicy(QSizePolicy::Expanding);
    view->setSizePolicy(policy);
    view->hide();

    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("progressIndicator%1").arg(tag));
    // A range of 0..0 makes the progress bar an indeterminate busy indicator.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setAccessibleName(tr("Drawing %1").arg(title));
    spinner->setMaximumWidth(120);
    spinner->hide();

    auto* cell = new QGridLayout;
    cell->addWidget(checkBox, 0, 0);
    cell->addWidget(view, 1, 0);
    // The spinner shares grid cell (1,0) with the view, centred over it.
    cell->addWidget(spinner, 1, 0, Qt::AlignCenter);
    cell->setRowStretch(1, 1);
    m_chartGrid->addLayout(cell, row, column, 1, columnSpan);

    m_chartViews.append(view);
    m_progressIndicators.append(spinner);
    m_checkBoxes.append(checkBox);
    // Every added chart starts checked, so the visible count is simply the number of charts.
    m_visibleCharts = static_cast<int>(m_chartViews.size());
    return view;
}

// The left edge is offset by 0.15 of the width and the top by 0.15 of the height. For a screen at
// (0,0) sized 1920×1080, this gives x 288, y 162, width 1344 and height 756.
QRect ReportWindowController::windowFrame(const QRect& screenGeometry)
{
    const double w = screenGeometry.width();
    const double h = screenGeometry.height();
    return QRect(screenGeometry.x() + static_cast<int>(std::lround(w * 0.5 - 0.5 * 0.7 * w)),
        screenGeometry.y() + static_cast<int>(std::lround(h * 0.5 - 0.5 * 0.7 * h)),
        static_cast<int>(std::lround(0.7 * w)), static_cast<int>(std::lround(0.7 * h)));
}

void ReportWindowController::showWindow()
{
    ASSERT_MAIN_THREAD();
    show();
    activateWindow();
    // When screenOf gives an empty rectangle, no fixed size is set and the window keeps its own
    // size.
    if (const QRect screen = WindowPlacement::screenOf(m_mainWindow); !screen.isEmpty()) {
        // The frame, decoration included, takes the place; the window keeps what is left of it.
        const QSize frame = windowFrame(screen).size();
        // The decoration is the frame size minus the client size, taken after show(). For example,
        // a 1344×756 frame with a 0×28 decoration fixes the client at 1344×728.
        const QSize decoration = frameGeometry().size() - geometry().size();
        // Fixed: the minimum size is the frame's size and the user cannot resize the window.
        setFixedSize(frame - decoration);
    }
    // Placement comes after the fixed size, so fitting and centring work from the final frame.
    placeReportWindow(this, m_mainWindow);
    // The spinners start before the timer is armed, so they show for the whole delay.
    startProgressIndicators(m_progressIndicators);
    delayChartVisibility(kRevealDelaySeconds, m_chartViews, m_progressIndicators, m_checkBoxes, m_saveButton);
}

void ReportWindowController::placeReportWindow(QWidget* window, const QWidget* mainWindow)
{
    // Every window placed here is marked with this property, which is how other report windows are
    // found. The window marks itself first, but the `other != window` test keeps it out of the
    // taken corners.
    static const char* const reportWindow = "tarnwellReportWindow";
    window->setProperty(reportWindow, true);
    QList<QPoint> taken;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        // Only shown report windows count, so a hidden window's corner is free again.
        if (other != window && other->isVisible() && other->property(reportWindow).toBool())
            taken.append(other->frameGeometry().topLeft());
    }
    const QRect area = WindowPlacement::availableOf(mainWindow);
    const QSize frameSize = WindowPlacement::fitInto(window, area);
    const QRect frame = WindowPlacement::cascaded(
        WindowPlacement::centred(frameSize, WindowPlacement::frameOf(mainWindow), area), taken, area);
    // move() positions the frame's top-left corner, which matches the frame rectangles the taken
    // corners were read from.
    window->move(frame.topLeft());
}

void ReportWindowController::delayChartVisibility(unsigned seconds, const QList<chartkit::ChartView*>& chartViews,
    const QList<QProgressBar*>& progressIndicators, const QList<QAbstractButton*>& checkBoxes,
    QPushButton* saveButton)
{
    // The widgets are this window's own, so they live as long as the timer's context.
    QTimer::singleShot(std::chrono::seconds(seconds), this, [=, this] {
        showChartViews(chartViews);
        stopProgressIndicators(progressIndicators);
        enableCheckBoxes(checkBoxes);
        enableSaveButton(saveButton);
    });
}

void ReportWindowController::startProgressIndicators(const QList<QProgressBar*>& progressIndicators)
{
    for (QProgressBar* spinner : progressIndicators) {
        // The range is reset to 0..0 so each spinner is busy-style even if its range was changed
        // after addChart.
        spinner->setRange(0, 0);
        spinner->show();
    }
}

void ReportWindowController::stopProgressIndicators(const QList<QProgressBar*>& progressIndicators)
{
    // Hidden while stopped.
    for (QProgressBar* spinner : progressIndicators)
        spinner->hide();
}

void ReportWindowController::showChartViews(const QList<chartkit::ChartView*>& chartViews)
{
    for (chartkit::ChartView* view : chartViews)
        view->show();
}

void ReportWindowController::enableCheckBoxes(const QList<QAbstractButton*>& checkBoxes)
{
    for (QAbstractButton* checkBox : checkBoxes)
        checkBox->setEnabled(true);
}

void ReportWindowController::enableSaveButton(QPushButton* saveButton)
{
    saveButton->setEnabled(true);
    saveButton->setDefault(true);
}

std::optional<QList<QImage>> ReportWindowController::captureChartScreenshots(
    const QList<chartkit::ChartView*>& chartViews)
{
    ASSERT_MAIN_THREAD();
    QList<QImage> images;
    for (chartkit::ChartView* view : chartViews) {
        // Unticked charts are hidden and skipped, so the images follow the ticked charts in tag
        // order. With charts 0, 1 and 2 and chart 1 unticked, the images are those of 0 and 2.
        if (view->isHidden())
            continue;
        QImage image = ChartCapture::capture(*view);
        // One failed capture drops the whole save instead of writing a report that is missing a
        // page.
        if (image.isNull())
            return std::nullopt;
        images.append(std::move(image));
    }
    if (images.isEmpty())
        return std::nullopt;
    return images;
}

void ReportWindowController::toggleChartSelection(QAbstractButton* sender)
{
    ASSERT_MAIN_THREAD();
    // A null sender maps to -1, so the range check rejects it together with any tag past the last
    // chart.
    const int tag = sender ? sender->property("tag").toInt() : -1;
    if (tag < 0 || tag >= m_chartViews.size())
        return;
    chartkit::ChartView* view = m_chartViews.at(tag);
    // The view is flipped rather than the check box read, so each click moves visibility and the
    // count by exactly one step.
    view->setHidden(!view->isHidden());
    // The count follows the new state. With 3 charts, unticking two leaves 1; unticking the third
    // gives 0 and disables Save.
    setVisibleCharts(m_visibleCharts + (view->isHidden() ? -1 : 1));
}

void ReportWindowController::setVisibleCharts(int count)
{
    m_visibleCharts = count;
    m_saveButton->setEnabled(count > 0);
    // Save is marked the default on every change, including when the count reaches 0 and it is
    // disabled.
    m_saveButton->setDefault(true);
}

void ReportWindowController::saveButtonClicked()
{
    ASSERT_MAIN_THREAD();
    // When capture gives nothing (no shown chart, or a chart without an image), the click does
    // nothing and no sheet opens.
    if (const auto images = captureChartScreenshots(m_chartViews))
        saveScreenshotsAsPDF(*images);
}

void ReportWindowController::cancelButtonClicked()
{
    ASSERT_MAIN_THREAD();
    close();
}

void ReportWindowController::saveScreenshotsAsPDF(const QList<QImage>& images)
{
    // Plain report windows carry no comments and close once the file is written.
    chooseFileAndWriteReport(*m_dialogs, this, images, std::nullopt, AfterWriting::closeWindow);
}

void ReportWindowController::chooseFileAndWriteReport(Dialogs& dialogs, QWidget* window,
    const QList<QImage>& images, const std::optional<QString>& comments, AfterWriting after)
{
    const Dialogs::FileChoice pdf { tr("Save Report"), QStringLiteral("pdf"), tr("PDF files") };
    dialogs.chooseFileToSave(window, pdf,
        [&dialogs, window = QPointer(window), images, comments, after](std::optional<QString> path) {
            // Cancel gives no path. A failed write has already shown its alert and leaves the
            // window open, whatever `after` says.
            if (window && path && writeReport(dialogs, window, images, *path, comments)
                && after == AfterWriting::closeWindow)
                window->close();
        });
}

bool ReportWindowController::writeReport(Dialogs& dialogs, QWidget* window, const QList<QImage>& images,
    const QString& path, const std::optional<QString>& comments)
{
    // The paper is read from the environment on every write, so a locale change applies to the
    // next save.
    const ReportPaper paper = calculatePaperSizeAndContentRect();
    const ChartsPDFView view(images, paper.paperSize, paper.contentRect, comments);
    if (const FileResult written = printViewToURLAsPDF(view, path, paper.paperSize); !written) {
        // The failed FileResult's message becomes the system's reason in the alert's informative
        // text.
        dialogs.showWarningSheet(window, saveFailedMessage, saveFailedInformativeText(path, written.message));
        return false;
    }
    return true;
}

QString ReportWindowController::saveFailedInformativeText(const QString& path, const QString& reason)
{
    return FailedWriteText::of(QStringLiteral("report"), path, reason);
}

ReportPaper ReportWindowController::calculatePaperSizeAndContentRect()
{
    return ReportPaper::forLocaleName(ReportPaper::systemLocaleName());
}

FileResult ReportWindowController::printViewToURLAsPDF(const ChartsPDFView& view, const QString& path, QSizeF paperSize)
{
    // A view with no pages fails before any file is touched.
    if (view.pageCount() < 1)
        return FileResult::failure(QStringLiteral("The report has no pages"));
    // The document is made in memory and then written in one checked write: the PDF writer stops
    // writing after a short write (a full disk) without any error, which would leave a cut-short file
    // that looks saved.
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    {
        // The writer lives in its own block, so it is gone before the buffer's bytes are checked
        // and written.
        QPdfWriter writer(&buffer);
        writer.setCreator(QGuiApplication::applicationName());
        writer.setResolution(72); // one unit a point
        // ExactMatch keeps the custom point size instead of snapping to a nearby standard size.
        // Zero margins leave the whole sheet to drawPage, which places content by the paper's
        // content rectangle.
        writer.setPageLayout(QPageLayout(QPageSize(paperSize, QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        drawn = painter.begin(&writer);
        // Pages are numbered from 1. A failure in begin or newPage stops the loop, and the
        // remaining pages are not drawn.
        for (int page = 1; drawn && page <= view.pageCount(); ++page) {
            // newPage is called only between pages, because the first page exists once begin
            // succeeds.
            if (page > 1)
                drawn = writer.newPage();
            if (drawn)
                view.drawPage(painter, page);
        }
        // end() runs whenever begin succeeded, even after a failed page, and its result is folded
        // into `drawn`.
        if (painter.isActive())
            drawn = painter.end() && drawn;
    }
    if (!drawn || document.isEmpty())
        return FileResult::failure(QStringLiteral("The PDF document could not be drawn"));
    // Only now is the target file touched; WholeFileWriter's result is returned as it is.
    return WholeFileWriter::write(path, document);
}
