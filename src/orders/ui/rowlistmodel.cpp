#include "rowlistmodel.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace tarvolen {

qint64 rowId(const Row &row)
{
    const QVariant v = row.value(QStringLiteral("id"));
    // Stored ids read back as integers; only other values go through their text.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    bool ok = false;
    const qint64 id = v.toString().trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

bool sameRow(const Row &a, const Row &b)
{
    if (a.size() != b.size())
        return false;
    if (a.isSharedWith(b))
        return true;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        if (i.key() != j.key())
            return false;
        const QVariant &u = i.value();
        const QVariant &v = j.value();
        if (u.typeId() == QMetaType::QString && v.typeId() == QMetaType::QString) {
            if (*static_cast<const QString *>(u.constData()) != *static_cast<const QString *>(v.constData()))
                return false;
        } else if (u.typeId() == QMetaType::LongLong && v.typeId() == QMetaType::LongLong) {
            if (*static_cast<const qlonglong *>(u.constData()) != *static_cast<const qlonglong *>(v.constData()))
                return false;
        } else if (u != v) {
            return false;
        }
    }
    return true;
}

bool sameRows(const Rows &x, const Rows &y)
{
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (!sameRow(x.at(i), y.at(i)))
            return false;
    return true;
}

namespace {

// splitmix64's finaliser: every input bit moves about half the output bits.
quint64 mix(quint64 h, quint64 v)
{
    quint64 z = h + v + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

quint64 textDigest(QStringView s)
{
    const size_t a = qHash(s, size_t(0x51ed27));
    return mix(quint64(a), quint64(s.size()));
}

quint64 valueDigest(quint64 h, const QVariant &v)
{
    const int type = v.typeId();
    h = mix(h, quint64(uint(type)) | (v.isNull() ? 1ULL << 40 : 0));
    switch (type) {
    case QMetaType::UnknownType:
        return h;
    case QMetaType::QString:
        return mix(h, textDigest(*static_cast<const QString *>(v.constData())));
    case QMetaType::LongLong:
        return mix(h, quint64(*static_cast<const qlonglong *>(v.constData())));
    case QMetaType::Int:
        return mix(h, quint64(qint64(*static_cast<const int *>(v.constData()))));
    case QMetaType::Double: {
        const double d = *static_cast<const double *>(v.constData());
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        return mix(h, d == 0 ? 0 : bits); // 0.0 == -0.0
    }
    case QMetaType::QByteArray: {
        const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
        return mix(h, mix(quint64(qHash(b, size_t(0x51ed27))), quint64(b.size())));
    }
    default:
        return mix(h, textDigest(v.toString()));
    }
}

quint64 rowDigest(quint64 h, const Row &row)
{
    h = mix(h, quint64(row.size()));
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        h = valueDigest(mix(h, textDigest(it.key())), it.value());
    return h;
}

} // namespace

quint64 rowsDigest(const Row &row, const Rows &more)
{
    quint64 h = rowDigest(0, row);
    h = mix(h, quint64(more.size()));
    for (const Row &r : more)
        h = rowDigest(h, r);
    return h;
}

RowListModel::RowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

const QVariantMap &RowListModel::viewOf(const Item &it) const
{
    if (!it.viewMade) {
        it.view = m_view ? m_view(it.row) : QVariantMap();
        it.viewMade = true;
    }
    return it.view;
}

const QVariantMap &RowListModel::viewAt(int i) const { return viewOf(m_items.at(i)); }

int RowListModel::viewsMade() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const Item &it) { return it.viewMade; }));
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
        return viewOf(it);
    case SectionRole:
        return viewOf(it).value(QStringLiteral("section"));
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
            {QStringLiteral("view"), viewAt(i)}};
}

RowListModel::Snapshot RowListModel::snapshot() const
{
    Snapshot s;
    s.m_items = m_items;
    return s;
}

void RowListModel::restore(const Snapshot &s)
{
    if (!m_items.isEmpty()) {
        QList<Entry> entries;
        entries.reserve(s.m_items.size());
        for (const Item &item : s.m_items)
            entries.append({item.row, item.view});
        applyEntries(entries);
        return;
    }
    if (s.m_items.isEmpty())
        return;
    beginInsertRows({}, 0, int(s.m_items.size()) - 1);
    m_items = s.m_items;
    endInsertRows();
    Q_EMIT countChanged();
}

int RowListModel::indexOfId(qint64 id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).key.id == id && m_items.at(i).key.position < 0)
            return i;
    return -1;
}

void RowListModel::insertAt(int i, const Entry &entry)
{
    Q_ASSERT(i >= 0 && i <= m_items.size());
    Key key{rowId(entry.row), -1};
    Q_ASSERT(key.id && indexOfId(key.id) < 0);
    beginInsertRows({}, i, i);
    // A lazy model makes the view when a delegate first reads it.
    m_items.insert(i, Item{key, entry.row, m_lazy ? QVariantMap() : entry.view, !m_lazy});
    endInsertRows();
    Q_EMIT countChanged();
}

void RowListModel::removeAt(int i)
{
    Q_ASSERT(i >= 0 && i < m_items.size());
    beginRemoveRows({}, i, i);
    m_items.remove(i);
    endRemoveRows();
    Q_EMIT countChanged();
}

void RowListModel::replaceAt(int i, const Entry &entry)
{
    Item &have = m_items[i];
    Q_ASSERT(rowId(entry.row) == have.key.id);
    bool changed = false;
    if (m_lazy) {
        changed = !sameRow(have.row, entry.row);
        have.row = entry.row;
        changed = remakeView(have) || changed;
    } else {
        changed = !have.viewMade || !sameRow(have.row, entry.row) || have.view != entry.view;
        have.row = entry.row;
        have.view = entry.view;
        have.viewMade = true;
    }
    if (changed) {
        const QModelIndex ix = index(i);
        Q_EMIT dataChanged(ix, ix, {RowRole, ViewRole, RecordIdRole, SectionRole});
    }
}

namespace {

// Positions (into `seq`) of one longest strictly increasing run of `seq`.
QList<int> longestIncreasing(const QList<int> &seq)
{
    QList<int> tails; // tails[k]: index into seq of the smallest tail of a run of length k + 1
    QList<int> prev(seq.size(), -1);
    for (int i = 0; i < seq.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), seq.at(i),
                                   [&seq](int at, int value) { return seq.at(at) < value; });
        if (it != tails.begin())
            prev[i] = *(it - 1);
        if (it == tails.end())
            tails.append(i);
        else
            *it = i;
    }
    QList<int> out(tails.size());
    for (int k = int(tails.size()) - 1, i = tails.isEmpty() ? -1 : tails.last(); k >= 0; --k, i = prev.at(i))
        out[k] = i;
    return out;
}

} // namespace

void RowListModel::apply(const Rows &rows)
{
    QList<Entry> entries;
    entries.reserve(rows.size());
    for (const Row &row : rows)
        entries.append({row, m_view && !m_lazy ? m_view(row) : QVariantMap()});
    applyDiff(entries, m_lazy);
}

void RowListModel::applyEntries(const QList<Entry> &entries) { applyDiff(entries, m_lazy); }

void RowListModel::insertInto(const QList<Entry> &entries, bool lazy)
{
    Q_ASSERT(m_items.isEmpty());
    if (entries.isEmpty())
        return;
    // Keyed as the diff keys them: a row without an id, or a later row with
    // an id seen before, by its position.
    QList<Item> items;
    items.reserve(entries.size());
    QSet<qint64> seen;
    seen.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries.at(i);
        Key key{rowId(e.row), -1};
        if (!key.id || seen.contains(key.id))
            key.position = i;
        else
            seen.insert(key.id);
        items.append(Item{key, e.row, lazy ? QVariantMap() : e.view, !lazy});
    }
    beginInsertRows({}, 0, int(items.size()) - 1);
    m_items = std::move(items);
    endInsertRows();
    Q_EMIT countChanged();
}

bool RowListModel::remakeView(Item &it) const
{
    if (!it.viewMade)
        return false;
    QVariantMap view = m_view ? m_view(it.row) : QVariantMap();
    if (view == it.view)
        return false;
    it.view = std::move(view);
    return true;
}

void RowListModel::applyDiff(const QList<Entry> &entries, bool lazy)
{
    const int n = int(entries.size());
    if (m_items.isEmpty()) {
        insertInto(entries, lazy);
        return;
    }
    QList<Key> keys;
    keys.reserve(n);
    QSet<Key> nextKeys;
    nextKeys.reserve(n);
    for (int i = 0; i < n; ++i) {
        Key key{rowId(entries.at(i).row), -1};
        // A repeated id would confuse the diff; the later copy is keyed apart.
        if (!key.id || nextKeys.contains(key))
            key.position = i;
        nextKeys.insert(key);
        keys.append(key);
    }
    const int before = int(m_items.size());

    // 1. Removals, from the back so indexes stay valid; a run goes at once.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        if (nextKeys.contains(m_items.at(i).key))
            continue;
        const int last = i;
        while (i > 0 && !nextKeys.contains(m_items.at(i - 1).key))
            --i;
        beginRemoveRows({}, i, last);
        m_items.remove(i, last - i + 1);
        endRemoveRows();
    }

    // 2. The rows kept in their old relative order are the longest run of
    // old positions increasing along the new list; they stay put, and every
    // other row is placed right behind the row that precedes it in the new
    // list, in new-list order, so each moves at most once.
    QHash<Key, int> pos;
    pos.reserve(m_items.size());
    for (int j = 0; j < m_items.size(); ++j)
        pos.insert(m_items.at(j).key, j);
    QList<int> keptAt, keptOld;
    for (int i = 0; i < n; ++i) {
        const auto it = pos.constFind(keys.at(i));
        if (it != pos.cend()) {
            keptAt.append(i);
            keptOld.append(*it);
        }
    }
    QList<bool> stays(n, false);
    for (int k : longestIncreasing(keptOld))
        stays[keptAt.at(k)] = true;

    const auto reindex = [this, &pos](int from, int to) {
        for (int k = from; k <= to; ++k)
            pos[m_items.at(k).key] = k;
    };
    for (int i = 0; i < n; ++i) {
        if (stays.at(i))
            continue;
        const int after = i == 0 ? -1 : pos.value(keys.at(i - 1));
        const auto found = pos.constFind(keys.at(i));
        if (found == pos.cend()) {
            // New rows side by side in the new list go in as one range.
            int end = i + 1;
            while (end < n && !stays.at(end) && !pos.contains(keys.at(end)))
                ++end;
            const int at = after + 1;
            beginInsertRows({}, at, at + (end - i) - 1);
            QList<Item> fresh;
            fresh.reserve(end - i);
            for (int k = i; k < end; ++k)
                fresh.append({keys.at(k), entries.at(k).row, entries.at(k).view, !lazy});
            m_items.insert(at, fresh.size(), Item{});
            std::move(fresh.begin(), fresh.end(), m_items.begin() + at);
            endInsertRows();
            reindex(at, int(m_items.size()) - 1);
            i = end - 1;
            continue;
        }
        const int from = *found;
        if (from == after + 1)
            continue; // already right behind its predecessor
        const int to = from < after ? after : after + 1;
        beginMoveRows({}, from, from, {}, after + 1);
        m_items.move(from, to);
        endMoveRows();
        reindex(std::min(from, to), std::max(from, to));
    }

    // 3. Same keys in the same order now; hand over what changed.
    Q_ASSERT(m_items.size() == n);
    for (int i = 0; i < n; ++i) {
        Item &have = m_items[i];
        Q_ASSERT(have.key == keys.at(i));
        const Entry &want = entries.at(i);
        if (lazy) {
            // Only a view made before is made again: no delegate read the others.
            const bool rowChanged = !sameRow(have.row, want.row);
            have.row = want.row;
            const bool changed = remakeView(have) || rowChanged;
            if (changed) {
                const QModelIndex ix = index(i);
                Q_EMIT dataChanged(ix, ix, {RowRole, ViewRole, RecordIdRole, SectionRole});
            }
        } else if (want.unchanged) {
            Q_ASSERT(sameRow(have.row, want.row) && have.view == want.view);
            have.row = want.row;
            have.view = want.view;
        } else if (!have.viewMade || !sameRow(have.row, want.row) || have.view != want.view) {
            have.row = want.row;
            have.view = want.view;
            have.viewMade = true;
            const QModelIndex ix = index(i);
            Q_EMIT dataChanged(ix, ix, {RowRole, ViewRole, RecordIdRole, SectionRole});
        }
    }
    if (before != m_items.size())
        Q_EMIT countChanged();
}

} // namespace tarvolen
