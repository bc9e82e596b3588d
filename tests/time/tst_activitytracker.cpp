// The activity tracker on a fake foreground window and the fake clock: how
// looks become spans, when spans are written, the exit flush, a failed write
// kept for the next one, and an erase that nothing written later undoes.
#include "../common/loglines.h"
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "data/databaseservice.h"
#include "platform/activewindow.h"
#include "platform/exithooks.h"
#include "platform/isotime.h"
#include "sync/remoteconfig.h"
#include "time/activitytracker.h"

#include <QFile>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
const QDateTime kStart(QDate(2026, 3, 14), QTime(10, 0));

struct Look
{
    int at; // seconds after kStart
    QString app;
    QString title;
    bool idle = false;
};

struct Expected
{
    int start;
    int end;
    QString app;
    QString title;
};

QList<ActivitySample> samplesOf(const QList<Look> &looks)
{
    QList<ActivitySample> out;
    for (const Look &l : looks)
        out.append({kStart.addSecs(l.at), l.app, l.title, l.idle});
    return out;
}

QList<ActivitySpan> spansOf(const QList<Expected> &expected)
{
    QList<ActivitySpan> out;
    for (const Expected &e : expected)
        out.append({kStart.addSecs(e.start), kStart.addSecs(e.end), e.app, e.title, std::nullopt});
    return out;
}

// Looks every `step` seconds from `from` to `to` inclusive at one window.
QList<Look> stretch(int from, int to, const QString &app, const QString &title, int step = 5)
{
    QList<Look> out;
    for (int t = from; t <= to; t += step)
        out.append({t, app, title});
    return out;
}

Rows storedSpans()
{
    return await(DatabaseService::instance().getDatabase())
        ->query(QStringLiteral("activity_spans"), {}, {}, {}, QStringLiteral("startedAt"));
}
} // namespace

Q_DECLARE_METATYPE(QList<Look>)
Q_DECLARE_METATYPE(QList<Expected>)

class TestActivityTracker : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    FakeClock *m_clock = nullptr;
    FakeActiveWindow m_window;
    ActivityTracker &t = ActivityTracker::instance();

    // The window shows `app`/`title` for `seconds`, looked at every 5 s from now on.
    void watch(const QString &app, const QString &title, int seconds)
    {
        m_window.current = {true, app, title};
        for (int s = 0; s < seconds; s += 5) {
            t.sampleTick();
            m_clock->advanceMs(5000);
        }
    }
    void start()
    {
        await(t.startTracker());
        QVERIFY(t.running());
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = new FakeClock(kStart);
        Clock::setInstance(std::unique_ptr<Clock>(m_clock));
        ExitHooks::instance().resetForTest();
        RemoteConfig::instance().resetForTest();
        t.resetForTest();
        m_window = FakeActiveWindow{};
        t.setActiveWindow(&m_window);
    }
    void cleanup()
    {
        t.resetForTest();
        m_env.reset();
    }

    void processName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows exe, upper case") << "C:\\Apps\\tool.EXE" << "tool";
        QTest::newRow("keeps the rest's case") << "C:\\Program Files\\Editor\\Code.EXE" << "Code";
        QTest::newRow("forward slashes, no extension") << "D:/bin/runner" << "runner";
        QTest::newRow("linux path") << "/usr/lib/firefox-esr/firefox-esr" << "firefox-esr";
        QTest::newRow("a bare name") << "telegram-desktop" << "telegram-desktop";
        QTest::newRow("blanks around") << "  /usr/bin/kate  " << "kate";
        QTest::newRow("unreadable") << "" << "";
        QTest::newRow("short last part") << "/opt/a.e" << "a.e";
        QTest::newRow("only .exe") << "C:\\x\\.exe" << "";
    }
    void processName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(processNameFromPath(path), name);
    }

    void exclusions_data()
    {
        QTest::addColumn<QStringList>("exclusions");
        QTest::addColumn<bool>("blanked");
        QTest::newRow("blanks and case") << QStringList{"  сбербанк "} << true;
        QTest::newRow("matches the app") << QStringList{"TELEGRAM"} << true;
        QTest::newRow("empty and blank match nothing") << QStringList{"", "   "} << false;
        QTest::newRow("no match") << QStringList{"почта"} << false;
        QTest::newRow("later entry matches") << QStringList{"почта", "онлайн"} << true;
    }
    void exclusions()
    {
        QFETCH(QStringList, exclusions);
        QFETCH(bool, blanked);
        const ActivitySample s{kStart, QStringLiteral("telegram-desktop"), QStringLiteral("СберБанк Онлайн"), false};
        const ActivitySample out = applyExclusions(s, exclusions);
        QCOMPARE(out.title.isEmpty(), blanked);
        QCOMPARE(out.app, s.app); // the time still counts for the program
        QCOMPARE(out.time, s.time);
    }

    void buildSpans_data()
    {
        QTest::addColumn<QList<Look>>("looks");
        QTest::addColumn<QList<Expected>>("spans");
        QTest::newRow("20 s is a span") << stretch(0, 20, "code", "a") << QList<Expected>{{0, 20, "code", "a"}};
        QTest::newRow("15 s is none") << stretch(0, 15, "code", "a") << QList<Expected>{};
        QTest::newRow("15 s gap joins")
            << (stretch(0, 10, "code", "a") + QList<Look>{{25, "code", "a"}}) << QList<Expected>{{0, 25, "code", "a"}};
        QTest::newRow("16 s gap splits (the machine slept)")
            << (stretch(0, 20, "code", "a") + stretch(36, 60, "code", "a"))
            << QList<Expected>{{0, 20, "code", "a"}, {36, 56, "code", "a"}};
        QTest::newRow("new title, same app")
            << (stretch(0, 20, "code", "a") + stretch(25, 45, "code", "b"))
            << QList<Expected>{{0, 20, "code", "a"}, {25, 45, "code", "b"}};
        QTest::newRow("blanked titles merge")
            << (stretch(0, 10, "bank", "") + stretch(15, 30, "bank", "")) << QList<Expected>{{0, 30, "bank", ""}};
        QTest::newRow("an idle look ends the stretch")
            << (stretch(0, 20, "code", "a") + QList<Look>{{25, "", "", true}} + stretch(30, 50, "code", "a"))
            << QList<Expected>{{0, 20, "code", "a"}, {30, 50, "code", "a"}};
        QTest::newRow("idle look is not the previous look")
            << (stretch(0, 15, "code", "a") + QList<Look>{{17, "", "", true}} + QList<Look>{{20, "code", "a"}})
            << QList<Expected>{};
        QTest::newRow("across midnight stays one")
            << stretch(14 * 3600 - 30, 14 * 3600 + 30, "code", "a")
            << QList<Expected>{{14 * 3600 - 30, 14 * 3600 + 30, "code", "a"}};
    }
    void buildSpans()
    {
        QFETCH(QList<Look>, looks);
        QFETCH(QList<Expected>, spans);
        QCOMPARE(SpanStats::buildSpans(samplesOf(looks)), spansOf(spans));
    }

    void fractionalGapCountsWholeSeconds()
    {
        QList<ActivitySample> s = samplesOf(stretch(0, 10, "code", "a"));
        s.append({kStart.addMSecs(25900), QStringLiteral("code"), QStringLiteral("a"), false}); // 15.9 s later
        QCOMPARE(SpanStats::buildSpans(s).size(), 1);
        QCOMPARE(SpanStats::spanSeconds(SpanStats::buildSpans(s).first()), 25);
    }

    void perApp()
    {
        const QList<ActivitySpan> spans = spansOf({{0, 30, "b", "x"}, {40, 140, "a", "y"}, {150, 200, "b", "z"}});
        QCOMPARE(SpanStats::totalSpanSeconds(spans), 180);
        const auto per = SpanStats::secondsPerApp(spans);
        QCOMPARE(per.size(), 2);
        QCOMPARE(per[0], qMakePair(QStringLiteral("a"), qint64(100)));
        QCOMPARE(per[1], qMakePair(QStringLiteral("b"), qint64(80)));
    }

    void idleThreshold_data()
    {
        QTest::addColumn<qint64>("idleSeconds");
        QTest::addColumn<bool>("idle");
        QTest::newRow("179 s") << qint64(179) << false;
        QTest::newRow("180 s") << qint64(180) << true;
    }
    void idleThreshold()
    {
        QFETCH(qint64, idleSeconds);
        QFETCH(bool, idle);
        m_window.idle = idleSeconds;
        t.sampleTick();
        QVERIFY(t.lastSample());
        QCOMPARE(t.lastSample()->idle, idle);
    }

    void noWindowIsAnIdleLook()
    {
        m_window.current = {false, {}, {}};
        t.sampleTick();
        QCOMPARE(t.lastSample()->idle, true);
        QVERIFY(t.lastSample()->app.isEmpty() && t.lastSample()->title.isEmpty());
    }

    void failedLookGivesNoSample()
    {
        m_window.failNext = true;
        t.sampleTick();
        QVERIFY(!t.lastSample());
        QVERIFY(t.samples().isEmpty());
    }

    void titlesAreCutAndPathsNamed()
    {
        m_window.current = {true, QStringLiteral("/usr/lib/firefox-esr/firefox-esr"), QString(5000, QLatin1Char('x'))};
        t.sampleTick();
        QCOMPARE(t.lastSample()->app, QStringLiteral("firefox-esr"));
        QCOMPARE(t.lastSample()->title.size(), ActiveWindow::kMaxTitle);
    }

    void remoteSwitch_data()
    {
        QTest::addColumn<QString>("cache");
        QTest::addColumn<bool>("runs");
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("blank") << R"({"feature.autotrack":"  "})" << true;
        QTest::newRow("ON with blanks") << R"({"feature.autotrack":" ON "})" << true;
        QTest::newRow("0") << R"({"feature.autotrack":"0"})" << false;
        QTest::newRow("off") << R"({"feature.autotrack":"off"})" << false;
    }
    void remoteSwitch()
    {
        QFETCH(QString, cache);
        QFETCH(bool, runs);
        if (!cache.isEmpty())
            Prefs::instance().setValue(kRemoteConfigCacheKey, cache);
        await(RemoteConfig::instance().loadCachedRemoteConfig());
        t.setFeatureSwitch([](const QString &k, bool d) { return RemoteConfig::instance().isFeatureEnabled(k, d); });
        await(t.setTrackerEnabled(true));
        QCOMPARE(t.running(), runs);
        QCOMPARE(countLogLines(QStringLiteral("автотрекер выключен рубильником")), runs ? 0 : 1);
        QVERIFY(ActivityTracker::trackerEnabledPref()); // the user's choice stays stored
    }

    void unavailableSessionTakesNoLooks()
    {
        m_window.isAvailable = false;
        await(t.setTrackerEnabled(true));
        QVERIFY(!t.running());
        QCOMPARE(countLogLines(QStringLiteral("автотрекер недоступен: окна других программ не видны")), 1);
        QVERIFY(!t.available());
    }

    void waylandSessionIsUnavailable()
    {
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        QVERIFY(waylandSession());
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "wayland");
        QVERIFY(waylandSession());
        qputenv("XDG_SESSION_TYPE", "x11");
        QVERIFY(!waylandSession());
        qunsetenv("XDG_SESSION_TYPE");
    }

    // A stretch going on is held back below 600 s and written as a checkpoint at 600 s.
    void checkpoint_data()
    {
        QTest::addColumn<int>("lasted");
        QTest::addColumn<int>("written");
        QTest::newRow("599 s held back") << 599 << 0;
        QTest::newRow("600 s written") << 600 << 1;
    }
    void checkpoint()
    {
        QFETCH(int, lasted);
        QFETCH(int, written);
        start();
        m_window.current = {true, QStringLiteral("code"), QStringLiteral("main.cpp")};
        const QDateTime begin = m_clock->now();
        for (int s = 0; s < lasted; s += 5) {
            m_clock->set(begin.addSecs(s));
            t.sampleTick();
        }
        m_clock->set(begin.addSecs(lasted));
        t.sampleTick();
        await(t.flushTick());
        QCOMPARE(storedSpans().size(), written);
        if (written) {
            QCOMPARE(storedSpans().first().value("seconds").toInt(), lasted);
            QCOMPARE(t.samples().size(), 1); // the next piece starts where this one ended
        } else {
            QCOMPARE(t.samples().size(), lasted / 5 + 2);
        }
    }

    void finishedStretchIsWrittenAndLastLookKept()
    {
        start();
        watch(QStringLiteral("code"), QStringLiteral("a"), 30);
        watch(QStringLiteral("kate"), QStringLiteral("b"), 10);
        await(t.flushTick());
        const Rows rows = storedSpans();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("app").toString(), QStringLiteral("code"));
        QCOMPARE(rows[0].value("seconds").toInt(), 25);
        QCOMPARE(rows[0].value("startedAt").toString(), toIsoLocal(kStart));
        QVERIFY(rows[0].value("taskId").isNull());
        // The kate run is under 20 s: only its latest look stays to carry on from.
        QCOMPARE(t.samples().size(), 1);
        QCOMPARE(t.samples().first().app, QStringLiteral("kate"));
    }

    void stopWritesTheStretchGoingOn()
    {
        start();
        watch(QStringLiteral("code"), QStringLiteral("a"), 50); // 45 s from first to last look
        await(t.flushTick());
        QCOMPARE(storedSpans().size(), 0); // held back by the flush
        await(t.stopTracker());
        QCOMPARE(storedSpans().size(), 1);
        QCOMPARE(storedSpans().first().value("seconds").toInt(), 45);
        QVERIFY(!t.running());
        QVERIFY(!t.lastSample());
        QVERIFY(t.samples().isEmpty());
    }

    void exitWritesWhatIsHeld()
    {
        await(DatabaseService::instance().getDatabase()); // open, as in the running app
        start();
        watch(QStringLiteral("code"), QStringLiteral("a"), 50);
        ExitHooks::instance().runOnce();
        const Rows rows = storedSpans();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("seconds").toInt(), 45);
    }

    void failedWriteIsKeptForTheNext()
    {
        start();
        auto db = await(DatabaseService::instance().getDatabase());
        watch(QStringLiteral("code"), QStringLiteral("a"), 30);
        watch(QStringLiteral("kate"), QStringLiteral("b"), 10);
        db->execute(QStringLiteral("ALTER TABLE activity_spans RENAME TO activity_spans_away"));
        await(t.flushTick());
        QCOMPARE(countLogLines(QStringLiteral("отрезки не записались: ")), 1);
        db->execute(QStringLiteral("ALTER TABLE activity_spans_away RENAME TO activity_spans"));
        watch(QStringLiteral("kate"), QStringLiteral("b"), 30);
        watch(QStringLiteral("mpv"), QStringLiteral("c"), 5);
        await(t.flushTick());
        const Rows rows = storedSpans();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("app").toString(), QStringLiteral("code"));
        QCOMPARE(rows[1].value("app").toString(), QStringLiteral("kate"));
        await(t.flushTick()); // nothing twice
        QCOMPARE(storedSpans().size(), 2);
    }

    void failedWritesKeepTwoHoursAtMost()
    {
        start();
        auto db = await(DatabaseService::instance().getDatabase());
        db->execute(QStringLiteral("ALTER TABLE activity_spans RENAME TO activity_spans_away"));
        for (int i = 0; i < 75; ++i) { // 150 minutes of two-minute flushes
            watch(QStringLiteral("code"), QStringLiteral("t%1").arg(i), 120);
            await(t.flushTick());
        }
        QCOMPARE(countLogLines(QStringLiteral("отметки старше двух часов отброшены")), 1);
        const QList<ActivitySample> kept = t.samples();
        QVERIFY(kept.first().time.secsTo(kept.last().time) <= ActivityTracker::kKeepAfterFailureSeconds);
        QVERIFY(kept.first().time.secsTo(kept.last().time) > ActivityTracker::kKeepAfterFailureSeconds - 130);
    }

    void eraseDropsTheBufferAndTheBytes()
    {
        start();
        auto db = await(DatabaseService::instance().getDatabase());
        const QString secret = QStringLiteral("Выписка по счёту 40817810 — Личный кабинет");
        // One written earlier today, one 31 days ago, one still in memory.
        watch(QStringLiteral("bank"), secret, 30);
        watch(QStringLiteral("kate"), QStringLiteral("b"), 5);
        await(t.flushTick());
        db->insert(QStringLiteral("activity_spans"), {{"startedAt", toIsoLocal(kStart.addDays(-31))},
                                                      {"endedAt", toIsoLocal(kStart.addDays(-31).addSecs(60))},
                                                      {"seconds", 60}, {"app", "old"}, {"title", "old"},
                                                      {"createdAt", toIsoLocal(kStart)}});
        watch(QStringLiteral("bank"), secret + QStringLiteral(" (2)"), 40);
        QVERIFY(t.lastSample());
        const int removed = await(t.eraseTrackerHistory(m_clock->now()));
        QCOMPARE(removed, 1);
        QVERIFY(!t.lastSample());
        QVERIFY(t.samples().isEmpty());
        await(t.flushTick());
        await(t.stopTracker());
        const Rows rows = storedSpans();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("app").toString(), QStringLiteral("old"));
        db->close();
        DatabaseService::instance().resetForTest();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            QFile f(db->path() + suffix);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.contains(QByteArrayLiteral("40817810")), qPrintable(f.fileName()));
        }
    }

    void secretsOfTheWrongTypeReadAsNone()
    {
        Prefs::instance().setValue(kTrackerSecretsKey, QStringList{"банк", "Telegram"});
        QCOMPARE(ActivityTracker::loadTrackerSecrets(), (QStringList{"банк", "Telegram"}));
        Prefs::instance().setValue(kTrackerSecretsKey, QStringList{"банк"});
        QCOMPARE(ActivityTracker::loadTrackerSecrets(), QStringList{"банк"});
        Prefs::instance().setValue(kTrackerSecretsKey, QVariantMap{{"a", 1}});
        QCOMPARE(ActivityTracker::loadTrackerSecrets(), QStringList{});
        Prefs::instance().setValue(kTrackerSecretsKey, 42);
        Prefs::instance().sync();
        const QStringList read = ActivityTracker::loadTrackerSecrets();
        QVERIFY(read.isEmpty() || read == QStringList{"42"}); // INI keeps numbers as text
    }

    void exclusionsApplyToTheNextLook()
    {
        start();
        t.saveTrackerSecrets({QStringLiteral("банк")});
        m_window.current = {true, QStringLiteral("firefox"), QStringLiteral("Банк — вход")};
        t.sampleTick();
        QCOMPARE(t.lastSample()->title, QString());
        QCOMPARE(ActivityTracker::loadTrackerSecrets(), QStringList{QStringLiteral("банк")});
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestActivityTracker)
#include "tst_activitytracker.moc"
