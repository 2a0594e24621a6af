#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <optional>

class CompareTracesDelegate;
class QLabel;
class QPushButton;

// A small non-modal window choosing two trace files to compare. OK hands both (either may be
// missing) to the delegate and closes the window; Cancel only closes it.
class CompareTracesWindowController : public QDialog {
    Q_OBJECT
public:
    // `dialogs` runs the file choosers (the system's when null).
    explicit CompareTracesWindowController(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);

    // The chooser of a trace file, here and for a reference trace.
    static Dialogs::FileChoice traceFileChoice();

    QLabel* trace1Label() const { return trace1Label_; }
    QLabel* trace2Label() const { return trace2Label_; }
    QPushButton* loadTrace1Button() const { return loadTrace1Button_; }
    QPushButton* loadTrace2Button() const { return loadTrace2Button_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void loadTrace1();
    void loadTrace2();
    void okButtonClicked();
    void cancelButtonClicked();

    const std::optional<QString>& trace1URL() const { return trace1URL_; }
    // A set file shows its name in the label.
    void setTrace1URL(std::optional<QString> path);
    const std::optional<QString>& trace2URL() const { return trace2URL_; }
    void setTrace2URL(std::optional<QString> path);

    // Not owned.
    CompareTracesDelegate* delegate() const { return delegate_; }
    void setDelegate(CompareTracesDelegate* delegate) { delegate_ = delegate; }

private:
    Dialogs* dialogs_;
    QLabel* trace1Label_ = nullptr;
    QLabel* trace2Label_ = nullptr;
    QPushButton* loadTrace1Button_ = nullptr;
    QPushButton* loadTrace2Button_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::optional<QString> trace1URL_;
    std::optional<QString> trace2URL_;
    CompareTracesDelegate* delegate_ = nullptr;
};
