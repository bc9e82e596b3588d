#pragma once

#include "data/schema.h"
#include "data/sqliteconnection.h"

#include <QMap>

namespace tarvolen::test {

// Builds a database file as an older version of the app left it. Which table
// and column existed at which version is written down here, independently of
// the upgrade code: a table is created at its step with the columns that no
// later step adds; sync capture exists from version 17 on.
class OldSchema
{
public:
    // Step at which each table first appears (notes predates every step).
    static const QMap<QString, int> &tableSince()
    {
        static const QMap<QString, int> m = {
            {QStringLiteral("notes"), 1},          {QStringLiteral("clients"), 3},
            {QStringLiteral("expenses"), 5},       {QStringLiteral("chat_messages"), 6},
            {QStringLiteral("team_members"), 9},   {QStringLiteral("task_assignees"), 9},
            {QStringLiteral("life_days"), 16},     {QStringLiteral("chats"), 18},
            {QStringLiteral("chat_participants"), 18}, {QStringLiteral("messages"), 18},
            {QStringLiteral("income_entries"), 19}, {QStringLiteral("work_sessions"), 24},
            {QStringLiteral("payments"), 27},      {QStringLiteral("activity_spans"), 30},
            {QStringLiteral("order_money"), 32},   {QStringLiteral("member_rates"), 32},
            {QStringLiteral("assignee_pay"), 32},
        };
        return m;
    }

    // "table.column" -> the step that adds it.
    static const QMap<QString, int> &columnSince()
    {
        static const QMap<QString, int> m = {
            {QStringLiteral("notes.clientId"), 4}, {QStringLiteral("notes.clientName"), 4},
            {QStringLiteral("notes.amount"), 4}, {QStringLiteral("notes.orderDetails"), 4},
            {QStringLiteral("notes.contact"), 4}, {QStringLiteral("notes.status"), 7},
            {QStringLiteral("notes.source"), 8}, {QStringLiteral("notes.location"), 9},
            {QStringLiteral("notes.links"), 9}, {QStringLiteral("notes.checklist"), 9},
            {QStringLiteral("notes.deletedAt"), 11}, {QStringLiteral("clients.deletedAt"), 11},
            {QStringLiteral("chat_messages.kind"), 12}, {QStringLiteral("chat_messages.payload"), 12},
            {QStringLiteral("task_assignees.role"), 13}, {QStringLiteral("notes.deadline"), 14},
            {QStringLiteral("clients.dossier"), 15}, {QStringLiteral("task_assignees.amount"), 19},
            {QStringLiteral("notes.fee"), 20}, {QStringLiteral("notes.contactName"), 21},
            {QStringLiteral("notes.taxPercent"), 22}, {QStringLiteral("expenses.payer"), 23},
            {QStringLiteral("work_sessions.stageTitle"), 25}, {QStringLiteral("work_sessions.memberName"), 25},
            {QStringLiteral("team_members.kind"), 28}, {QStringLiteral("team_members.rateKind"), 28},
            {QStringLiteral("team_members.rateAmount"), 28}, {QStringLiteral("team_members.rateBase"), 28},
            {QStringLiteral("team_members.archivedAt"), 28}, {QStringLiteral("expenses.memberId"), 28},
            {QStringLiteral("work_sessions.memberId"), 28},
        };
        return m;
    }

    // Column definitions of the current schema, read from a fresh file, so
    // the types match what the app writes.
    static QMap<QString, QList<Row>> currentColumns(const QString &scratchPath)
    {
        QMap<QString, QList<Row>> out;
        auto db = SqliteConnection::open(scratchPath);
        db->transaction([](Database &d) { createSchema(d); });
        for (const QString &t : tableSince().keys())
            out.insert(t, db->rawQuery(QStringLiteral("PRAGMA table_info(") + t + QLatin1Char(')')));
        return out;
    }

    static bool autoIncrement(const QString &table)
    {
        static const QStringList plain = {QStringLiteral("payments"), QStringLiteral("chats"),
                                          QStringLiteral("chat_participants"), QStringLiteral("messages"),
                                          QStringLiteral("life_days"), QStringLiteral("order_money"),
                                          QStringLiteral("member_rates"), QStringLiteral("assignee_pay")};
        return !plain.contains(table);
    }

    static void build(const QString &path, int version, const QString &scratchPath)
    {
        const auto current = currentColumns(scratchPath);
        auto db = SqliteConnection::open(path);
        db->transaction([&](Database &d) {
            for (auto it = tableSince().constBegin(); it != tableSince().constEnd(); ++it) {
                if (it.value() > version)
                    continue;
                QStringList defs;
                for (const Row &c : current.value(it.key())) {
                    const QString name = c.value(QStringLiteral("name")).toString();
                    if (columnSince().value(it.key() + QLatin1Char('.') + name, 0) > version)
                        continue;
                    QString def = name + QLatin1Char(' ') + c.value(QStringLiteral("type")).toString();
                    if (c.value(QStringLiteral("pk")).toInt() == 1)
                        def += autoIncrement(it.key()) ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
                    if (c.value(QStringLiteral("notnull")).toInt() == 1)
                        def += QStringLiteral(" NOT NULL");
                    if (!c.value(QStringLiteral("dflt_value")).isNull())
                        def += QStringLiteral(" DEFAULT ") + c.value(QStringLiteral("dflt_value")).toString();
                    defs << def;
                }
                d.execute(QStringLiteral("CREATE TABLE ") + it.key() + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'));
            }
            if (version >= 10)
                schema::createIndexes(d);
            if (version >= 17) {
                schema::createSyncTables(d, false);
                for (const QString &t : syncedTables()) {
                    const int since = tableSince().value(t);
                    // work_sessions gets its triggers with the re-keying step.
                    const int capturedFrom = t == QLatin1String("work_sessions") ? 26 : qMax(since, 17);
                    if (capturedFrom <= version)
                        createSyncTriggers(d, t);
                }
            }
            if (version >= 18)
                d.execute(QStringLiteral("CREATE INDEX idx_messages_chat ON messages(chatId, createdAt); "
                                         "CREATE INDEX idx_chats_last ON chats(lastMessageAt); "
                                         "CREATE INDEX idx_chat_parts ON chat_participants(chatId)"));
            if (version >= 24)
                d.execute(QStringLiteral("CREATE INDEX idx_work_sessions_taskId ON work_sessions(taskId)"));
            if (version >= 27)
                d.execute(QStringLiteral("CREATE INDEX idx_payments_task ON payments(taskId)"));
            if (version >= 30)
                d.execute(QStringLiteral("CREATE INDEX idx_activity_started ON activity_spans(startedAt); "
                                         "CREATE INDEX idx_activity_task ON activity_spans(taskId)"));
            if (version >= 31)
                d.execute(QStringLiteral("CREATE INDEX idx_work_sessions_time ON work_sessions(taskId, endedAt, stageTitle, seconds)"));
            static_cast<SqliteConnection &>(d).setUserVersion(version);
        });
    }
};

} // namespace tarvolen::test
