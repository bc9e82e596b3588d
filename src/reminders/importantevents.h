#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QCoroTask>
#include <memory>
#include <optional>

namespace tarvolen {

class Database;

// The feed of things the user should notice: one row of the device-local
// table important_events per event, at most one per dedup key, newest kept.
class ImportantEventsService
{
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
    // many candidates; it exists between these two calls only.
    QCoro::Task<void> loadImportantDedupKeys();
    void dropImportantDedupKeys() { m_dedupCache.reset(); }

    QCoro::Task<int> countUnseenImportantEvents();
    QString readImportantSeenAt() const;

    // Creates the table and its index, once per opened database.
    void ensureImportantEventsTable(const std::shared_ptr<Database> &db);

    void resetForTest();

private:
    ImportantEventsService() = default;
    std::weak_ptr<Database> m_readyFor;
    std::optional<QSet<QString>> m_dedupCache;
};

} // namespace tarvolen
