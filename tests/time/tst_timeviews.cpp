// The focus page, the pomodoro page and its order sheet, over a private
// profile, a real database file and a clock the tests move by hand.
#include "../common/testenv.h"

#include "data/databaseservice.h"
#include "platform/appenv.h"
#include "platform/exithooks.h"
#include "platform/lifecycle.h"
#include "time/pomodoro.h"
#include "ui/motion.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TimePlugin)

using namespace tarvolen;

class TimeTestHelper : public QObject
{
    Q_OBJECT
public:
    FakeClock *clock = nullptr;

    Q_INVOKABLE void reset()
    {
        PomodoroService::instance().resetForTest();
        ExitHooks::instance().resetForTest();
        clock->set(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        test::await(DatabaseService::instance().getDatabase())->rawDelete(QStringLiteral("DELETE FROM notes"));
    }
    Q_INVOKABLE void advanceSeconds(int s) { clock->advanceMs(qint64(s) * 1000); }
    Q_INVOKABLE void tick() { test::await(PomodoroService::instance().pomodoroTick()); }
    Q_INVOKABLE void hide() { Lifecycle::instance().report(Lifecycle::Hidden); }
    Q_INVOKABLE void resume() { Lifecycle::instance().report(Lifecycle::Resumed); }
    Q_INVOKABLE void seedOrder(qint64 id, const QString &title)
    {
        test::await(DatabaseService::instance().getDatabase())
            ->insert(QStringLiteral("notes"), {{QStringLiteral("id"), id},
                                               {QStringLiteral("type"), QStringLiteral("задача")},
                                               {QStringLiteral("title"), title},
                                               {QStringLiteral("body"), QString("")},
                                               {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:00:00.000")}});
    }
    // Work phases run to their end, each followed by its break.
    Q_INVOKABLE void completeWorkPhases(int n)
    {
        PomodoroService &p = PomodoroService::instance();
        for (int i = 0; i < n; ++i) {
            p.startPomodoro(PomodoroPhase::Work);
            advanceSeconds(p.config().workMinutes * 60);
            tick();
        }
    }
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env = std::make_unique<test::TestEnv>();
        m_helper.clock = new FakeClock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        Clock::setInstance(m_helper.clock);
        Motion::instance().setDisabledForTest(true);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonInstance("TimeTest", 1, 0, "Helper", &m_helper);
    }
    void cleanupTestCase() { m_env.reset(); }

private:
    std::unique_ptr<test::TestEnv> m_env;
    TimeTestHelper m_helper;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_timeviews, Setup)
#include "tst_timeviews.moc"
