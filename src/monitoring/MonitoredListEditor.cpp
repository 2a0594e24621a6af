/*
 * Implements the base list editor. The constructor builds a table over a MonitoredListModel, with
 * Cancel and Save below it. Save and Cancel both pass the reported_ flag, so only the first of
 * them calls the subclass's save or reportCancel. Save commits an open cell editor before save
 * reads the rows, then accepts the dialog. Only after that does it show the shortened-text sheet
 * on the parent's window.
 */
#include "monitoring/MonitoredListEditor.h"

#include "monitoring/MonitoredListModel.h"
#include "monitoring/MonitoredListTableView.h"
#include "platform/dialogs/Dialogs.h"
#include "settings/MonitoredItemDictionary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

const QString MonitoredListEditor::shortenedMessage = QStringLiteral("Texts Shortened");

QString MonitoredListEditor::shortenedInformativeText(const QStringList& IDs)
{
    // The English locale writes the limit with English digit grouping whatever the system locale
    // is.
    const QString limit = QLocale(QLocale::English).toString(MonitoredItemDictionary::maximumTextLength);
    QString items = IDs.value(0);
    // IDs are joined as an English list: ["3"] gives "3", and ["1", "4", "7"] gives "1, 4 and 7";
    // an empty list gives an empty name.
    if (IDs.size() > 1)
        items = IDs.mid(0, IDs.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + IDs.last();
    return QStringLiteral("Only the first %1 characters of a text are kept: longer texts were cut in %2 %3.")
        .arg(limit, IDs.size() > 1 ? QStringLiteral("items") : QStringLiteral("item"), items);
}

MonitoredListEditor::MonitoredListEditor(
    const QString& title, const QStringList& valueHeaders, QWidget* parent, Dialogs* dialogs)
    : QDialog(parent)
    , dialogs_(dialogs ? dialogs : &Dialogs::system())
{
    setWindowTitle(title);
    model_ = new MonitoredListModel(valueHeaders, this);
    tableView_ = new MonitoredListTableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setAccessibleName(title);
    tableView_->setModel(model_);
    tableView_->verticalHeader()->hide();
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    QHeaderView* header = tableView_->horizontalHeader();
    header->setSectionResizeMode(MonitoredListModel::kEnabledColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(MonitoredListModel::kIDColumn, QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    // Every value column but the last gets 130 pixels; the last stretches to fill the rest of the
    // width.
    for (int column = MonitoredListModel::kFirstValueColumn; column + 1 < model_->columnCount(); ++column)
        tableView_->setColumnWidth(column, 130);

    saveButton_ = new QPushButton(tr("Save"), this);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    // Return anywhere but in an open cell editor presses Save.
    saveButton_->setDefault(true);
    cancelButton_->setAutoDefault(false);
    connect(saveButton_, &QPushButton::clicked, this, &MonitoredListEditor::saveButtonClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &MonitoredListEditor::cancelButtonClicked);

    // Tab goes from the table to the buttons as they are drawn.
    setTabOrder(tableView_, cancelButton_);
    setTabOrder(cancelButton_, saveButton_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(saveButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tableView_);
    layout->addLayout(buttons);
    resize(620, 560);
}

void MonitoredListEditor::saveButtonClicked()
{
    // Once either button has reported, a further Save does nothing, so save runs at most once.
    if (reported_)
        return;
    reported_ = true;
    // Committed first, or text still being typed in a cell would be missing from the rows save
    // reads.
    tableView_->commitOpenEditor();
    save();
    // The dialog is accepted before the sheet is shown, so the sheet appears on the window beneath
    // and not on the closing editor.
    QDialog::accept();
    if (!shortenedIDs_.isEmpty())
        dialogs_->showInformationSheet(parentWidget() ? parentWidget()->window() : nullptr, shortenedMessage,
            shortenedInformativeText(shortenedIDs_));
}

void MonitoredListEditor::noteShortened(const QString& ID)
{
    // Each ID is named once, however many of its texts were cut.
    if (!shortenedIDs_.contains(ID))
        shortenedIDs_.push_back(ID);
}

void MonitoredListEditor::cancelButtonClicked()
{
    reject();
}

void MonitoredListEditor::reject()
{
    // Esc, the close box and Cancel all arrive here; the flag keeps a Cancel report from following
    // a Save report.
    if (!reported_) {
        reported_ = true;
        reportCancel();
    }
    QDialog::reject();
}
