#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "data/datachange.h"
#include "platform/appenv.h"
#include "team/teamservice.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TeamPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)

using namespace tarvolen;

// Rows for the views, written as sync could leave them; each write announces itself.
class TeamViewFixture : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void reset()
    {
        auto db = test::openDb();
        for (const char *t : {"team_members", "task_assignees", "expenses", "work_sessions", "notes"})
            db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        TeamService::instance().resetForTest();
        notifyDataChanged();
    }
    Q_INVOKABLE void addMember(int id, const QString &name, const QString &kind, bool archived)
    {
        test::openDb()->insert(QStringLiteral("team_members"),
                               Row{{"id", id}, {"name", name}, {"kind", kind}, {"createdAt", "2026-01-01T10:00:00.000"},
                                   {"archivedAt", archived ? QVariant("2026-02-01T10:00:00.000") : QVariant()}});
        notifyDataChanged();
    }
    Q_INVOKABLE void addOrder(int id, const QString &title, const QString &status)
    {
        test::openDb()->insert(QStringLiteral("notes"), Row{{"id", id}, {"type", "задача"}, {"title", title}, {"body", ""}, {"status", status},
                                                           {"createdAt", "2026-01-02T10:00:00.000"}});
        notifyDataChanged();
    }
    Q_INVOKABLE void addSlot(int id, int taskId, int memberId, const QString &name, const QString &role, const QString &amount)
    {
        test::openDb()->rawInsert(QStringLiteral("INSERT INTO task_assignees (id, taskId, memberId, memberName, role, note, amount, createdAt) "
                                                 "VALUES (?, ?, ?, ?, ?, '', ?, '2026-03-01T10:00:00.000')"),
                                  {id, taskId, memberId, name, role, amount.isEmpty() ? QVariant() : QVariant(amount)});
        notifyDataChanged();
    }
    // A studio's year: `count` delivered orders, each with one slot of the member.
    Q_INVOKABLE void addDeliveredPositions(int memberId, int count)
    {
        auto db = test::openDb();
        db->transaction([&](Database &txn) {
            for (int i = 0; i < count; ++i) {
                const int order = 1000 + i;
                txn.insert(QStringLiteral("notes"), Row{{"id", order}, {"type", "задача"}, {"title", QStringLiteral("Заказ %1").arg(i)}, {"body", ""},
                                                        {"status", "Завершено"}, {"createdAt", "2026-01-02T10:00:00.000"}});
                txn.rawInsert(QStringLiteral("INSERT INTO task_assignees (id, taskId, memberId, memberName, role, note, amount, createdAt) "
                                             "VALUES (?, ?, ?, 'Аня', 'монтажёр', '', '1000', '2026-03-01T10:00:00.000')"),
                              {order, order, memberId});
            }
        });
        notifyDataChanged();
    }
    Q_INVOKABLE int expenseCount() { return test::openDb()->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM expenses")).first().value("c").toInt(); }
    Q_INVOKABLE void setRole(const QString &role, const QString &workspace)
    {
        TeamService::State st;
        st.teamId = QStringLiteral("t1");
        st.teamRole = role;
        st.activeWorkspace = workspace;
        TeamService::instance().setState(st);
    }
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        Motion::instance().setDisabledForTest(true);
        (void)test::openDb();
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
    TeamViewFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_teamviews, Setup)
#include "tst_teamviews.moc"
