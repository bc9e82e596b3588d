#include "recordid.h"
#include "schema.h"

namespace tarvolen {

namespace {

void addColumns(Database &db, const QString &table, std::initializer_list<std::pair<const char *, const char *>> cols)
{
    for (const auto &[name, type] : cols)
        addColumnIfMissing(db, table, QString::fromLatin1(name), QString::fromLatin1(type));
}

void createTriggersFor(Database &db, std::initializer_list<const char *> tables)
{
    for (const char *t : tables)
        createSyncTriggers(db, QString::fromLatin1(t));
}

// Work sessions move to generator identifiers. The triggers come only after
// the re-keying, so the renumbering itself is not captured.
void rekeyWorkSessions(Database &db)
{
    const Rows rows = db.rawQuery(QStringLiteral("SELECT * FROM work_sessions"));
    for (const Row &row : rows) {
        const qint64 fresh = newRecordId();
        db.rawUpdate(QStringLiteral("UPDATE work_sessions SET id = ? WHERE id = ?"), {fresh, row.value(QStringLiteral("id"))});
    }
    createSyncTriggers(db, QStringLiteral("work_sessions"));
    backfillSyncState(db, {QStringLiteral("work_sessions")});
}

} // namespace

void upgradeSchema(Database &db, int stored)
{
    using namespace schema;
    const QString notes = QStringLiteral("notes");
    auto step = [stored](int n) { return stored < n; };

    if (step(3))
        createClients(db);
    if (step(4))
        addColumns(db, notes, {{"clientId", "INTEGER"}, {"clientName", "TEXT"}, {"amount", "TEXT"},
                               {"orderDetails", "TEXT"}, {"contact", "TEXT"}});
    if (step(5))
        createExpenses(db);
    if (step(6))
        createChatMessages(db);
    if (step(7)) {
        addColumnIfMissing(db, notes, QStringLiteral("status"), QStringLiteral("TEXT"));
        db.execute(QStringLiteral("UPDATE notes SET status = 'активна' WHERE status IS NULL OR status = ''"));
    }
    if (step(8))
        addColumnIfMissing(db, notes, QStringLiteral("source"), QStringLiteral("TEXT"));
    if (step(9)) {
        addColumns(db, notes, {{"location", "TEXT"}, {"links", "TEXT"}, {"checklist", "TEXT"}});
        createTeamMembers(db);
        createTaskAssignees(db);
    }
    if (step(10))
        createIndexes(db);
    if (step(11)) {
        addColumnIfMissing(db, notes, QStringLiteral("deletedAt"), QStringLiteral("TEXT"));
        addColumnIfMissing(db, QStringLiteral("clients"), QStringLiteral("deletedAt"), QStringLiteral("TEXT"));
    }
    if (step(12)) {
        addColumnIfMissing(db, QStringLiteral("chat_messages"), QStringLiteral("kind"), QStringLiteral("TEXT NOT NULL DEFAULT 'text'"));
        addColumnIfMissing(db, QStringLiteral("chat_messages"), QStringLiteral("payload"), QStringLiteral("TEXT"));
    }
    if (step(13))
        addColumnIfMissing(db, QStringLiteral("task_assignees"), QStringLiteral("role"), QStringLiteral("TEXT"));
    if (step(14))
        addColumnIfMissing(db, notes, QStringLiteral("deadline"), QStringLiteral("TEXT"));
    if (step(15))
        addColumnIfMissing(db, QStringLiteral("clients"), QStringLiteral("dossier"), QStringLiteral("TEXT"));
    if (step(16))
        createLifeDays(db);
    if (step(17)) {
        createSyncTables(db, false);
        QStringList present;
        for (const QString &t : syncedTables()) {
            if (tableExists(db, t))
                present << t;
        }
        for (const QString &t : present)
            createSyncTriggers(db, t);
        backfillSyncState(db, present);
    }
    if (step(18)) {
        createChatTables(db);
        createTriggersFor(db, {"chats", "chat_participants", "messages"});
    }
    if (step(19)) {
        createIncomeEntries(db);
        addColumnIfMissing(db, QStringLiteral("task_assignees"), QStringLiteral("amount"), QStringLiteral("TEXT"));
    }
    if (step(20))
        addColumnIfMissing(db, notes, QStringLiteral("fee"), QStringLiteral("TEXT"));
    if (step(21))
        addColumnIfMissing(db, notes, QStringLiteral("contactName"), QStringLiteral("TEXT"));
    if (step(22))
        addColumnIfMissing(db, notes, QStringLiteral("taxPercent"), QStringLiteral("TEXT"));
    if (step(23))
        addColumnIfMissing(db, QStringLiteral("expenses"), QStringLiteral("payer"), QStringLiteral("TEXT"));
    if (step(24))
        createWorkSessions(db);
    if (step(25)) {
        addColumnIfMissing(db, QStringLiteral("work_sessions"), QStringLiteral("stageTitle"), QStringLiteral("TEXT"));
        addColumnIfMissing(db, QStringLiteral("work_sessions"), QStringLiteral("memberName"), QStringLiteral("TEXT"));
    }
    if (step(26))
        rekeyWorkSessions(db);
    if (step(27)) {
        createPayments(db);
        createSyncTriggers(db, QStringLiteral("payments"));
    }
    if (step(28))
        addMemberColumns(db);
    if (step(29))
        addColumnIfMissing(db, QStringLiteral("team_members"), QStringLiteral("rateBase"), QStringLiteral("TEXT"));
    if (step(30))
        createActivitySpans(db);
    if (step(31))
        createWorkTimeIndex(db);
    if (step(32)) {
        createMoneyTables(db);
        for (const MoneyPart &p : moneyParts())
            createSyncTriggers(db, p.kind);
        createMoneyMirrors(db);
        backfillMoneyParts(db);
    }
}

} // namespace tarvolen
