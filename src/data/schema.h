#pragma once

#include "database.h"

#include <QMap>

namespace tarvolen {

inline constexpr int kSchemaVersion = 32;

// The thirteen tables whose changes are captured for synchronisation, in the
// order the triggers, the back-fill, the wipes and the sync walk them.
const QStringList &syncedTables();

// The money inside a mixed record, kept beside it as a record of its own
// kind under the same id, so that it syncs as money the server can gate: an
// order's amount, fee and tax, a person's rates, a person's pay on an order.
// Triggers keep the two in step both ways: a write of the money columns of
// the record writes its money record, and a money record written (pulled)
// sets them on the record.
struct MoneyPart
{
    QString kind;
    QString base;
    QStringList columns;
};
const QList<MoneyPart> &moneyParts();
const MoneyPart *moneyPartOfBase(const QString &table);

namespace schema {

// Table builders: "CREATE TABLE IF NOT EXISTS" with the version-30 columns,
// except those the member-columns step and the assignee amount step add.
void createNotes(Database &db, bool ifNotExists = true);
void createClients(Database &db);
void createExpenses(Database &db);
void createPayments(Database &db);   // with its index
void createChatMessages(Database &db);
void createTeamMembers(Database &db);
void createTaskAssignees(Database &db);
void createLifeDays(Database &db);
void createChatTables(Database &db); // chats, chat_participants, messages and their indexes
void createIncomeEntries(Database &db);
void createWorkSessions(Database &db); // with its index
void createActivitySpans(Database &db); // with its two indexes
// An order's finished sessions, their stages and lengths read from the index alone.
void createWorkTimeIndex(Database &db);
void createSyncTables(Database &db, bool withTriggers);
void createIndexes(Database &db);
void addMemberColumns(Database &db);
// The money record tables (before the capture triggers) and the triggers that
// keep them in step with their records (after them).
void createMoneyTables(Database &db);
void createMoneyMirrors(Database &db);
// Money records for every record holding money that has none yet, captured
// for nothing: whoever may send money queues them.
void backfillMoneyParts(Database &db);

} // namespace schema

// The creation step of a new file.
void createSchema(Database &db);
void createSyncTriggers(Database &db, const QString &table);
void backfillSyncState(Database &db, const QStringList &tables = syncedTables());

// "ALTER TABLE ... ADD COLUMN". Swallows only "duplicate column name" and
// "no such table"; any other error (I/O, disk full) propagates and fails the upgrade.
void addColumnIfMissing(Database &db, const QString &table, const QString &column, const QString &type);

// Brings a file from `storedVersion` to the current schema, step by step.
void upgradeSchema(Database &db, int storedVersion);

bool tableExists(Database &db, const QString &table);

// Tables that other parts create in the same file when they first need them
// (with "CREATE ... IF NOT EXISTS"). A restored copy may hold them, but only in
// the shape these statements give. Registered once, before main.
// `restoreBound`, when given, is one statement that drops from a restored copy
// what the app would not carry there itself (rows beyond a count or a size).
bool registerOwnedSchema(const QString &table, const QStringList &statements, const QString &restoreBound = {});
// Runs the registered bounds on a restored copy; answers the rows dropped.
int boundOwnedTables(Database &db);

// A file's schema object by object ("table notes", "index idx_notes_type",
// "trigger trg_notes_sync_ins", "view v"): a table by its set of columns (name,
// type, not-null, default, key), an index by its table, columns, uniqueness
// and partiality, a trigger or view by its statement. Internal indexes of key
// constraints are left out.
using SchemaShape = QMap<QString, QString>;
SchemaShape readSchemaShape(Database &db);

// How `candidate` differs from what a fresh file holds: objects it lacks,
// objects the app never makes, and objects of another shape, each as one
// short line. Tables registered by their owners may be absent. Empty: the same.
QStringList schemaDifferences(Database &candidate);

} // namespace tarvolen
