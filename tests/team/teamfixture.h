#pragma once

#include "../common/testenv.h"
#include "platform/isotime.h"
#include "team/teamrows.h"

namespace tarvolen::test {

// Saturday 14 March 2026, 12:00 local.
inline const QDateTime kTeamNoon(QDate(2026, 3, 14), QTime(12, 0));

// A private profile, the fake clock at noon and an open database, with
// writers that put rows in as given (synced rows can hold anything).
struct TeamFixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock(kTeamNoon);
    std::shared_ptr<Database> db;
    TeamFixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        db = openDb();
    }
    ~TeamFixture()
    {
        db.reset();
        Clock::setInstance(nullptr);
    }

    qint64 addMember(qint64 id, const QString &name, const QVariant &kind = QStringLiteral("contractor"),
                     const QVariant &archivedAt = {})
    {
        db->insert(QStringLiteral("team_members"), Row{{"id", id},
                                                       {"name", name},
                                                       {"kind", kind},
                                                       {"archivedAt", archivedAt},
                                                       {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        return id;
    }
    qint64 addSlot(qint64 id, const QVariant &taskId, const QVariant &memberId, const QVariant &memberName,
                   const QVariant &role = QString(), const QVariant &amount = {}, const QVariant &note = QString())
    {
        db->rawInsert(QStringLiteral("INSERT INTO task_assignees (id, taskId, memberId, memberName, role, note, amount, "
                                     "createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, '2026-03-01T09:00:00.000')"),
                      {id, taskId, memberId, memberName, role, note, amount});
        return id;
    }
    qint64 addOrder(qint64 id, const QString &title, const QString &status = QStringLiteral("В работе"),
                    const QVariant &deadline = {}, const QVariant &checklist = {}, const QVariant &deletedAt = {},
                    const QVariant &amount = {}, const QVariant &fee = {})
    {
        db->insert(QStringLiteral("notes"), Row{{"id", id},
                                                {"type", QStringLiteral("задача")},
                                                {"title", title},
                                                {"body", QString()},
                                                {"status", status},
                                                {"deadline", deadline},
                                                {"checklist", checklist},
                                                {"deletedAt", deletedAt},
                                                {"amount", amount},
                                                {"fee", fee},
                                                {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        return id;
    }
    qint64 addExpense(qint64 id, const QVariant &taskId, const QVariant &memberId, const QVariant &amount,
                      const QVariant &payer = QString(), const QString &createdAt = QStringLiteral("2026-03-05T10:00:00.000"),
                      const QString &category = QStringLiteral("Подряд"))
    {
        db->rawInsert(QStringLiteral("INSERT INTO expenses (id, taskId, memberId, amount, payer, category, title, createdAt) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 'Выплата', ?)"),
                      {id, taskId, memberId, amount, payer, category, createdAt});
        return id;
    }
    qint64 addSession(qint64 id, const QVariant &memberId, const QVariant &seconds, const QString &startedAt,
                      qint64 taskId = 1)
    {
        db->rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, memberId, startedAt, endedAt, seconds, createdAt) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {id, taskId, memberId, startedAt, startedAt, seconds, startedAt});
        return id;
    }
    Rows slotsOf(qint64 taskId)
    {
        return db->rawQuery(QStringLiteral("SELECT * FROM task_assignees WHERE taskId = ? ORDER BY id"), {taskId});
    }
    int count(const QString &table)
    {
        return db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM ") + table).first().value("c").toInt();
    }
};

} // namespace tarvolen::test
