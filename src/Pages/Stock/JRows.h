#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

// Rows of a list that grows with the server's data, for a ListView that builds only the rows
// in sight. Each row is a map of the texts it shows, read by the delegate as `row`.
class JRows : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(rows_.size()); }
    const QList<QVariantMap> &rows() const { return rows_; }
    Q_INVOKABLE QVariantMap at(int i) const { return rows_.value(i); }

    // Same length: the rows change in place (the view keeps its place); otherwise a new list.
    void setRows(QList<QVariantMap> rows)
    {
        if (rows.size() == rows_.size()) {
            if (rows == rows_)
                return;
            rows_ = std::move(rows);
            if (!rows_.isEmpty())
                Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1), {RowRole});
            return;
        }
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        Q_EMIT countChanged();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != RowRole || !index.isValid() || index.row() >= rows_.size())
            return {};
        return rows_.at(index.row());
    }
    QHash<int, QByteArray> roleNames() const override { return {{RowRole, "row"}}; }

Q_SIGNALS:
    void countChanged();

private:
    QList<QVariantMap> rows_;
};
