#pragma once

#include <QTableView>

// The table of a monitored-list editor; it can hand a cell editor that is still open to the model.
// Tab and Shift+Tab leave the table, also from an open cell editor (which they close, keeping its
// text); the arrow keys move between cells. While the focus is on another control of the window,
// the table has no current cell (the toolkit tells assistive technology that the current cell is
// focused wherever the focus is); the focus coming back finds the cell it left.
class MonitoredListTableView : public QTableView {
    Q_OBJECT
public:
    explicit MonitoredListTableView(QWidget* parent = nullptr);
    using QTableView::edit;

    // Writes the open cell editor's text to the model and closes it; nothing when none is open.
    void commitOpenEditor();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // An editor opened on a cell is named after the cell's column.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    QPersistentModelIndex left_; // the current cell when the focus went to another control
};
