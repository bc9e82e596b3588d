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
    // Views made only when read (a delegate, viewAt, get), for a long list of
    // which a view shows a few rows: apply then makes again and compares only
    // the views made so far, so a changed figure still reaches its delegate.
    // The view function must then read the state of the last apply. The
    // views of entries given to a lazy model are not used: it makes its own.
    void setLazyViews(bool lazy) { m_lazy = lazy; }
    // How many rows have their view made, for tests.
    int viewsMade() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }

    // A row with the view a delegate shows for it. `unchanged` says the
    // caller has found the row and view equal to what it applied last time
    // under the same id: the model then takes the new maps as they are,
    // without comparing them again and without a change signal.
    struct Entry
    {
        Row row;
        QVariantMap view;
        bool unchanged = false;
    };

    // Applies the new list in place. Rows without an integer id are keyed by
    // their position.
    void apply(const Rows &rows);
    // The same with views made by the caller.
    void applyEntries(const QList<Entry> &entries);
    const Row &rowAt(int i) const { return m_items.at(i).row; }
    const QVariantMap &viewAt(int i) const;

    // Single-row edits, for a caller that keeps its own order and knows where
    // a row goes. `idAt` is the key's id (0 for a row keyed by position).
    qint64 idAt(int i) const { return m_items.at(i).key.id; }
    // The position of the row with that id, or -1.
    int indexOfId(qint64 id) const;
    void insertAt(int i, const Entry &entry);
    void removeAt(int i);
    // Sets the row at i; a change signal only when the row or view differ.
    void replaceAt(int i, const Entry &entry);
    Q_INVOKABLE QVariantMap get(int i) const;

    // The rows as they are now, shared rather than copied: a model given it
    // shows the same rows without rebuilding their keys.
    class Snapshot;
    Snapshot snapshot() const;
    // Shows the snapshot's rows: inserted at once into an empty model, else
    // applied as a new list.
    void restore(const Snapshot &s);
    // Row-level change counters, for tests and the benchmark.
    int resets() const { return m_resets; }

Q_SIGNALS:
    void countChanged();

private:
    // The row's id; a row without one, or a later row with an id seen
    // before, is told apart by its position.
    struct Key
    {
        qint64 id = 0;
        int position = -1;
        friend bool operator==(const Key &a, const Key &b) { return a.id == b.id && a.position == b.position; }
        friend size_t qHash(const Key &k, size_t seed = 0) { return qHashMulti(seed, k.id, k.position); }
    };
    struct Item
    {
        Key key;
        Row row;
        mutable QVariantMap view;
        mutable bool viewMade = true;
    };
    const QVariantMap &viewOf(const Item &it) const;
    // Makes a view made before again: true when it differs.
    bool remakeView(Item &it) const;
    void applyDiff(const QList<Entry> &entries, bool lazy);
    // Into an empty model: one insert, nothing to compare.
    void insertInto(const QList<Entry> &entries, bool lazy);
    QList<Item> m_items;
    ViewFn m_view;
    bool m_lazy = false;
    int m_resets = 0;
};

class RowListModel::Snapshot
{
    friend class RowListModel;
    QList<Item> m_items;
};

// The integer `id` of a row (the value, or its text when that is an integer);
// 0 when there is none.
qint64 rowId(const Row &row);

// The same as `a == b` and `x == y`, quicker for rows read back from the store
// (texts compared as texts without the variant's type dispatch).
bool sameRow(const Row &a, const Row &b);
bool sameRows(const Rows &x, const Rows &y);

// A 64-bit digest of the rows' keys, value types and values: the same rows
// read twice digest the same, and any difference of key, type or value
// changes the digest but for odds of one in 2^64.
quint64 rowsDigest(const Row &row, const Rows &more = {});

} // namespace tarvolen
