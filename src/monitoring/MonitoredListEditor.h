#pragma once

#include <QDialog>
#include <QStringList>

class Dialogs;
class MonitoredListModel;
class MonitoredListTableView;
class QPushButton;

// The sheet in which the user edits one monitored list: a table of every slot (enabled, ID and the
// item's texts), Save (the default button) and Cancel. Esc and the window's close box are Cancel.
// The dialog reports exactly once, Save or Cancel, before it closes; what Save writes and whom it
// tells is the subclass's. Texts Save had to shorten are named in an information sheet on the
// window the editor was shown on, once it has closed.
class MonitoredListEditor : public QDialog {
    Q_OBJECT
public:
    // `dialogs` null: the system's.
    MonitoredListEditor(const QString& title, const QStringList& valueHeaders, QWidget* parent = nullptr,
        Dialogs* dialogs = nullptr);

    static const QString shortenedMessage;
    // Names the items, by the IDs they were saved with.
    static QString shortenedInformativeText(const QStringList& IDs);

    MonitoredListModel* model() const { return model_; }
    MonitoredListTableView* tableView() const { return tableView_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void saveButtonClicked();
    void cancelButtonClicked();
    void reject() override;

protected:
    // The rows as the user left them (an open cell editor already committed): store and report.
    virtual void save() = 0;
    virtual void reportCancel() = 0;
    // Save cut a text of the item saved with `ID`.
    void noteShortened(const QString& ID);

private:
    MonitoredListModel* model_ = nullptr;
    MonitoredListTableView* tableView_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool reported_ = false;
    Dialogs* dialogs_;
    QStringList shortenedIDs_;
};
