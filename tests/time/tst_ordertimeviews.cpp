#include "../common/testenv.h"
#include "platform/appenv.h"
#include "platform/isotime.h"
#include "time/serialqueue.h"
#include "time/worksessions.h"
#include "ui/motion.h"
#include "ui/overlayhost.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TimePlugin)

using namespace tarvolen;

// The rows the section reads, written and read for the views under test.
class TimeFixture : public QObject
{
    Q_OBJECT
public:
    FakeClock *clock = nullptr;

    // A fresh order with two stages and no sessions; answers its row.
    Q_INVOKABLE QVariantMap freshOrder(const QString &fee)
    {
        auto db = test::openDb();
        db->execute(QStringLiteral("DELETE FROM work_sessions"));
        Prefs::instance().remove(kRunningSessionIdKey);
        const qint64 id = ++m_lastId;
        const Row order{{"id", id},
                        {"type", QStringLiteral("задача")},
                        {"title", QStringLiteral("Логотип")},
                        {"body", QString()},
                        {"fee", fee},
                        {"checklist", QStringLiteral(R"([{"text":"Эскизы"},{"text":"❗ Правки"}])")},
                        {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}};
        db->insert(QStringLiteral("notes"), order);
        return order;
    }
    Q_INVOKABLE void addSession(double orderId, int seconds, const QString &stage)
    {
        test::await(recordWorkSession(qint64(orderId), seconds, stage.isEmpty() ? QString() : stage));
    }
    Q_INVOKABLE int runningCount()
    {
        return test::openDb()->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM work_sessions WHERE endedAt IS NULL")).first().value("c").toInt();
    }
    Q_INVOKABLE QVariantMap lastRow()
    {
        const Rows rows = test::openDb()->rawQuery(QStringLiteral("SELECT * FROM work_sessions ORDER BY createdAt DESC, id DESC LIMIT 1"));
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }
    Q_INVOKABLE int sessionCount()
    {
        return test::openDb()->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM work_sessions")).first().value("c").toInt();
    }
    Q_INVOKABLE void advance(int ms) { clock->advanceMs(ms); }
    // Holds the timer's queue as a heartbeat close would, so a start waits.
    Q_INVOKABLE void holdQueue() { m_held = test::await(workTimerQueue().acquire()); }
    Q_INVOKABLE void releaseQueue() { m_held.release(); }
    Q_INVOKABLE QString snackText() const { return OverlayHost::instance().snackText(); }
    Q_INVOKABLE void undoSnack() { OverlayHost::instance().triggerSnackAction(); }

private:
    qint64 m_lastId = 100;
    SerialQueue::Ticket m_held;
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        m_fixture.clock = new FakeClock(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        Clock::setInstance(std::unique_ptr<Clock>(m_fixture.clock));
        Motion::instance().setDisabledForTest(true);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
    TimeFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_ordertimeviews, Setup)
#include "tst_ordertimeviews.moc"
