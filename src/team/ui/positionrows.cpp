#include "positionrows.h"

namespace tarvolen {

PositionRowsModel::PositionRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PositionRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant PositionRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != RowRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> PositionRowsModel::roleNames() const { return {{RowRole, QByteArrayLiteral("row")}}; }

QVariantMap PositionRowsModel::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).toMap() : QVariantMap();
}

void PositionRowsModel::setRows(QVariantList rows)
{
    if (rows == m_rows)
        return;
    const bool counted = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (counted)
        Q_EMIT countChanged();
}

} // namespace tarvolen
