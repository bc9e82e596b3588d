// The focus page, the pomodoro page and its order sheet, over a private
// profile, a real database file and a clock the tests move by hand.
#include "../common/testenv.h"

#include "data/databaseservice.h"
#include "platform/appenv.h"
#include "platform/exithooks.h"
#include "platform/lifecycle.h"
#include "time/pomodoro.h"
#include "time/activitytracker.h"
#include "time/ui/pomodoropanelstate.h"
#include "platform/activewindow.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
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
    Q_PROPERTY(QVariantList tallCalls MEMBER m_tallCalls NOTIFY tallCallsChanged)
public:
    FakeClock *clock = nullptr;
    FakeActiveWindow window;
    QVariantList m_tallCalls;

    // The tracker on the fake window; the compact window's calls recorded.
    Q_INVOKABLE void resetTracker(bool available)
    {
        ActivityTracker &t = ActivityTracker::instance();
        t.resetForTest();
        window = FakeActiveWindow{};
        window.isAvailable = available;
        t.setActiveWindow(&window);
        Prefs::instance().remove(kTrackerEnabledKey);
        Prefs::instance().remove(kTrackerSecretsKey);
        test::await(DatabaseService::instance().getDatabase())->rawDelete(QStringLiteral("DELETE FROM activity_spans"));
        m_tallCalls.clear();
        Q_EMIT tallCallsChanged();
        PomodoroPanelState::windowHooks() = {[this](bool tall) { m_tallCalls.append(tall); Q_EMIT tallCallsChanged(); }, {}, {}};
    }
    Q_INVOKABLE void startTracker()
    {
        test::await(ActivityTracker::instance().setTrackerEnabled(true));
    }
    Q_INVOKABLE void look(const QString &app, const QString &title)
    {
        window.current = {true, app, title};
        ActivityTracker::instance().sampleTick();
    }
    // A span of today that started `minutesAgo` minutes before now.
    Q_INVOKABLE void seedSpan(const QString &app, int minutesAgo, int seconds)
    {
        const QDateTime start = clock->now().addSecs(-60LL * minutesAgo);
        test::await(DatabaseService::instance().getDatabase())
            ->insert(QStringLiteral("activity_spans"), {{QStringLiteral("startedAt"), toIsoLocal(start)},
                                                        {QStringLiteral("endedAt"), toIsoLocal(start.addSecs(seconds))},
                                                        {QStringLiteral("seconds"), seconds},
                                                        {QStringLiteral("app"), app},
                                                        {QStringLiteral("title"), QStringLiteral("t")},
                                                        {QStringLiteral("createdAt"), toIsoLocal(start)}});
    }
    Q_INVOKABLE int spanCount()
    {
        return int(test::await(DatabaseService::instance().getDatabase())->query(QStringLiteral("activity_spans")).size());
    }
    Q_INVOKABLE QStringList storedSecrets() { return ActivityTracker::loadTrackerSecrets(); }
    Q_INVOKABLE void breakOrders(bool broken)
    {
        test::await(DatabaseService::instance().getDatabase())
            ->execute(broken ? QStringLiteral("ALTER TABLE notes RENAME TO notes_away")
                             : QStringLiteral("ALTER TABLE notes_away RENAME TO notes"));
    }
    Q_INVOKABLE void setCompleted(int n) { completeWorkPhases(n); }

Q_SIGNALS:
    void tallCallsChanged();

public:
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
    // A finished session of `seconds` on the order, ending now; none at all when negative.
    Q_INVOKABLE void seedWorkSession(qint64 taskId, int seconds)
    {
        auto db = test::await(DatabaseService::instance().getDatabase());
        db->rawDelete(QStringLiteral("DELETE FROM work_sessions"));
        if (seconds < 0)
            return;
        const QDateTime end = clock->now();
        db->rawInsert(QStringLiteral("INSERT INTO work_sessions (taskId, startedAt, endedAt, seconds, createdAt) VALUES (?, ?, ?, ?, ?)"),
                      {taskId, toIsoLocal(end.addSecs(-seconds)), toIsoLocal(end), seconds, toIsoLocal(end)});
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
        Clock::setInstance(std::unique_ptr<Clock>(m_helper.clock));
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
