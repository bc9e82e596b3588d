#include "rowlistmodel.h"

namespace tarvolen {

qint64 rowId(const Row &row)
{
    const QVariant v = row.value(QStringLiteral("id"));
    bool ok = false;
    const qint64 id = v.toString().trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

RowListModel::RowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &it = m_items.at(index.row());
    switch (role) {
    case RecordIdRole:
        return double(rowId(it.row));
    case RowRole:
        return it.row;
    case ViewRole:
        return it.view;
    case SectionRole:
        return it.view.value(QStringLiteral("section"));
    default:
        return {};
    }
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    return {{RecordIdRole, "recordId"}, {RowRole, "row"}, {ViewRole, "view"}, {SectionRole, "section"}};
}

QVariantMap RowListModel::get(int i) const
{
    if (i < 0 || i >= m_items.size())
        return {};
    return {{QStringLiteral("recordId"), double(rowId(m_items.at(i).row))},
            {QStringLiteral("row"), m_items.at(i).row},
            {QStringLiteral("view"), m_items.at(i).view}};
}

RowListModel::Item RowListModel::make(const Row &row, int position) const
{
    const qint64 id = rowId(row);
    Item it;
    it.key = id ? QString::number(id) : QStringLiteral("#%1").arg(position);
    it.row = row;
    if (m_view)
        it.view = m_view(row);
    return it;
}

void RowListModel::apply(const Rows &rows)
{
    QList<Item> next;
    next.reserve(rows.size());
    QSet<QString> nextKeys;
    for (int i = 0; i < rows.size(); ++i) {
        Item it = make(rows.at(i), i);
        // A repeated id would confuse the diff; the later copy is keyed apart.
        if (nextKeys.contains(it.key))
            it.key += QStringLiteral("#%1").arg(i);
        nextKeys.insert(it.key);
        next.append(std::move(it));
    }
    const int before = int(m_items.size());

    // 1. Removals, from the back so indexes stay valid.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        if (!nextKeys.contains(m_items.at(i).key)) {
            beginRemoveRows({}, i, i);
            m_items.removeAt(i);
            endRemoveRows();
        }
    }
    // 2. Walk the new order: keep, move up, or insert; then compare contents.
    for (int i = 0; i < next.size(); ++i) {
        const Item &want = next.at(i);
        if (i < m_items.size() && m_items.at(i).key == want.key) {
            // in place
        } else {
            int from = -1;
            for (int j = i + 1; j < m_items.size(); ++j) {
                if (m_items.at(j).key == want.key) {
                    from = j;
                    break;
                }
            }
            if (from >= 0) {
                beginMoveRows({}, from, from, {}, i);
                m_items.move(from, i);
                endMoveRows();
            } else {
                beginInsertRows({}, i, i);
                m_items.insert(i, want);
                endInsertRows();
                continue;
            }
        }
        Item &have = m_items[i];
        if (have.row != want.row || have.view != want.view) {
            have.row = want.row;
            have.view = want.view;
            const QModelIndex ix = index(i);
            Q_EMIT dataChanged(ix, ix, {RowRole, ViewRole, RecordIdRole, SectionRole});
        }
    }
    if (before != m_items.size())
        Q_EMIT countChanged();
}

} // namespace tarvolen
