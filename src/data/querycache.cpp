#include "querycache.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarvolen {

namespace {

void appendText(QString &key, const QString &text)
{
    key += QString::number(text.size()) + QLatin1Char(':') + text;
}

void appendPart(QString &key, const QString &text, bool absent)
{
    key += QLatin1Char('|');
    if (absent)
        key += QStringLiteral("null");
    else
        appendText(key, text);
}

template <typename List, typename ToText>
void appendList(QString &key, const List &list, ToText toText)
{
    key += QLatin1Char('|');
    if (list.isEmpty()) {
        key += QStringLiteral("null");
        return;
    }
    key += QLatin1Char('[');
    for (const auto &item : list) {
        if (item.isNull() || (!item.isValid()))
            key += QStringLiteral("n,"); // a NULL argument is not the text "null"
        else {
            appendText(key, toText(item));
            key += QLatin1Char(',');
        }
    }
    key += QLatin1Char(']');
}

// The same as `a == b`, quicker for rows read back from the store: texts and
// integers compared without the variant's type dispatch.
bool equalRows(const Row &a, const Row &b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        if (i.key() != j.key())
            return false;
        const QVariant &u = i.value();
        const QVariant &v = j.value();
        if (u.typeId() != v.typeId() || u.isNull() != v.isNull())
            return false;
        if (u.typeId() == QMetaType::QString) {
            if (*static_cast<const QString *>(u.constData()) != *static_cast<const QString *>(v.constData()))
                return false;
        } else if (u.typeId() == QMetaType::LongLong) {
            if (*static_cast<const qlonglong *>(u.constData()) != *static_cast<const qlonglong *>(v.constData()))
                return false;
        } else if (u != v) {
            return false;
        }
    }
    return true;
}

qint64 integerIdOf(const Row &row)
{
    static const QString id = QStringLiteral("id");
    const auto it = row.constFind(id);
    return it != row.cend() && it->typeId() == QMetaType::LongLong ? it->toLongLong() : 0;
}

// `fresh` with each row equal to one of `last` replaced by that row's map.
// Rows are matched by place, else by id: a row added at the top moves the rest.
Rows shareUnchanged(const Rows &fresh, const Rows &last)
{
    if (last.isEmpty())
        return fresh;
    Rows out;
    out.reserve(fresh.size());
    QHash<qint64, qsizetype> byId;
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        const Row &row = fresh.at(i);
        const qint64 id = integerIdOf(row);
        const Row *match = i < last.size() && integerIdOf(last.at(i)) == id ? &last.at(i) : nullptr;
        if (!match && id) {
            if (byId.isEmpty()) {
                byId.reserve(last.size());
                for (qsizetype k = 0; k < last.size(); ++k)
                    if (const qint64 lastId = integerIdOf(last.at(k)))
                        byId.insert(lastId, k);
            }
            const auto it = byId.constFind(id);
            if (it != byId.cend())
                match = &last.at(*it);
        }
        out.append(match && equalRows(*match, row) ? *match : row);
    }
    return out;
}

// Tables no figure worked out from the data reads (the telemetry queue, the
// assistant's conversation): their writes leave the data state where it was,
// so a chat message does not make the pulse and the findings be summed again.
bool isBookkeeping(const QString &table)
{
    return table == QLatin1String("telemetry_queue") || table == QLatin1String("chat_messages");
}

bool heldElsewhere(const Rows &rows)
{
    return !rows.isDetached() || !rows.first().isDetached() || !rows.last().isDetached();
}

} // namespace

QueryCache &QueryCache::instance()
{
    static QueryCache cache;
    return cache;
}

std::optional<Rows> QueryCache::lookup(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd()) {
        ++m_misses;
        return std::nullopt;
    }
    ++m_hits;
    return it->rows;
}

Rows QueryCache::store(const QString &key, const Rows &rows, const QString &table)
{
    if (m_entries.size() >= kMaxKeys)
        m_entries.clear();
    Rows kept = rows;
    if (rows.size() >= kShareMinRows) {
        kept = shareUnchanged(rows, m_lastRead.value(key));
        if (m_lastRead.size() >= kMaxKeys && !m_lastRead.contains(key)) {
            dropUnheldLastReads();
            if (m_lastRead.size() >= kMaxKeys)
                m_lastRead.clear();
        }
        m_lastRead.insert(key, kept);
    }
    m_entries.insert(key, Entry{kept, table});
    return kept;
}

void QueryCache::releaseCleared()
{
    qsizetype freed = 0;
    for (const auto &entries : std::as_const(m_cleared))
        for (const Entry &e : entries)
            freed += e.rows.size();
    m_cleared.clear();
    dropUnheldLastReads();
#ifdef __GLIBC__
    // Thousands of freed rows leave their pages with the allocator, between
    // blocks still in use, where it never hands them back by itself.
    if (freed >= kTrimAfterRows)
        malloc_trim(0);
#endif
}

void QueryCache::dropUnheldLastReads()
{
    // A last read nobody else holds would be a copy kept for nothing.
    for (auto it = m_lastRead.begin(); it != m_lastRead.end();) {
        if (!m_entries.contains(it.key()) && !heldElsewhere(*it))
            it = m_lastRead.erase(it);
        else
            ++it;
    }
}

void QueryCache::clear()
{
    ++m_generation;
    ++m_dataGeneration;
    m_lastClear = m_generation;
    releaseLater(std::exchange(m_entries, {}));
}

void QueryCache::invalidate(const QString &table)
{
    static const QString syncTable = QStringLiteral("sync_state");
    QHash<QString, Entry> dropped;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const QString &t = it->table;
        if (t.isEmpty() || t == table || t == syncTable) {
            dropped.insert(it.key(), std::move(it.value()));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    ++m_generation;
    if (!isBookkeeping(table)) {
        ++m_dataGeneration;
        ++m_dataMovesBy[table];
    }
    m_tableWrites.insert(table, m_generation);
    m_tableWrites.insert(syncTable, m_generation);
    releaseLater(std::move(dropped));
}

void QueryCache::releaseLater(QHash<QString, Entry> &&entries)
{
    if (entries.isEmpty())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread())
        return; // freed here, as `entries` goes
    m_cleared.append(std::move(entries));
    if (std::exchange(m_releaseDue, true))
        return;
    QTimer::singleShot(kReleaseDelayMs, app, [this] {
        m_releaseDue = false;
        releaseCleared();
    });
}

quint64 QueryCache::tableGeneration(const QString &table) const
{
    return std::max(m_lastClear, m_tableWrites.value(table));
}

QString QueryCache::keyFor(const QString &table, const QStringList &columns, const QString &where,
                           const QVariantList &whereArgs, const QString &orderBy, int limit)
{
    QString key;
    key.reserve(96);
    appendText(key, table);
    key += QStringLiteral("|null"); // distinct: never passed by the wrapper
    QVariantList cols;
    for (const QString &c : columns)
        cols << c;
    appendList(key, cols, [](const QVariant &v) { return v.toString(); });
    appendPart(key, where, where.isNull());
    appendList(key, whereArgs, [](const QVariant &v) { return v.toString(); });
    key += QStringLiteral("|null|null"); // group-by, having
    appendPart(key, orderBy, orderBy.isNull());
    key += QLatin1Char('|') + (limit < 0 ? QStringLiteral("null") : QString::number(limit));
    key += QStringLiteral("|null"); // offset
    return key;
}

} // namespace tarvolen
