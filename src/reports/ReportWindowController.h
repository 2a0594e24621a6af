#pragma once

#include "reports/ReportPaper.h"
#include "settings/FileResult.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <optional>

class ChartsPDFView;
class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QProgressBar;
class QPushButton;
class Dialogs;
namespace chartkit {
class ChartView;
}

// The frame the report windows share: a window at 70 % of the main window's screen (at most its
// available area), centred on the main window and stepped down and right of report windows
// already open there, that cannot be resized, its charts hidden behind spinners for a moment and
// then revealed, one check box per chart that hides or shows it, and Save, which captures the
// shown charts and prints them into a PDF file, one chart a page, on the paper of the user's
// country. A save that cannot be written shows an alert and keeps the window open.
//
// A subclass adds its charts with addChart in page order (the chart's position is its check box's
// tag), fills them once, and is shown with showWindow. Main thread only.
class ReportWindowController : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kRevealDelaySeconds = 2;
    static const QString saveFailedMessage;
    static const QString noChartsSelectedMessage;
    static const QString noChartsSelectedInformativeText;

    ~ReportWindowController() override;

    // Shows the window over the main window (on the primary screen without one) and starts the
    // spinners; the charts are revealed after kRevealDelaySeconds.
    virtual void showWindow();

    // After `seconds` on this window's event loop: shows the charts, stops the spinners and enables
    // the check boxes and Save, in that order. Nothing runs once the window is destroyed.
    virtual void delayChartVisibility(unsigned seconds, const QList<chartkit::ChartView*>& chartViews,
        const QList<QProgressBar*>& progressIndicators, const QList<QAbstractButton*>& checkBoxes,
        QPushButton* saveButton);
    virtual void startProgressIndicators(const QList<QProgressBar*>& progressIndicators);
    virtual void stopProgressIndicators(const QList<QProgressBar*>& progressIndicators);
    virtual void showChartViews(const QList<chartkit::ChartView*>& chartViews);
    virtual void enableCheckBoxes(const QList<QAbstractButton*>& checkBoxes);
    virtual void enableSaveButton(QPushButton* saveButton);

    // The shown charts' images in list order; none when no chart is shown or any shown chart
    // gives no image.
    static std::optional<QList<QImage>> captureChartScreenshots(const QList<chartkit::ChartView*>& chartViews);
    // Asks for a file and writes the images into it, one a page; closes the window once written.
    void saveScreenshotsAsPDF(const QList<QImage>& images);
    // The paper of the user's locale (ReportPaper::systemLocaleName).
    static ReportPaper calculatePaperSizeAndContentRect();
    // Writes every page of `view` into the file at `path` on sheets of `paperSize` points. The file
    // is replaced only when the whole document was written; otherwise it is left as it was.
    static FileResult printViewToURLAsPDF(const ChartsPDFView& view, const QString& path, QSizeF paperSize);
    // What a report window does once its report is written.
    enum class AfterWriting { closeWindow, keepWindowOpen };
    // Asks for a file on `window` and writes the report into it (see writeReport); nothing happens
    // once `window` is gone.
    static void chooseFileAndWriteReport(Dialogs& dialogs, QWidget* window, const QList<QImage>& images,
        const std::optional<QString>& comments, AfterWriting after);
    // Writes `images` as a report into `path` on the system locale's paper; a failure is shown on
    // `window` as an alert. True when the file was written.
    static bool writeReport(Dialogs& dialogs, QWidget* window, const QList<QImage>& images, const QString& path,
        const std::optional<QString>& comments = std::nullopt);
    // The alert's text for a report that could not be written to `path`, with the system's reason.
    static QString saveFailedInformativeText(const QString& path, const QString& reason);
    // The window's frame on a screen: 70 % of its width and height, centred.
    static QRect windowFrame(const QRect& screenGeometry);
    // Fits the shown `window` into the available area of `mainWindow`'s screen and moves it to be
    // centred on `mainWindow` (the screen without one), stepped down and right of every other
    // report window shown at that place.
    static void placeReportWindow(QWidget* window, const QWidget* mainWindow);

    const QList<chartkit::ChartView*>& chartViews() const { return m_chartViews; }
    const QList<QProgressBar*>& progressIndicators() const { return m_progressIndicators; }
    const QList<QAbstractButton*>& checkBoxes() const { return m_checkBoxes; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    int visibleCharts() const { return m_visibleCharts; }

    // A check box's action: hides or shows the chart of the sender's tag (any other tag does
    // nothing); Save is enabled while at least one chart is shown.
    void toggleChartSelection(QAbstractButton* sender);
    // Captures the shown charts and, when that gives images, saves them.
    void saveButtonClicked();
    void cancelButtonClicked();

protected:
    // `mainWindow` is the window the report is placed on (on its screen) and belongs to; `dialogs`
    // null means the system's.
    ReportWindowController(QWidget* mainWindow, Dialogs* dialogs, const QString& title);

    // A chart cell at (row, column) of the chart grid, spanning `columnSpan` columns: a check box
    // titled `title` (tag: the number of charts added before), the chart view hidden and keeping its
    // place, and a spinner over it.
    chartkit::ChartView* addChart(const QString& title, int row, int column, int columnSpan = 1);

private:
    void setVisibleCharts(int count);

    QPointer<QWidget> m_mainWindow;
    Dialogs* m_dialogs;
    QGridLayout* m_chartGrid;
    QList<chartkit::ChartView*> m_chartViews;
    QList<QProgressBar*> m_progressIndicators;
    QList<QAbstractButton*> m_checkBoxes;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
    int m_visibleCharts = 0;
};
