#include "clients/ui/gridrowsmodel.h"

namespace tarvolen {

GridRowsModel::GridRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void GridRowsModel::setSource(RowListModel *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            const int first = lineOf(from.row());
            const int last = std::min(lineOf(to.row()), m_lines - 1);
            if (first <= last)
                Q_EMIT dataChanged(index(first), index(last), {CellsRole});
        });
        connect(m_source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) { sync(lineOf(first)); });
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int) { sync(lineOf(first)); });
        connect(m_source, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int, const QModelIndex &, int to) { sync(lineOf(std::min(first, to))); });
        connect(m_source, &QAbstractItemModel::modelReset, this, [this] { sync(0); });
        connect(m_source, &QAbstractItemModel::layoutChanged, this, [this] { sync(0); });
    }
    sync(0);
    Q_EMIT sourceChanged();
}

void GridRowsModel::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (m_columns == columns)
        return;
    m_columns = columns;
    sync(0);
    Q_EMIT columnsChanged();
}

int GridRowsModel::sourceCount() const
{
    return m_source ? m_source->count() : 0;
}

void GridRowsModel::sync(int firstLine)
{
    const int lines = (sourceCount() + m_columns - 1) / m_columns;
    const int kept = std::min(lines, m_lines);
    if (firstLine < kept)
        Q_EMIT dataChanged(index(firstLine), index(kept - 1), {CellsRole});
    if (lines > m_lines) {
        beginInsertRows({}, m_lines, lines - 1);
        m_lines = lines;
        endInsertRows();
    } else if (lines < m_lines) {
        beginRemoveRows({}, lines, m_lines - 1);
        m_lines = lines;
        endRemoveRows();
    } else {
        return;
    }
    Q_EMIT countChanged();
}

int GridRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines;
}

QVariant GridRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != CellsRole || index.row() < 0 || index.row() >= m_lines || !m_source)
        return {};
    QVariantList cells;
    const int end = std::min(sourceCount(), (index.row() + 1) * m_columns);
    for (int i = index.row() * m_columns; i < end; ++i)
        cells.append(QVariantMap{{QStringLiteral("recordId"), double(rowId(m_source->rowAt(i)))},
                                 {QStringLiteral("view"), m_source->viewAt(i)}});
    return cells;
}

QHash<int, QByteArray> GridRowsModel::roleNames() const
{
    return {{CellsRole, "cells"}};
}

} // namespace tarvolen
