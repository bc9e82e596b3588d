#include "importantevents.h"

#include "data/database.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "data/recordid.h"
#include "data/schema.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"

namespace tarvolen {

namespace {

const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS important_events ("
    "id INTEGER PRIMARY KEY, "
    "type TEXT NOT NULL, "
    "title TEXT NOT NULL, "
    "body TEXT, "
    "refType TEXT, "
    "refId INTEGER, "
    "dedupKey TEXT, "
    "createdAt TEXT NOT NULL)");
const QString kCreateIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS idx_important_dedup ON important_events(dedupKey)");
// A restored copy may carry this table; it is accepted in this shape only.
const bool kShapeRegistered = registerOwnedSchema(QStringLiteral("important_events"), {kCreateTable, kCreateIndex});

} // namespace

ImportantEventsService &ImportantEventsService::instance()
{
    static ImportantEventsService service;
    return service;
}

void ImportantEventsService::ensureImportantEventsTable(const std::shared_ptr<Database> &db)
{
    if (m_readyFor.lock() == db)
        return;
    db->execute(kCreateTable);
    db->execute(kCreateIndex);
    m_readyFor = db;
}

QCoro::Task<bool> ImportantEventsService::addImportantEvent(const QString &type, const QString &title,
                                                            const QString &body, const QString &refType,
                                                            qint64 refId, const QString &dedupKey)
{
    const AddResult r = co_await addImportantEventResult(type, title, body, refType, refId, dedupKey);
    co_return r == AddResult::Inserted;
}

QCoro::Task<ImportantEventsService::AddResult>
ImportantEventsService::addImportantEventResult(const QString &type, const QString &title, const QString &body,
                                                const QString &refType, qint64 refId, const QString &dedupKey)
{
    try {
        std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        ensureImportantEventsTable(db);
        bool duplicate = false;
        // Check and insert run without a suspension between them, in one
        // transaction, so two writers on the event loop cannot both insert a key.
        db->transaction([&](Database &txn) {
            if (!dedupKey.isEmpty()) {
                if (m_dedupCache) {
                    duplicate = m_dedupCache->contains(dedupKey);
                } else {
                    duplicate = !txn.query(QStringLiteral("important_events"), {QStringLiteral("id")},
                                           QStringLiteral("dedupKey = ?"), {dedupKey}, {}, 1)
                                     .isEmpty();
                }
                if (duplicate)
                    return;
            }
            txn.insert(QStringLiteral("important_events"),
                       {{QStringLiteral("id"), newRecordId()},
                        {QStringLiteral("type"), type},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("body"), body},
                        {QStringLiteral("refType"), refType},
                        {QStringLiteral("refId"), refId},
                        {QStringLiteral("dedupKey"), dedupKey.isEmpty() ? QVariant() : QVariant(dedupKey)},
                        {QStringLiteral("createdAt"), isoNow()}});
            // Ties on the time keep the later id, so the trim is deterministic.
            txn.rawDelete(QStringLiteral("DELETE FROM important_events WHERE id NOT IN "
                                         "(SELECT id FROM important_events ORDER BY createdAt DESC, id DESC LIMIT ?)"),
                          {kKeepRows});
        });
        if (duplicate)
            co_return AddResult::Duplicate;
        if (m_dedupCache && !dedupKey.isEmpty())
            m_dedupCache->insert(dedupKey);
        // The wrapper dropped this table's reads: the orders and payments others
        // keep are still good, so nothing reads them again for a new event.
        notifyDataWritten();
        co_return AddResult::Inserted;
    } catch (...) {
        co_return AddResult::Failed;
    }
}

QCoro::Task<QSet<QString>> ImportantEventsService::loadImportantDedupKeys()
{
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    ensureImportantEventsTable(db);
    QSet<QString> keys;
    const Rows rows = db->query(QStringLiteral("important_events"), {QStringLiteral("dedupKey")},
                                QStringLiteral("dedupKey IS NOT NULL"));
    for (const Row &r : rows)
        keys.insert(r.value(QStringLiteral("dedupKey")).toString());
    m_dedupCache = keys;
    co_return keys;
}

QString ImportantEventsService::readImportantSeenAt() const
{
    const QString marker = Prefs::instance().string(kSeenAtKey);
    const QDateTime at = parseIsoDateTime(marker);
    if (!at.isValid() || at > Clock::instance().now())
        return {};
    return marker;
}

QCoro::Task<int> ImportantEventsService::countUnseenImportantEvents()
{
    try {
        std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        ensureImportantEventsTable(db);
        const Rows rows = db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM important_events WHERE createdAt > ?"),
                                       {readImportantSeenAt()});
        co_return firstValue(rows, QStringLiteral("c")).toInt();
    } catch (...) {
        co_return 0;
    }
}

// ---------------------------------------------------------------- reading the feed

QCoro::Task<Rows> ImportantEventsService::listImportantEvents()
{
    try {
        std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        const FeedKey key{db.get(), DataVersion::instance().value(), QueryCache::instance().generation()};
        if (m_feedKey == key)
            co_return Rows(m_feed);
        ensureImportantEventsTable(db);
        Rows rows = db->rawQuery(QStringLiteral("SELECT * FROM important_events ORDER BY createdAt DESC, id DESC LIMIT ?"),
                                 {kListRows});
        // Kept only when nothing changed while it was read.
        if (key == FeedKey{db.get(), DataVersion::instance().value(), QueryCache::instance().generation()}) {
            m_feedKey = key;
            m_feed = rows;
        }
        co_return rows;
    } catch (...) {
        co_return Rows{};
    }
}

QString ImportantEventsService::newestCreatedAt(const Rows &events)
{
    QString newest;
    for (const Row &r : events) {
        const QString at = r.value(QStringLiteral("createdAt")).toString();
        if (at > newest && parseIsoDateTime(at).isValid())
            newest = at;
    }
    return newest;
}

bool ImportantEventsService::markImportantSeen(const QString &newestRead)
{
    const QString current = readImportantSeenAt();
    const QString stored = Prefs::instance().string(kSeenAtKey);
    QString next = current;
    if (!newestRead.isEmpty() && newestRead > current && parseIsoDateTime(newestRead).isValid())
        next = newestRead;
    if (next == stored)
        return false;
    // A junk or future marker with nothing read goes back to "never seen".
    if (next.isEmpty())
        Prefs::instance().remove(kSeenAtKey);
    else
        Prefs::instance().setValue(kSeenAtKey, next);
    Q_EMIT seenMoved();
    return true;
}

void ImportantEventsService::resetForTest()
{
    m_readyFor.reset();
    m_dedupCache.reset();
    m_feedKey.reset();
}

} // namespace tarvolen
