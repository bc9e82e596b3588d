#pragma once

#include "data/database.h"

#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QCoroTask>
#include <memory>
#include <optional>

namespace tarvolen {

class Database;
using Row = QVariantMap;

// One event as a writer hands it to the feed.
struct ImportantEvent
{
    QString type;
    QString title;
    QString body;
    QString refType;
    qint64 refId = 0;
    QString dedupKey; // empty: none
};

// The feed of things the user should notice: one row of the device-local
// table important_events per event, at most one per dedup key, newest kept.
class ImportantEventsService : public QObject
{
    Q_OBJECT
public:
    static constexpr int kKeepRows = 400;
    static inline const QString kSeenAtKey = QStringLiteral("important_seen_at");

    enum class AddResult { Inserted, Duplicate, Failed };

    static ImportantEventsService &instance();

    // What makes an incoming chat message worth an important event.
    static const QRegularExpression &chatUrgencyPattern();
    static const QRegularExpression &chatDatePattern();
    static const QRegularExpression &chatMoneyPattern();
    // Written less than 15 minutes ago, or in the future; false when the time does not parse.
    static bool isRecentMessage(const QString &createdAt);
    // Money, a date, urgency, a question, or the first word of the user's own name (3+ letters).
    static bool isImportantChatMessage(const QString &text, const QString &ownName);

    // True when a row was inserted; false for a stored dedup key or any failure.
    QCoro::Task<bool> addImportantEvent(const QString &type, const QString &title, const QString &body,
                                        const QString &refType, qint64 refId, const QString &dedupKey);
    // The same, telling a duplicate from a failure, for writers that must not
    // skip past an event that was never stored.
    QCoro::Task<AddResult> addImportantEventResult(const QString &type, const QString &title, const QString &body,
                                                   const QString &refType, qint64 refId, const QString &dedupKey);

    // The key cache replaces one query per candidate while a generator writes
    // many candidates; it exists between these two calls only. Answers the
    // keys it loaded.
    QCoro::Task<QSet<QString>> loadImportantDedupKeys();
    void dropImportantDedupKeys() { m_dedupCache.reset(); }

    QCoro::Task<int> countUnseenImportantEvents();
    // The stored marker; "" when never set, when it is no date, or when it lies
    // ahead of now (a clock that ran ahead must not hide what comes later).
    QString readImportantSeenAt() const;

    // --- reading the feed ---
    static constexpr int kListRows = 200;
    // The newest 200 rows, newest first (equal times: the later id first); empty on any error.
    // Read once per data state.
    QCoro::Task<Rows> listImportantEvents();
    // The newest `createdAt` among the rows that is a date; "" for none.
    static QString newestCreatedAt(const Rows &events);
    // Marks as seen what a load read: the marker becomes the newest `createdAt`
    // it read, never now, so an event filed after the read still counts as new.
    // An older or missing time keeps the stored marker. Raises `seenMoved`
    // (synchronously, so a caller can tell its own change from others) when
    // the marker moved, not a data change: a setting moved, no record, and
    // every screen's kept figures stay good; answers whether it did.
    bool markImportantSeen(const QString &newestRead);

    // Creates the table and its index, once per opened database.
    void ensureImportantEventsTable(const std::shared_ptr<Database> &db);

    void resetForTest();

    // --- writers ---
    // A delivered reminder (or a support reply) as an event of type "reminder".
    QCoro::Task<bool> addReminderEvent(const QString &body, const QString &dedupKey, qint64 refId,
                                       const QString &refType, const QString &title);
    // Many events in one transaction, each checked against the stored keys as
    // addImportantEvent does, one trim and one data change for all; answers how
    // many rows went in. Throws when the database fails, storing nothing.
    QCoro::Task<int> addImportantEvents(QList<ImportantEvent> events);
    // Every stored dedup key (the feed keeps at most kKeepRows rows).
    QCoro::Task<QSet<QString>> storedDedupKeys();
    // A teammate's or another device's edit of an order pulled by sync: the
    // amount and deadline changes as events. Bad values give no event; never throws.
    QCoro::Task<void> recordOrderChangeEvents(Row previous, Row next);
    // A pulled chat message worth the user's eye (recent, text, important):
    // an event and a desktop popup. Never throws.
    QCoro::Task<void> recordChatMessageEvent(Row message, QString ownName);
    static constexpr int kChatTextLimit = 140;
    // Amounts past this are not money anyone typed.
    static constexpr double kMaxEventAmount = 1e13;

Q_SIGNALS:
    // The seen marker moved: what counts unseen events counts again.
    void seenMoved();

private:
    bool keyStored(Database &txn, const QString &dedupKey) const;
    static void insertEvent(Database &txn, const ImportantEvent &event, const QString &createdAt);

    ImportantEventsService() = default;
    std::weak_ptr<Database> m_readyFor;
    std::optional<QSet<QString>> m_dedupCache;
    // The last feed read, for the centres made again with nothing changed.
    struct FeedKey
    {
        const Database *db = nullptr;
        int dataVersion = 0;
        quint64 writes = 0; // a write through the database wrapper not yet announced
        bool operator==(const FeedKey &) const = default;
    };
    std::optional<FeedKey> m_feedKey;
    Rows m_feed;
};

} // namespace tarvolen
