#include "schema.h"

#include "sqliteconnection.h"

#include <sqlite3.h>

namespace tarvolen {

const QStringList &syncedTables()
{
    static const QStringList tables = {
        QStringLiteral("notes"),          QStringLiteral("clients"),          QStringLiteral("expenses"),
        QStringLiteral("team_members"),   QStringLiteral("task_assignees"),   QStringLiteral("chats"),
        QStringLiteral("chat_participants"), QStringLiteral("messages"),      QStringLiteral("work_sessions"),
        QStringLiteral("payments"),       QStringLiteral("order_money"),      QStringLiteral("member_rates"),
        QStringLiteral("assignee_pay"),
    };
    return tables;
}

const QList<MoneyPart> &moneyParts()
{
    static const QList<MoneyPart> parts{
        {QStringLiteral("order_money"), QStringLiteral("notes"), {QStringLiteral("amount"), QStringLiteral("fee"), QStringLiteral("taxPercent")}},
        {QStringLiteral("member_rates"), QStringLiteral("team_members"),
         {QStringLiteral("rateKind"), QStringLiteral("rateAmount"), QStringLiteral("rateBase")}},
        {QStringLiteral("assignee_pay"), QStringLiteral("task_assignees"), {QStringLiteral("amount")}},
    };
    return parts;
}

const MoneyPart *moneyPartOfBase(const QString &table)
{
    for (const MoneyPart &p : moneyParts())
        if (p.base == table)
            return &p;
    return nullptr;
}

namespace schema {

void createNotes(Database &db, bool ifNotExists)
{
    db.execute(QStringLiteral("CREATE TABLE %1notes ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT, category TEXT, project TEXT, "
                              "title TEXT, body TEXT NOT NULL, datetime TEXT, deadline TEXT, priority TEXT, "
                              "status TEXT, clientId INTEGER, clientName TEXT, amount TEXT, fee TEXT, "
                              "orderDetails TEXT, contact TEXT, contactName TEXT, taxPercent TEXT, source TEXT, "
                              "location TEXT, links TEXT, checklist TEXT, deletedAt TEXT, createdAt TEXT NOT NULL)")
                   .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString()));
}

void createClients(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS clients ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT, email TEXT, "
                              "company TEXT, notes TEXT, dossier TEXT, amount TEXT, deletedAt TEXT, "
                              "createdAt TEXT NOT NULL)"));
}

void createExpenses(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS expenses ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, taskId INTEGER NOT NULL, category TEXT, "
                              "title TEXT, amount TEXT, payer TEXT, createdAt TEXT NOT NULL)"));
}

void createPayments(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS payments ("
                              "id INTEGER PRIMARY KEY, taskId INTEGER NOT NULL, amount TEXT NOT NULL, "
                              "kind TEXT NOT NULL DEFAULT 'payment', plannedAt TEXT, paidAt TEXT, note TEXT, "
                              "createdAt TEXT NOT NULL)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_payments_task ON payments(taskId)"));
}

void createChatMessages(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_messages ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, role TEXT NOT NULL, text TEXT NOT NULL, "
                              "kind TEXT NOT NULL DEFAULT 'text', payload TEXT, createdAt TEXT NOT NULL)"));
}

void createTeamMembers(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS team_members ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, role TEXT, phone TEXT, "
                              "rate TEXT, notes TEXT, createdAt TEXT NOT NULL)"));
}

void createTaskAssignees(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS task_assignees ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, taskId INTEGER NOT NULL, "
                              "memberId INTEGER NOT NULL, memberName TEXT, role TEXT, note TEXT, "
                              "createdAt TEXT NOT NULL)"));
}

void createLifeDays(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS life_days ("
                              "date TEXT PRIMARY KEY, energy TEXT NOT NULL DEFAULT '', "
                              "focusMinutes INTEGER NOT NULL DEFAULT 0)"));
}

void createChatTables(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS chats ("
                              "id INTEGER PRIMARY KEY, type TEXT NOT NULL, title TEXT NOT NULL, taskId INTEGER, "
                              "createdAt TEXT NOT NULL, lastMessageAt TEXT, lastPreview TEXT)"));
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_participants ("
                              "id INTEGER PRIMARY KEY, chatId INTEGER NOT NULL, memberId INTEGER, "
                              "name TEXT NOT NULL, role TEXT NOT NULL DEFAULT 'member')"));
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS messages ("
                              "id INTEGER PRIMARY KEY, chatId INTEGER NOT NULL, senderKey TEXT NOT NULL, "
                              "senderName TEXT NOT NULL, content TEXT NOT NULL, type TEXT NOT NULL DEFAULT 'text', "
                              "reactions TEXT, createdAt TEXT NOT NULL, editedAt TEXT)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_messages_chat ON messages(chatId, createdAt)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_chats_last ON chats(lastMessageAt)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_chat_parts ON chat_participants(chatId)"));
}

void createIncomeEntries(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS income_entries ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, amount TEXT, currency TEXT NOT NULL DEFAULT 'RUB', "
                              "date TEXT, sourceTeamLabel TEXT, sourceRef TEXT, "
                              "kind TEXT NOT NULL DEFAULT 'team_external', createdAt TEXT NOT NULL)"));
}

void createWorkSessions(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS work_sessions ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, taskId INTEGER NOT NULL, stageIndex INTEGER, "
                              "stageTitle TEXT, memberName TEXT, startedAt TEXT NOT NULL, endedAt TEXT, "
                              "seconds INTEGER, note TEXT, createdAt TEXT NOT NULL)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_work_sessions_taskId ON work_sessions(taskId)"));
}

void createWorkTimeIndex(Database &db)
{
    // The card sums an order's sessions without a lookup into the table per session.
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_work_sessions_time ON work_sessions(taskId, endedAt, stageTitle, seconds)"));
}

void createActivitySpans(Database &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS activity_spans ("
                              "id INTEGER PRIMARY KEY AUTOINCREMENT, startedAt TEXT NOT NULL, endedAt TEXT NOT NULL, "
                              "seconds INTEGER NOT NULL, app TEXT NOT NULL DEFAULT '', title TEXT NOT NULL DEFAULT '', "
                              "taskId INTEGER, createdAt TEXT NOT NULL)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_activity_started ON activity_spans(startedAt)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_activity_task ON activity_spans(taskId)"));
}

void createSyncTables(Database &db, bool withTriggers)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS sync_state ("
                              "tableName TEXT NOT NULL, recordId INTEGER NOT NULL, "
                              "version INTEGER NOT NULL DEFAULT 1, dirty INTEGER NOT NULL DEFAULT 1, "
                              "deleted INTEGER NOT NULL DEFAULT 0, updatedAt TEXT, "
                              "PRIMARY KEY (tableName, recordId))"));
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS sync_ctl (k TEXT PRIMARY KEY, v INTEGER NOT NULL DEFAULT 0)"));
    db.execute(QStringLiteral("INSERT OR IGNORE INTO sync_ctl (k, v) VALUES ('suppress', 0)"));
    if (withTriggers) {
        for (const QString &t : syncedTables())
            createSyncTriggers(db, t);
    }
}

void createIndexes(Database &db)
{
    static const char *const indexes[] = {
        "CREATE INDEX IF NOT EXISTS idx_notes_clientName ON notes(clientName)",
        "CREATE INDEX IF NOT EXISTS idx_notes_status ON notes(status)",
        "CREATE INDEX IF NOT EXISTS idx_notes_type ON notes(type)",
        "CREATE INDEX IF NOT EXISTS idx_notes_clientId ON notes(clientId)",
        "CREATE INDEX IF NOT EXISTS idx_expenses_taskId ON expenses(taskId)",
        "CREATE INDEX IF NOT EXISTS idx_assignees_taskId ON task_assignees(taskId)",
        "CREATE INDEX IF NOT EXISTS idx_clients_name ON clients(name)",
    };
    for (const char *sql : indexes)
        db.execute(QString::fromLatin1(sql));
}

void addMemberColumns(Database &db)
{
    for (const char *c : {"kind", "rateKind", "rateAmount", "rateBase", "archivedAt"})
        addColumnIfMissing(db, QStringLiteral("team_members"), QString::fromLatin1(c), QStringLiteral("TEXT"));
    addColumnIfMissing(db, QStringLiteral("expenses"), QStringLiteral("memberId"), QStringLiteral("INTEGER"));
    addColumnIfMissing(db, QStringLiteral("work_sessions"), QStringLiteral("memberId"), QStringLiteral("INTEGER"));
}

namespace {
QString joined(const QStringList &columns, const QString &form, const QString &sep)
{
    QStringList out;
    for (const QString &c : columns)
        out << QString(form).replace(QStringLiteral("%c"), c);
    return out.join(sep);
}
} // namespace

void createMoneyTables(Database &db)
{
    for (const MoneyPart &p : moneyParts())
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, %2)")
                       .arg(p.kind, joined(p.columns, QStringLiteral("%c TEXT"), QStringLiteral(", "))));
}

void createMoneyMirrors(Database &db)
{
    for (const MoneyPart &p : moneyParts()) {
        const QString cols = p.columns.join(QStringLiteral(", "));
        const QString upsert = QStringLiteral("INSERT INTO %1 (id, %2) VALUES (NEW.id, %3) ON CONFLICT(id) DO UPDATE SET %4 WHERE %5; ")
                                   .arg(p.kind, cols, joined(p.columns, QStringLiteral("NEW.%c"), QStringLiteral(", ")),
                                        joined(p.columns, QStringLiteral("%c = excluded.%c"), QStringLiteral(", ")),
                                        joined(p.columns, p.kind + QStringLiteral(".%c IS NOT excluded.%c"), QStringLiteral(" OR ")));
        db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_%1_from_record_ins AFTER INSERT ON %2 WHEN %3 BEGIN %4END")
                       .arg(p.kind, p.base, joined(p.columns, QStringLiteral("coalesce(NEW.%c, '') <> ''"), QStringLiteral(" OR ")), upsert));
        db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_%1_from_record_upd AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5END")
                       .arg(p.kind, cols, p.base, joined(p.columns, QStringLiteral("OLD.%c IS NOT NEW.%c"), QStringLiteral(" OR ")), upsert));
        const QString apply = QStringLiteral("UPDATE %1 SET %2 WHERE id = NEW.id AND (%3); ")
                                  .arg(p.base, joined(p.columns, QStringLiteral("%c = NEW.%c"), QStringLiteral(", ")),
                                       joined(p.columns, QStringLiteral("%c IS NOT NEW.%c"), QStringLiteral(" OR ")));
        for (const char *event : {"INSERT", "UPDATE"})
            db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_%1_to_record_%2 AFTER %3 ON %1 BEGIN %4END")
                           .arg(p.kind, QString::fromLatin1(event).left(3).toLower(), QString::fromLatin1(event), apply));
    }
}

void backfillMoneyParts(Database &db)
{
    const Rows was = db.rawQuery(QStringLiteral("SELECT v FROM sync_ctl WHERE k = 'suppress'"));
    const QVariant before = was.isEmpty() ? QVariant(0) : was.first().value(QStringLiteral("v"));
    db.execute(QStringLiteral("UPDATE sync_ctl SET v = 1 WHERE k = 'suppress'"));
    for (const MoneyPart &p : moneyParts())
        db.execute(QStringLiteral("INSERT INTO %1 (id, %2) SELECT id, %2 FROM %3 WHERE %4 ON CONFLICT(id) DO NOTHING")
                       .arg(p.kind, p.columns.join(QStringLiteral(", ")), p.base,
                            joined(p.columns, QStringLiteral("coalesce(%c, '') <> ''"), QStringLiteral(" OR "))));
    db.rawUpdate(QStringLiteral("UPDATE sync_ctl SET v = ? WHERE k = 'suppress'"), {before});
}

} // namespace schema

void createSchema(Database &db)
{
    using namespace schema;
    createNotes(db, false);
    createClients(db);
    createExpenses(db);
    createPayments(db);
    createChatMessages(db);
    createTeamMembers(db);
    createTaskAssignees(db);
    createLifeDays(db);
    createChatTables(db);
    createIncomeEntries(db);
    createWorkSessions(db);
    createActivitySpans(db);
    addColumnIfMissing(db, QStringLiteral("task_assignees"), QStringLiteral("amount"), QStringLiteral("TEXT"));
    addMemberColumns(db);
    createMoneyTables(db);
    createSyncTables(db, true);
    createMoneyMirrors(db);
    createIndexes(db);
    createWorkTimeIndex(db);
}

void createSyncTriggers(Database &db, const QString &table)
{
    struct Kind { const char *suffix; const char *event; const char *ref; int deleted; };
    static const Kind kinds[] = {
        {"sync_ins", "INSERT", "NEW", 0},
        {"sync_upd", "UPDATE", "NEW", 0},
        {"sync_del", "DELETE", "OLD", 1},
    };
    for (const Kind &k : kinds) {
        db.execute(QStringLiteral(
                       "CREATE TRIGGER IF NOT EXISTS trg_%1_%2 AFTER %3 ON %1 "
                       "WHEN (SELECT v FROM sync_ctl WHERE k = 'suppress') IS NOT 1 "
                       "BEGIN "
                       "INSERT INTO sync_state (tableName, recordId, version, dirty, deleted, updatedAt) "
                       "VALUES ('%1', %4.id, 1, 1, %5, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')) "
                       "ON CONFLICT(tableName, recordId) DO UPDATE SET version = version + 1, dirty = 1, "
                       "deleted = %5, updatedAt = excluded.updatedAt; "
                       "END")
                       .arg(table, QLatin1String(k.suffix), QLatin1String(k.event), QLatin1String(k.ref))
                       .arg(k.deleted));
    }
}

void backfillSyncState(Database &db, const QStringList &tables)
{
    for (const QString &t : tables) {
        db.execute(QStringLiteral(
                       "INSERT INTO sync_state (tableName, recordId, version, dirty, deleted, updatedAt) "
                       "SELECT '%1', t.id, 1, 1, 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now') FROM %1 t "
                       "WHERE NOT EXISTS (SELECT 1 FROM sync_state s WHERE s.tableName = '%1' AND s.recordId = t.id)")
                       .arg(t));
    }
}

void addColumnIfMissing(Database &db, const QString &table, const QString &column, const QString &type)
{
    try {
        db.execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + column + QLatin1Char(' ') + type);
    } catch (const DbError &e) {
        // Files reach each step by different roads: the column may already be
        // there, or the table may come later. Nothing else is harmless.
        const QString msg = e.detail();
        if (e.primaryCode() == SQLITE_ERROR
            && (msg.contains(QLatin1String("duplicate column name")) || msg.contains(QLatin1String("no such table"))))
            return;
        throw;
    }
}

bool tableExists(Database &db, const QString &table)
{
    return !db.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).isEmpty();
}

namespace {

QMap<QString, QStringList> &ownedSchemas()
{
    static QMap<QString, QStringList> owned;
    return owned;
}

QMap<QString, QString> &ownedBounds()
{
    static QMap<QString, QString> bounds;
    return bounds;
}

QString columnsOf(Database &db, const QString &table)
{
    QStringList cols;
    // Names come from the file itself, so they are bound, never spliced.
    for (const Row &c : db.rawQuery(QStringLiteral("SELECT name, type, \"notnull\" AS nn, dflt_value, pk FROM pragma_table_info(?)"), {table})) {
        cols << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(c.value(QStringLiteral("name")).toString(), c.value(QStringLiteral("type")).toString())
                    .arg(c.value(QStringLiteral("nn")).toInt())
                    .arg(c.value(QStringLiteral("dflt_value")).toString())
                    .arg(c.value(QStringLiteral("pk")).toInt());
    }
    cols.sort();
    return cols.join(QStringLiteral(", "));
}

QString indexOf(Database &db, const QString &index, const QString &table)
{
    QStringList cols;
    for (const Row &c : db.rawQuery(QStringLiteral("SELECT name, \"desc\" AS d, coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"), {index})) {
        const QVariant name = c.value(QStringLiteral("name"));
        cols << (name.isNull() ? QStringLiteral("<выражение>") : name.toString()) + (c.value(QStringLiteral("d")).toInt() ? QStringLiteral(" desc") : QString())
                + QLatin1Char(' ') + c.value(QStringLiteral("coll")).toString();
    }
    QString sig = table + QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (const Row &i : db.rawQuery(QStringLiteral("SELECT \"unique\" AS u, partial FROM pragma_index_list(?) WHERE name = ?"), {table, index})) {
        if (i.value(QStringLiteral("u")).toInt())
            sig += QStringLiteral(" unique");
        if (i.value(QStringLiteral("partial")).toInt())
            sig += QStringLiteral(" partial");
    }
    return sig;
}

// A statement as it acts: older files may hold the same one laid out otherwise.
QString statementOf(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (const QChar ch : sql) {
        if (!ch.isSpace())
            out += ch.toLower();
    }
    return out;
}

} // namespace

bool registerOwnedSchema(const QString &table, const QStringList &statements, const QString &restoreBound)
{
    ownedSchemas().insert(table, statements);
    if (!restoreBound.isEmpty())
        ownedBounds().insert(table, restoreBound);
    return true;
}

int boundOwnedTables(Database &db)
{
    int dropped = 0;
    for (auto it = ownedBounds().constBegin(); it != ownedBounds().constEnd(); ++it) {
        if (tableExists(db, it.key()))
            dropped += db.rawDelete(it.value());
    }
    return dropped;
}

SchemaShape readSchemaShape(Database &db)
{
    SchemaShape shape;
    const Rows objects = db.rawQuery(QStringLiteral(
        "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_autoindex\\_%' ESCAPE '\\'"));
    for (const Row &o : objects) {
        const QString type = o.value(QStringLiteral("type")).toString();
        const QString name = o.value(QStringLiteral("name")).toString();
        const QString table = o.value(QStringLiteral("tbl_name")).toString();
        QString signature;
        try {
            if (type == QLatin1String("table"))
                signature = columnsOf(db, name);
            else if (type == QLatin1String("index"))
                signature = indexOf(db, name, table);
            else
                signature = table + QLatin1Char(' ') + statementOf(o.value(QStringLiteral("sql")).toString());
        } catch (const DbError &e) {
            if (e.primaryCode() == SQLITE_CORRUPT)
                throw;
            signature = QStringLiteral("(не читается)"); // e.g. a virtual table of a module we lack
        }
        shape.insert(type + QLatin1Char(' ') + name, signature);
    }
    return shape;
}

QStringList schemaDifferences(Database &candidate)
{
    auto fresh = SqliteConnection::open(QStringLiteral(":memory:"));
    createSchema(*fresh);
    const SchemaShape core = readSchemaShape(*fresh);
    for (const QStringList &statements : std::as_const(ownedSchemas())) {
        for (const QString &sql : statements)
            fresh->execute(sql);
    }
    const SchemaShape known = readSchemaShape(*fresh);
    fresh->close();

    const SchemaShape got = readSchemaShape(candidate);
    QStringList diffs;
    for (auto it = got.constBegin(); it != got.constEnd(); ++it) {
        const auto want = known.constFind(it.key());
        if (want == known.constEnd())
            diffs << QStringLiteral("лишнее: ") + it.key();
        else if (*want != it.value())
            diffs << QStringLiteral("другое: ") + it.key();
    }
    for (auto it = core.constBegin(); it != core.constEnd(); ++it) {
        if (!got.contains(it.key()))
            diffs << QStringLiteral("нет: ") + it.key();
    }
    return diffs;
}

} // namespace tarvolen
