#pragma once

#include "data/database.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace tarvolen {

// A list of rows keyed by their `id`, for QML. A new list is applied as
// removals, moves, inserts and per-row changes, so a change to one order
// touches one delegate instead of rebuilding the view.
// Roles: `recordId` (the id as a double: QML's int is 32-bit), `row` (the
// stored row), `view` (what the delegate shows, made in C++) and `section`
// (the view's "section" entry, for a ListView's section headers).
class RowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { RecordIdRole = Qt::UserRole + 1, RowRole, ViewRole, SectionRole };
    // What a delegate shows for a row; the key used to compare rows is the
    // pair (row, view), so a figure that changed without its row (a payment)
    // still reaches the delegate.
    using ViewFn = std::function<QVariantMap(const Row &)>;

    explicit RowListModel(QObject *parent = nullptr);
    void setViewFunction(ViewFn fn) { m_view = std::move(fn); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }

    // Applies the new list in place. Rows without an integer id are keyed by
    // their position.
    void apply(const Rows &rows);
    const Row &rowAt(int i) const { return m_items.at(i).row; }
    Q_INVOKABLE QVariantMap get(int i) const;
    // Row-level change counters, for tests and the benchmark.
    int resets() const { return m_resets; }

Q_SIGNALS:
    void countChanged();

private:
    struct Item
    {
        QString key;
        Row row;
        QVariantMap view;
    };
    Item make(const Row &row, int position) const;
    QList<Item> m_items;
    ViewFn m_view;
    int m_resets = 0;
};

// The integer `id` of a row (the value, or its text when that is an integer);
// 0 when there is none.
qint64 rowId(const Row &row);

} // namespace tarvolen
