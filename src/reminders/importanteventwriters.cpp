// The writers of the important-events feed beyond the one-event insert: the
// reminder filing, the bulk insert of a generator run and the two producers
// that sync calls for pulled rows.
#include "importantevents.h"

#include "data/database.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/recordid.h"
#include "notificationids.h"
#include "notificationservice.h"
#include "platform/isotime.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

QString writerText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// The money an edit names: finite and within reach, else nothing.
std::optional<double> eventAmount(const QVariant &v)
{
    double x = 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        x = v.toDouble();
        break;
    default: {
        // A plain number text ("1e308", "nan") as the number it is; anything else as money is written.
        bool plain = false;
        const double n = writerText(v).trimmed().toDouble(&plain);
        x = plain ? n : parseAmount(v);
    }
    }
    if (!std::isfinite(x) || std::fabs(x) >= ImportantEventsService::kMaxEventAmount)
        return std::nullopt;
    return x;
}

// 50000 -> "50000.0", 12500.5 -> "12500.5": the number as a floating-point decimal.
QString floatingText(double x)
{
    QString s = QString::number(x, 'g', 17);
    // The shortest text that reads back to the same number.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString t = QString::number(x, 'g', precision);
        if (t.toDouble() == x) {
            s = t;
            break;
        }
    }
    if (s.contains(u'e'))
        s = QString::number(x, 'f', 1);
    if (!s.contains(u'.'))
        s += QStringLiteral(".0");
    return s;
}

qint64 idOf(const QVariant &v)
{
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace

QCoro::Task<bool> ImportantEventsService::addReminderEvent(const QString &body, const QString &dedupKey, qint64 refId,
                                                           const QString &refType, const QString &title)
{
    const QString type = QStringLiteral("reminder");
    QCoro::Task<bool> adding = addImportantEvent(type, title, body, refType, refId, dedupKey);
    const bool added = co_await std::move(adding);
    co_return added;
}

bool ImportantEventsService::keyStored(Database &txn, const QString &dedupKey) const
{
    if (dedupKey.isEmpty())
        return false;
    return m_dedupCache ? m_dedupCache->contains(dedupKey)
                        : !txn.query(QStringLiteral("important_events"), {QStringLiteral("id")}, QStringLiteral("dedupKey = ?"),
                                     {dedupKey}, {}, 1)
                               .isEmpty();
}

void ImportantEventsService::insertEvent(Database &txn, const ImportantEvent &e, const QString &createdAt)
{
    txn.insert(QStringLiteral("important_events"),
               {{QStringLiteral("id"), newRecordId()},
                {QStringLiteral("type"), e.type},
                {QStringLiteral("title"), e.title},
                {QStringLiteral("body"), e.body},
                {QStringLiteral("refType"), e.refType},
                {QStringLiteral("refId"), e.refId},
                {QStringLiteral("dedupKey"), e.dedupKey.isEmpty() ? QVariant() : QVariant(e.dedupKey)},
                {QStringLiteral("createdAt"), createdAt}});
}

QCoro::Task<int> ImportantEventsService::addImportantEvents(QList<ImportantEvent> events)
{
    if (events.isEmpty())
        co_return 0;
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    ensureImportantEventsTable(db);
    const QString now = isoNow();
    QStringList added;
    QSet<QString> seen; // two candidates of one batch with the same key: the first goes in
    db->transaction([&](Database &txn) {
        QList<const ImportantEvent *> fresh;
        for (const ImportantEvent &e : std::as_const(events)) {
            if (!e.dedupKey.isEmpty() && seen.contains(e.dedupKey))
                continue;
            if (keyStored(txn, e.dedupKey))
                continue;
            fresh.append(&e);
            added.append(e.dedupKey);
            if (!e.dedupKey.isEmpty())
                seen.insert(e.dedupKey);
        }
        // The trim below keeps the newest rows by createdAt, then id. The batch
        // shares one createdAt and its ids grow along it, so a row with the
        // kept number of the batch's own after it is trimmed whatever is
        // stored: such rows are not written at all.
        const qsizetype from = std::max<qsizetype>(0, fresh.size() - kKeepRows);
        for (qsizetype i = from; i < fresh.size(); ++i)
            insertEvent(txn, *fresh.at(i), now);
        if (!added.isEmpty())
            txn.rawDelete(QStringLiteral("DELETE FROM important_events WHERE id NOT IN "
                                         "(SELECT id FROM important_events ORDER BY createdAt DESC, id DESC LIMIT ?)"),
                          {kKeepRows});
    });
    if (added.isEmpty())
        co_return 0;
    if (m_dedupCache)
        for (const QString &k : std::as_const(added))
            if (!k.isEmpty())
                m_dedupCache->insert(k);
    // The wrapper dropped this table's reads: the orders and payments others
    // keep are still good, so nothing reads them again for a new event.
    notifyDataWritten();
    const int n = int(added.size());
    co_return n;
}

QCoro::Task<QSet<QString>> ImportantEventsService::storedDedupKeys()
{
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    ensureImportantEventsTable(db);
    QSet<QString> keys;
    const Rows rows = db->query(QStringLiteral("important_events"), {QStringLiteral("dedupKey")},
                                QStringLiteral("dedupKey IS NOT NULL"));
    for (const Row &r : rows)
        keys.insert(r.value(QStringLiteral("dedupKey")).toString());
    co_return keys;
}

QCoro::Task<void> ImportantEventsService::recordOrderChangeEvents(Row previous, Row next)
{
    try {
        const qint64 id = idOf(next.value(QStringLiteral("id")));
        if (id <= 0)
            co_return;
        QString title = writerText(next.value(QStringLiteral("title")));
        if (title.isEmpty())
            title = QStringLiteral("Без названия");

        const std::optional<double> oldAmount = eventAmount(previous.value(QStringLiteral("amount")));
        const std::optional<double> newAmount = eventAmount(next.value(QStringLiteral("amount")));
        const QString task = QStringLiteral("task");
        if (oldAmount && newAmount && *oldAmount != *newAmount && *newAmount > 0) {
            const QString type = QStringLiteral("amount");
            const QString eventTitle = u'«' + title + QStringLiteral("»: сумма изменена");
            const QString body = formatMoney(*oldAmount) + QStringLiteral(" → ") + formatMoney(*newAmount) + u'.';
            const QString key = QStringLiteral("amount-") + QString::number(id) + u'-' + floatingText(*newAmount);
            QCoro::Task<bool> adding = addImportantEvent(type, eventTitle, body, task, id, key);
            co_await std::move(adding);
        }

        const QString oldDeadline = writerText(previous.value(QStringLiteral("deadline")));
        const QString newDeadline = writerText(next.value(QStringLiteral("deadline")));
        if (oldDeadline != newDeadline && !newDeadline.isEmpty()) {
            const QDateTime at = parseIsoDateTime(newDeadline);
            QString body;
            if (at.isValid()) {
                body = QStringLiteral("Новая сдача — ") + formatDayMonth(at.date()) + u'.';
                if (!oldDeadline.isEmpty())
                    body += QStringLiteral(" Была ") + formatIsoDayMonth(oldDeadline) + u'.';
            } else {
                body = QStringLiteral("Сдача изменена.");
            }
            const QString type = QStringLiteral("deadline");
            const QString eventTitle = u'«' + title + QStringLiteral("»: срок сдвинут");
            const QString key = QStringLiteral("deadline-") + QString::number(id) + u'-' + newDeadline;
            QCoro::Task<bool> adding = addImportantEvent(type, eventTitle, body, task, id, key);
            co_await std::move(adding);
        }
    } catch (...) {
    }
}

QCoro::Task<void> ImportantEventsService::recordChatMessageEvent(Row message, QString ownName)
{
    try {
        const QString type = message.contains(QStringLiteral("type")) ? writerText(message.value(QStringLiteral("type")))
                                                                      : QStringLiteral("text");
        if (type != QLatin1String("text") || !isRecentMessage(writerText(message.value(QStringLiteral("createdAt")))))
            co_return;
        const QString content = writerText(message.value(QStringLiteral("content")));
        if (content.isEmpty())
            co_return;
        // A huge message is cut before anything reads it.
        const bool longer = content.size() > kChatTextLimit;
        const QString head = longer ? content.left(kChatTextLimit) : content;
        if (!isImportantChatMessage(head, ownName))
            co_return;

        const qint64 chatId = idOf(message.value(QStringLiteral("chatId")));
        const qint64 messageId = idOf(message.value(QStringLiteral("id")));
        std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        const Rows chats = db->query(QStringLiteral("chats"), {QStringLiteral("title")}, QStringLiteral("id = ?"),
                                     {chatId}, {}, 1);
        QString chatTitle = chats.isEmpty() ? QString() : writerText(chats.first().value(QStringLiteral("title")));
        if (chatTitle.isEmpty())
            chatTitle = QStringLiteral("чат");
        QString sender = writerText(message.value(QStringLiteral("senderName")));
        if (sender.isEmpty())
            sender = QStringLiteral("Участник");
        const QString text = longer ? head + QStringLiteral("…") : head;

        const QString chat = QStringLiteral("chat");
        const QString eventTitle = sender + QStringLiteral(" — «") + chatTitle + u'»';
        const QString dedupKey = QStringLiteral("msg-") + writerText(message.value(QStringLiteral("id")));
        QCoro::Task<bool> adding = addImportantEvent(chat, eventTitle, text, chat, chatId, dedupKey);
        const bool added = co_await std::move(adding);
        if (!added)
            co_return;
        const qint64 record = messageId != 0 ? messageId : chatId;
        const NotificationKey key{record, QStringLiteral("important"), QStringLiteral("chat"), notificationIdHash(record)};
        const QString popupTitle = sender + QStringLiteral(" — ") + chatTitle;
        QCoro::Task<bool> popup = NotificationService::instance().showImportantPopup(key, popupTitle, text);
        co_await std::move(popup);
    } catch (...) {
    }
}

} // namespace tarvolen
