/*
 * Builds the trace-comparison dialog: two buttons that open a CSV chooser and show the chosen
 * file's name, and OK and Cancel. File choices come back later through the Dialogs callback and
 * are stored as optional paths. OK passes both paths, set or not, to the delegate and then closes
 * the window.
 */
#include "spectrum/CompareTracesWindowController.h"

#include "spectrum/CompareTracesDelegate.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CompareTracesWindowController::CompareTracesWindowController(Dialogs* dialogs, QWidget* parent)
    : QDialog(parent)
    , dialogs_(dialogs ? dialogs : &Dialogs::system())
{
    setObjectName(QStringLiteral("CompareTracesWindowController"));
    setWindowTitle(tr("Compare Traces"));
    setModal(false);
    trace1Label_ = new QLabel(tr("No file chosen"), this);
    trace2Label_ = new QLabel(tr("No file chosen"), this);
    loadTrace1Button_ = new QPushButton(tr("Trace 1..."), this);
    loadTrace2Button_ = new QPushButton(tr("Trace 2..."), this);
    okButton_ = new QPushButton(tr("OK"), this);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    // Return is OK wherever the focus is, also on the button that chose a file a moment ago;
    // Space presses the focused button.
    okButton_->setDefault(true);
    // Dialog push buttons are auto-default unless told otherwise. A focused chooser button would
    // then take Return from OK and open a chooser again.
    for (QPushButton* button : { loadTrace1Button_, loadTrace2Button_, cancelButton_ })
        button->setAutoDefault(false);
    for (QLabel* label : { trace1Label_, trace2Label_ }) {
        label->setMinimumWidth(260);
        // Set to plain text so a file name is shown as it is.
        label->setTextFormat(Qt::PlainText); // file names are never markup
    }

    auto* grid = new QGridLayout;
    grid->addWidget(loadTrace1Button_, 0, 0);
    grid->addWidget(trace1Label_, 0, 1);
    grid->addWidget(loadTrace2Button_, 1, 0);
    grid->addWidget(trace2Label_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(okButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(loadTrace1Button_, &QPushButton::clicked, this, &CompareTracesWindowController::loadTrace1);
    connect(loadTrace2Button_, &QPushButton::clicked, this, &CompareTracesWindowController::loadTrace2);
    connect(okButton_, &QPushButton::clicked, this, &CompareTracesWindowController::okButtonClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &CompareTracesWindowController::cancelButtonClicked);
}

// Both chooser buttons use this choice: a title, the csv suffix and its description.
Dialogs::FileChoice CompareTracesWindowController::traceFileChoice()
{
    return { tr("Choose a Trace"), QStringLiteral("csv"), tr("CSV files") };
}

void CompareTracesWindowController::loadTrace1()
{
    // The QPointer lets a callback that arrives after the window is destroyed do nothing. A
    // cancelled chooser passes nullopt and leaves the earlier choice and label as they were.
    dialogs_->chooseFileToOpen(this, traceFileChoice(), [self = QPointer(this)](std::optional<QString> path) {
        if (self && path)
            self->setTrace1URL(std::move(path));
    });
}

void CompareTracesWindowController::loadTrace2()
{
    dialogs_->chooseFileToOpen(this, traceFileChoice(), [self = QPointer(this)](std::optional<QString> path) {
        if (self && path)
            self->setTrace2URL(std::move(path));
    });
}

void CompareTracesWindowController::okButtonClicked()
{
    // The delegate may destroy this window inside traceURLs. The guard stops close() from running
    // on a window that is gone.
    const QPointer<CompareTracesWindowController> self(this);
    if (delegate_)
        delegate_->traceURLs(trace1URL_, trace2URL_);
    if (self)
        close();
}

// Closes without telling the delegate, and keeps both stored paths.
void CompareTracesWindowController::cancelButtonClicked()
{
    close();
}

// Only the file name is shown, not the full path. For example, /data/run1.csv shows as run1.csv.
void CompareTracesWindowController::setTrace1URL(std::optional<QString> path)
{
    trace1URL_ = std::move(path);
    if (trace1URL_)
        trace1Label_->setText(QFileInfo(*trace1URL_).fileName());
}

void CompareTracesWindowController::setTrace2URL(std::optional<QString> path)
{
    trace2URL_ = std::move(path);
    if (trace2URL_)
        trace2Label_->setText(QFileInfo(*trace2URL_).fileName());
}
