#include "positionrows.h"

namespace tarvolen {

PositionRowsModel::PositionRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PositionRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

const QVariant &PositionRowsModel::rowAt(int row) const
{
    QVariant &v = m_made[row];
    if (!v.isValid()) {
        v = m_make(row);
        ++m_madeCount;
    }
    return v;
}

QVariant PositionRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != RowRole || !index.isValid() || index.row() >= count())
        return {};
    return rowAt(index.row());
}

QHash<int, QByteArray> PositionRowsModel::roleNames() const { return {{RowRole, QByteArrayLiteral("row")}}; }

QVariantMap PositionRowsModel::get(int row) const
{
    return row >= 0 && row < count() ? rowAt(row).toMap() : QVariantMap();
}

QVariantList PositionRowsModel::rows() const
{
    QVariantList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << rowAt(i);
    return out;
}

void PositionRowsModel::setRows(QList<QByteArray> keys, RowMaker make)
{
    if (keys == m_keys) {
        // The maps made stay: they show the same; later ones come from the new figures.
        m_make = std::move(make);
        return;
    }
    const bool counted = keys.size() != m_keys.size();
    beginResetModel();
    m_keys = std::move(keys);
    m_make = std::move(make);
    m_made = QList<QVariant>(m_keys.size());
    endResetModel();
    if (counted)
        Q_EMIT countChanged();
}

} // namespace tarvolen
