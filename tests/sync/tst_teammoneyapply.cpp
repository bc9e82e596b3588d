// A team's rows as they arrive from the server, stamped with their author's
// role: each device applies the same money rule, whoever sent the row.
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/databaseservice.h"
#include "orders/financeright.h"
#include "sync/payloadcipher.h"
#include "sync/syncengine.h"
#include "team/teamservice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
const QString kTeam = QStringLiteral("5d2c1a3e-0000-4000-8000-00000000beef");
const QString kCreated = QStringLiteral("2026-03-01T09:00:00.000");
}

class TestTeamMoneyApply : public QObject
{
    Q_OBJECT

    std::optional<TestEnv> env;
    std::shared_ptr<Database> db;
    QString teamKey;

    QVariantMap teamRow(const QString &table, qint64 id, const QVariantMap &values, const QString &role, bool deleted = false) const
    {
        QVariantMap row{{QStringLiteral("user_id"), QStringLiteral("6f1c1a3e-0000-4000-8000-000000000002")},
                        {QStringLiteral("team_id"), kTeam},
                        {QStringLiteral("table_name"), table},
                        {QStringLiteral("record_id"), id},
                        {QStringLiteral("version"), 5},
                        {QStringLiteral("device_id"), QStringLiteral("other-device")},
                        {QStringLiteral("deleted"), deleted},
                        {QStringLiteral("encrypted_payload"),
                         deleted ? QVariant() : QVariant(PayloadCipher::instance().encryptPayload(
                                                    QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Compact)),
                                                    teamKey))},
                        {QStringLiteral("updated_at"), QStringLiteral("2026-03-14T09:00:00.000000+00:00")}};
        // A row stored before the server stamped authors carries none.
        if (role != QLatin1String("unstamped"))
            row.insert(QStringLiteral("author_role"), role);
        return row;
    }
    QString value(const QString &table, qint64 id, const QString &column)
    {
        const Rows r = db->query(table, {column}, QStringLiteral("id = ?"), {id});
        return r.isEmpty() ? QStringLiteral("-") : r.first().value(column).toString();
    }

private Q_SLOTS:
    void initTestCase() { financeRightCheck() = [] { return TeamService::instance().canEditFinances(); }; }
    void cleanupTestCase() { grantOwnWorkspaceFinanceRight(); }

    void init()
    {
        env.emplace();
        db = openDb();
        SyncEngine::instance().resetForTest();
        teamKey = PayloadCipher::randomKeyBase64();
        TeamService::State s;
        s.teamId = kTeam;
        s.teamRole = QStringLiteral("owner");
        s.teamKey = teamKey;
        s.activeWorkspace = QStringLiteral("team");
        TeamService::instance().setState(s);
        // The order's money as the owner set it, with its money record.
        db->insert(QStringLiteral("notes"), {{"id", 10}, {"type", "задача"}, {"title", "Свадьба"}, {"body", ""}, {"amount", "50000"},
                                             {"fee", "40000"}, {"createdAt", kCreated}});
        db->insert(QStringLiteral("team_members"), {{"id", 5}, {"name", "Дима"}, {"rateKind", "shift"}, {"rateAmount", "2000"}, {"createdAt", kCreated}});
        db->insert(QStringLiteral("task_assignees"), {{"id", 100}, {"taskId", 10}, {"memberId", 5}, {"memberName", "Дима"}, {"amount", "3000"},
                                                      {"createdAt", kCreated}});
        db->execute(QStringLiteral("DELETE FROM sync_state"));
    }
    void cleanup()
    {
        db.reset();
        SyncEngine::instance().resetForTest();
        TeamService::instance().resetForTest();
        env.reset();
    }

    void theMoneyFollowsTheAuthorsRight_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("companion"); // the order's money record is here
        QTest::addColumn<QString>("device"); // the role of this device's user
        QTest::addColumn<QString>("expected");
        for (const char *dev : {"owner", "editor"})
        for (const char *r : {"owner", "admin", "editor", "viewer", "client", "unstamped"}) {
            const QString role = QString::fromLatin1(r);
            const bool right = role == QLatin1String("owner") || role == QLatin1String("admin") || role == QLatin1String("unstamped");
            const bool stampedRight = right && role != QLatin1String("unstamped");
            const bool deviceRight = QLatin1String(dev) == QLatin1String("owner");
            const auto add = [&](const char *what, bool companion, const QString &expected) {
                QTest::addRow("%s / %s%s / on %s's device", what, r, companion ? "" : " / no money record", dev)
                    << QString::fromLatin1(what) << role << companion << QString::fromLatin1(dev) << expected;
            };
            add("payment", true, right ? QStringLiteral("9000.0") : QStringLiteral("-"));
            add("order money record", true, right ? QStringLiteral("1/40000") : QStringLiteral("50000/40000"));
            // The title is every member's; the sums come from the money record, except
            // where an owner's or admin's older build sent others: a device with the
            // right takes them up and sends them as the money record.
            add("order row", true, stampedRight && deviceRight ? QStringLiteral("Новое 1/2") : QStringLiteral("Новое 50000/40000"));
            // An older team's order without a money record: the row's sums, from an author with the right.
            add("order row", false, right ? QStringLiteral("Новое 1/2") : QStringLiteral("Новое 50000/40000"));
            add("new order row", false, right ? QStringLiteral("Новый 7/") : QStringLiteral("Новый /"));
            add("order erased", true, right ? QStringLiteral("-") : QStringLiteral("Свадьба"));
            add("order erased", false, QStringLiteral("-"));
            add("pay row", true, stampedRight && deviceRight ? QStringLiteral("Бригадир 1") : QStringLiteral("Бригадир 3000"));
            add("pay record", true, right ? QStringLiteral("1") : QStringLiteral("3000"));
            add("rate record", true, right ? QStringLiteral("1") : QStringLiteral("2000"));
            add("person row", false, right ? QStringLiteral("Дмитрий 1") : QStringLiteral("Дмитрий 2000"));
        }
    }
    void theMoneyFollowsTheAuthorsRight()
    {
        QFETCH(QString, what);
        QFETCH(QString, role);
        QFETCH(bool, companion);
        QFETCH(QString, device);
        QFETCH(QString, expected);
        TeamService::State st = TeamService::instance().state();
        st.teamRole = device;
        TeamService::instance().setState(st);
        if (!companion)
            for (const char *t : {"order_money", "member_rates", "assignee_pay"})
                db->execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        db->execute(QStringLiteral("DELETE FROM sync_state"));
        SyncEngine &e = SyncEngine::instance();
        QString got;
        if (what == QLatin1String("payment")) {
            await(e.applyRemoteRecord(teamRow(QStringLiteral("payments"), 300,
                                              {{"id", 300}, {"taskId", 10}, {"amount", "9000.0"}, {"kind", "payment"}, {"createdAt", kCreated}}, role)));
            got = value(QStringLiteral("payments"), 300, QStringLiteral("amount"));
        } else if (what == QLatin1String("order money record")) {
            await(e.applyRemoteRecord(teamRow(QStringLiteral("order_money"), 10, {{"id", 10}, {"amount", "1"}, {"fee", "40000"}}, role)));
            got = value(QStringLiteral("notes"), 10, QStringLiteral("amount")) + u'/' + value(QStringLiteral("notes"), 10, QStringLiteral("fee"));
        } else if (what == QLatin1String("order row") || what == QLatin1String("new order row")) {
            const bool fresh = what == QLatin1String("new order row");
            const qint64 id = fresh ? 20 : 10;
            await(e.applyRemoteRecord(teamRow(QStringLiteral("notes"), id,
                                              {{"id", id}, {"type", "задача"}, {"title", fresh ? "Новый" : "Новое"}, {"body", ""},
                                               {"amount", fresh ? "7" : "1"}, {"fee", fresh ? QVariant() : QVariant("2")}, {"createdAt", kCreated}},
                                              role)));
            got = value(QStringLiteral("notes"), id, QStringLiteral("title")) + u' ' + value(QStringLiteral("notes"), id, QStringLiteral("amount"))
                  + u'/' + value(QStringLiteral("notes"), id, QStringLiteral("fee"));
        } else if (what == QLatin1String("order erased")) {
            await(e.applyRemoteRecord(teamRow(QStringLiteral("notes"), 10, {}, role, true)));
            got = value(QStringLiteral("notes"), 10, QStringLiteral("title"));
        } else if (what == QLatin1String("pay row")) {
            await(e.applyRemoteRecord(teamRow(QStringLiteral("task_assignees"), 100,
                                              {{"id", 100}, {"taskId", 10}, {"memberId", 5}, {"memberName", "Дима"}, {"role", "Бригадир"},
                                               {"amount", "1"}, {"createdAt", kCreated}},
                                              role)));
            got = value(QStringLiteral("task_assignees"), 100, QStringLiteral("role")) + u' ' + value(QStringLiteral("task_assignees"), 100, QStringLiteral("amount"));
        } else if (what == QLatin1String("pay record")) {
            await(e.applyRemoteRecord(teamRow(QStringLiteral("assignee_pay"), 100, {{"id", 100}, {"amount", "1"}}, role)));
            got = value(QStringLiteral("task_assignees"), 100, QStringLiteral("amount"));
        } else if (what == QLatin1String("rate record")) {
            await(e.applyRemoteRecord(teamRow(QStringLiteral("member_rates"), 5, {{"id", 5}, {"rateKind", "shift"}, {"rateAmount", "1"}}, role)));
            got = value(QStringLiteral("team_members"), 5, QStringLiteral("rateAmount"));
        } else if (what == QLatin1String("person row")) {
            await(e.applyRemoteRecord(teamRow(QStringLiteral("team_members"), 5,
                                              {{"id", 5}, {"name", "Дмитрий"}, {"rateKind", "shift"}, {"rateAmount", "1"}, {"createdAt", kCreated}}, role)));
            got = value(QStringLiteral("team_members"), 5, QStringLiteral("name")) + u' ' + value(QStringLiteral("team_members"), 5, QStringLiteral("rateAmount"));
        }
        QCOMPARE(got, expected);
        // Nothing applied from the server is queued to go back, but sums taken up from an older build.
        Rows queued;
        if (what == QLatin1String("order row") && companion && expected == QStringLiteral("Новое 1/2"))
            queued << Row{{"tableName", "order_money"}};
        if (what == QLatin1String("pay row") && expected == QStringLiteral("Бригадир 1"))
            queued << Row{{"tableName", "assignee_pay"}};
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT tableName FROM sync_state WHERE dirty = 1")), queued);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTeamMoneyApply)
#include "tst_teammoneyapply.moc"
