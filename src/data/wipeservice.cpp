#include "wipeservice.h"
#include "workspacekind.h"

#include "databaseservice.h"
#include "datachange.h"
#include "platform/isotime.h"
#include "schema.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tarvolen {

namespace {

ChatAppender g_appender;
bool g_hygieneRan = false;
const QString kAutoNote = QStringLiteral("создан автоматически из задачи");

QString trimmed(const Row &row, const QString &field) { return row.value(field).toString().trimmed(); }

QCoro::Task<void> appendChat(const QString &role, const QString &text)
{
    if (g_appender) {
        const ChatAppender append = g_appender; // outlives an appender replaced meanwhile
        co_await append(role, text);
        co_return;
    }
    auto db = co_await DatabaseService::instance().getDatabase();
    db->insert(QStringLiteral("chat_messages"), {{QStringLiteral("role"), role},
                                                 {QStringLiteral("text"), text},
                                                 {QStringLiteral("kind"), QStringLiteral("text")},
                                                 {QStringLiteral("createdAt"), isoNow()}});
}

} // namespace

QCoro::Task<int> wipeBusinessData()
{
    auto db = co_await DatabaseService::instance().getDatabase();
    int count = 0;
    db->transaction([&count](Database &txn) {
        QSet<QString> moneyRecords; // a part of their records, not records of their own to the user
        for (const MoneyPart &p : moneyParts())
            moneyRecords.insert(p.kind);
        for (const QString &table : syncedTables()) {
            const int n = txn.rawDelete(QStringLiteral("DELETE FROM ") + table);
            count += moneyRecords.contains(table) ? 0 : n;
        }
        for (const char *local : {"income_entries", "chat_messages"}) {
            try {
                txn.rawDelete(QStringLiteral("DELETE FROM ") + QLatin1String(local));
            } catch (const std::exception &) {
            }
        }
    });
    co_return count;
}

QCoro::Task<std::optional<QString>> confirmWipeBusinessData(Confirmation confirm)
{
    std::optional<bool> yes;
    if (confirm)
        yes = co_await confirm();
    if (!yes || !*yes)
        co_return std::nullopt;
    int count = co_await wipeBusinessData();
    notifyDataChanged();
    if (count != 0)
        co_return QStringLiteral("Стёрто записей: ") + QString::number(count) + QStringLiteral(". База чистая.");
    co_return QStringLiteral("Данных дела и не было — база уже чистая");
}

void setChatAppender(ChatAppender appender) { g_appender = std::move(appender); }
void resetStartupHygieneForTest()
{
    g_hygieneRan = false;
    g_appender = nullptr;
}

QString clientPhoneKey(const QVariant &phone)
{
    QString digits;
    for (const QChar c : phone.toString()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits.size() > 10 ? digits.right(10) : digits;
}

QString clientNameKey(const QVariant &name) { return name.toString().trimmed().toLower(); }

namespace {

// Where each client of a read goes: the earlier client it merges into, or -1.
// A client matches the first earlier survivor with its phone key, or, when
// neither has a phone key, with its name key; a merge never gives a survivor
// a phone key, so each key is computed once and looked up.
QList<int> duplicateTargets(const Rows &keys)
{
    QList<int> target(keys.size(), -1);
    QHash<QString, int> byPhone, byNameWithoutPhone;
    for (int i = 0; i < keys.size(); ++i) {
        const QString phone = clientPhoneKey(keys[i].value(QStringLiteral("phone")));
        if (!phone.isEmpty()) {
            auto it = byPhone.constFind(phone);
            if (it != byPhone.constEnd())
                target[i] = *it;
            else
                byPhone.insert(phone, i);
            continue;
        }
        const QString name = clientNameKey(keys[i].value(QStringLiteral("name")));
        if (name.isEmpty())
            continue;
        auto it = byNameWithoutPhone.constFind(name);
        if (it != byNameWithoutPhone.constEnd())
            target[i] = *it;
        else
            byNameWithoutPhone.insert(name, i);
    }
    return target;
}

} // namespace

int mergeDuplicateClients(Database &db)
{
    // Most bases have no duplicate: the keys alone answer that.
    const QString live = QStringLiteral("deletedAt IS NULL");
    const QString order = QStringLiteral("id ASC");
    const Rows keys = db.query(QStringLiteral("clients"), {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("phone")}, live, {}, order);
    const QList<int> found = duplicateTargets(keys);
    if (std::none_of(found.cbegin(), found.cend(), [](int t) { return t >= 0; }))
        return 0;
    Rows rows = db.query(QStringLiteral("clients"), {}, live, {}, order);
    const QList<int> target = duplicateTargets(rows);
    int merged = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (target[i] < 0)
            continue;
        const Row &row = rows[i];
        Row &survivor = rows[target[i]];
        Row changes;
        for (const char *f : {"phone", "email", "company", "notes", "amount"}) {
            const QString field = QLatin1String(f);
            const QString mine = trimmed(survivor, field);
            const QString theirs = trimmed(row, field);
            if ((mine.isEmpty() || mine == kAutoNote) && !theirs.isEmpty() && theirs != kAutoNote) {
                changes.insert(field, theirs);
                survivor.insert(field, theirs);
            }
        }
        // The duplicate's dossier is knowledge about the same person: keep it.
        const QString myDossier = trimmed(survivor, QStringLiteral("dossier"));
        const QString theirDossier = trimmed(row, QStringLiteral("dossier"));
        if (!theirDossier.isEmpty() && !myDossier.toLower().contains(theirDossier.toLower())) {
            const QString joined = myDossier.isEmpty() ? theirDossier : myDossier + QLatin1Char('\n') + theirDossier;
            changes.insert(QStringLiteral("dossier"), joined);
            survivor.insert(QStringLiteral("dossier"), joined);
        }
        const QVariant survivorId = survivor.value(QStringLiteral("id"));
        const QVariant duplicateId = row.value(QStringLiteral("id"));
        db.transaction([&](Database &txn) {
            if (!changes.isEmpty())
                txn.update(QStringLiteral("clients"), changes, QStringLiteral("id = ?"), {survivorId});
            txn.update(QStringLiteral("notes"), {{QStringLiteral("clientId"), survivorId}}, QStringLiteral("clientId = ?"), {duplicateId});
            txn.update(QStringLiteral("clients"), {{QStringLiteral("deletedAt"), isoNow()}}, QStringLiteral("id = ?"), {duplicateId});
        });
        ++merged;
    }
    return merged;
}

int deleteOrphanExpenses(Database &db)
{
    // In a team's base the order may still be on its way from another
    // member, and the deletion would reach every device.
    if (sharedBaseOpen())
        return 0;
    // The database leaves out every expense of an existing note: a large
    // base's notes and expenses are not read to find the few left over.
    int removed = 0;
    const Rows candidates = db.rawQuery(
        QStringLiteral("SELECT id, taskId FROM expenses WHERE taskId IS NULL OR taskId NOT IN (SELECT id FROM notes)"));
    for (const Row &e : candidates) {
        const QVariant task = e.value(QStringLiteral("taskId"));
        bool isInt = false;
        const qint64 taskId = task.toLongLong(&isInt);
        if (isInt && (taskId == 0 || !db.rawQuery(QStringLiteral("SELECT id FROM notes WHERE id = ?"), {taskId}).isEmpty()))
            continue;
        removed += db.remove(QStringLiteral("expenses"), QStringLiteral("id = ?"), {e.value(QStringLiteral("id"))});
    }
    return removed;
}

QCoro::Task<void> runStartupHygiene()
{
    if (g_hygieneRan)
        co_return;
    g_hygieneRan = true;
    try {
        auto db = co_await DatabaseService::instance().getDatabase();
        const int merged = mergeDuplicateClients(*db);
        const int removed = deleteOrphanExpenses(*db);
        if (merged == 0 && removed == 0)
            co_return;
        QStringList parts;
        if (merged > 0)
            parts << QStringLiteral("объединил ") + QString::number(merged) + QStringLiteral(" дубл. клиентов");
        if (removed > 0)
            parts << QStringLiteral("удалил ") + QString::number(removed) + QStringLiteral(" висячих расходов");
        co_await appendChat(QStringLiteral("bot"), QStringLiteral("Почистил базу: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.'));
    } catch (const std::exception &) {
        // The clean-up stays silent; whatever it did stays done.
    }
}

} // namespace tarvolen
