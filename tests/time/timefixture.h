#pragma once

#include "../common/testenv.h"
#include "platform/isotime.h"
#include "time/worksessions.h"

namespace tarvolen::test {

// Saturday 14 March 2026, 12:00 local.
inline const QDateTime kNoon(QDate(2026, 3, 14), QTime(12, 0));

// A private profile, the fake clock at noon and an open database.
struct TimeFixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock(kNoon);
    std::shared_ptr<Database> db;
    TimeFixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        db = openDb();
    }
    ~TimeFixture()
    {
        db.reset();
        Clock::setInstance(nullptr);
    }

    void addOrder(qint64 id, const QString &title, const QVariant &amount = {}, const QVariant &fee = {},
                  const QString &status = QStringLiteral("В работе"), const QVariant &deletedAt = {})
    {
        db->insert(QStringLiteral("notes"), Row{{"id", id},
                                                {"type", QStringLiteral("задача")},
                                                {"title", title},
                                                {"body", QString()},
                                                {"amount", amount},
                                                {"fee", fee},
                                                {"status", status},
                                                {"deletedAt", deletedAt},
                                                {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
    }
    // A row as sync or an older version could leave it; values go in as given.
    qint64 addRow(qint64 id, const QVariant &taskId, const QVariant &startedAt, const QVariant &endedAt,
                  const QVariant &seconds, const QVariant &note = {}, const QVariant &stageTitle = {})
    {
        db->rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, stageTitle, startedAt, endedAt, seconds, note, "
                                     "createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, '2026-03-01T00:00:00.000')"),
                      {id, taskId, stageTitle, startedAt, endedAt, seconds, note});
        return id;
    }
    Row row(qint64 id)
    {
        const Rows rows = db->rawQuery(QStringLiteral("SELECT * FROM work_sessions WHERE id = ?"), {id});
        return rows.isEmpty() ? Row() : rows.first();
    }
    Rows runningRows()
    {
        return db->rawQuery(QStringLiteral("SELECT * FROM work_sessions WHERE endedAt IS NULL ORDER BY startedAt"));
    }
    int count() { return db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM work_sessions")).first().value("c").toInt(); }
};

inline QString iso(const QDateTime &t) { return toIsoLocal(t); }
inline QString at(int h, int m, int s = 0, int day = 14) { return iso(QDateTime(QDate(2026, 3, day), QTime(h, m, s))); }

} // namespace tarvolen::test
