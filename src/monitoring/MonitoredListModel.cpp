/*
 * Implements the table model over a vector of optional rows. rowAt turns an index into a row and
 * returns null for an absent slot or an out-of-range index, so data, setData and flags all treat
 * empty slots as blank cells that cannot be changed. Edits change only these in-memory rows.
 * Headers are the fixed Enabled and ID titles plus the value headers given at construction.
 */
#include "monitoring/MonitoredListModel.h"

MonitoredListModel::MonitoredListModel(QStringList valueHeaders, QObject* parent)
    : QAbstractTableModel(parent)
    , valueHeaders_(std::move(valueHeaders))
{
}

void MonitoredListModel::setRows(std::vector<std::optional<Row>> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    // Every row is padded or cut to the number of value headers, so setData can index values by
    // column; with two headers, a row that holds one value gains an empty second.
    for (std::optional<Row>& row : rows_) {
        if (row)
            row->values.resize(valueHeaders_.size());
    }
    endResetModel();
}

int MonitoredListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MonitoredListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFirstValueColumn + static_cast<int>(valueHeaders_.size());
}

const MonitoredListModel::Row* MonitoredListModel::rowAt(const QModelIndex& index) const
{
    // columnCount is asked without a parent, so an index past the last value column is refused
    // too.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) || index.column() >= columnCount())
        return nullptr;
    const std::optional<Row>& row = rows_[static_cast<std::size_t>(index.row())];
    return row ? &*row : nullptr;
}

QVariant MonitoredListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    if (!row)
        return {};
    // Accessible text is answered before the columns are told apart, so the check box column gets
    // it as well.
    if (role == Qt::AccessibleTextRole)
        return accessibleText(index);
    if (index.column() == kEnabledColumn)
        return role == Qt::CheckStateRole ? QVariant(row->enabled ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.column() == kIDColumn)
        return row->ID;
    return row->values.value(index.column() - kFirstValueColumn);
}

QVariant MonitoredListModel::accessibleText(const QModelIndex& index) const
{
    // A check box shows no text, and an empty text nothing to hear: the column names them. Other
    // cells are heard as they read.
    const QString column = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    if (index.column() == kEnabledColumn)
        return column;
    if (data(index, Qt::DisplayRole).toString().isEmpty())
        return tr("%1, empty").arg(column);
    return {};
}

bool MonitoredListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!rowAt(index) || index.column() == kIDColumn)
        return false;
    Row& row = *rows_[static_cast<std::size_t>(index.row())];
    if (index.column() == kEnabledColumn) {
        if (role != Qt::CheckStateRole)
            return false;
        // Any state other than Unchecked, partially checked included, counts as enabled.
        row.enabled = value.toInt() != Qt::Unchecked;
    } else {
        if (role != Qt::EditRole)
            return false;
        row.values[index.column() - kFirstValueColumn] = value.toString();
    }
    // DisplayRole is named too, so views repaint the cell's text and not only the changed role.
    emit dataChanged(index, index, { role, Qt::DisplayRole });
    return true;
}

Qt::ItemFlags MonitoredListModel::flags(const QModelIndex& index) const
{
    if (!rowAt(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kEnabledColumn)
        return base | Qt::ItemIsUserCheckable;
    if (index.column() == kIDColumn)
        return base;
    return base | Qt::ItemIsEditable;
}

QVariant MonitoredListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == kEnabledColumn)
        return tr("Enabled");
    if (section == kIDColumn)
        return tr("ID");
    // value gives an empty title for a section past the value headers.
    return valueHeaders_.value(section - kFirstValueColumn);
}
