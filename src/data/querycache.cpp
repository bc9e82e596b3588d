#include "querycache.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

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

void QueryCache::store(const QString &key, const Rows &rows, const QString &table)
{
    if (m_entries.size() >= kMaxKeys)
        m_entries.clear();
    m_entries.insert(key, Entry{rows, table});
}

void QueryCache::clear()
{
    ++m_generation;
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
