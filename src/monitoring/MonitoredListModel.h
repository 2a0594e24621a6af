#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>
#include <vector>

// The rows of a monitored-list editor, one per slot, holding every edit until Save: column 0 is
// the enabled check box, column 1 the identifier (read only), the rest the item's typed texts. A
// slot without a record is an empty row that cannot be edited. Assistive technology hears a check
// box by its column's title and an empty text as its column, empty.
class MonitoredListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        bool enabled = false;
        QString ID;
        QStringList values;

        bool operator==(const Row&) const = default;
    };

    static constexpr int kEnabledColumn = 0;
    static constexpr int kIDColumn = 1;
    static constexpr int kFirstValueColumn = 2;

    explicit MonitoredListModel(QStringList valueHeaders, QObject* parent = nullptr);

    void setRows(std::vector<std::optional<Row>> rows);
    const std::vector<std::optional<Row>>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Row* rowAt(const QModelIndex& index) const;
    QVariant accessibleText(const QModelIndex& index) const;

    QStringList valueHeaders_;
    std::vector<std::optional<Row>> rows_;
};
