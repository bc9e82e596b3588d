// The app at a studio's size as the user waits for it: 5,000 orders with a
// team (members, rates, pay on orders) against an empty profile, the whole
// composition listening (the journeys' harness) with motion on, in a real
// window: xcb on a private Xvfb with Mesa's software GL, at 1280 x 800 and
// scale 1.25, beside a bare Qt Quick window on the same display. Every
// measured run is a child process of its own (the app's services are
// process-wide), the sides' runs interleaved round by round, and each side's
// median compared:
//   - each side-panel section's first frame with its content, first visit of
//     the process and revisit apart: <= 1.3x empty (or within 34 ms), < 300 ms;
//   - the assistant's first opening: <= 1.3x empty; a brief read on this
//     computer to its draft card: <= 1.3x empty;
//   - idle CPU over 60 s at the main screen, cat on: <= 1.5x a bare Qt Quick
//     window (floor 0.01 core); with the desktop's screen locked (the desktop
//     stand-in's SetLocked): no frame drawn;
//   - RSS after 50 rounds of the sections: <= 1.1x after the first, <= 1.5x empty;
//   - 20,000 orders: the start, each section's first visit and RSS after a
//     round, each <= 4.4x the 5,000-order figure's excess over empty.
// TARVOLEN_BENCH_SHORT=1 is the CI form (fewer rounds, a 5 s idle window, no
// 20,000-order point); TARVOLEN_BENCH_IDLE_S, _ROUNDS, _RSS_ROUNDS,
// _TIMED_ROUNDS, _ORDERS and _BIG_ORDERS (0: none) override each;
// TARVOLEN_BENCH_DISPLAY=:N uses a running X server instead of its own Xvfb,
// TARVOLEN_BENCH_OFFSCREEN=1 the offscreen platform.
#include "../tests/journeys/journeyapp.h"
#include "app/startupchain.h"
#include "benchutil.h"
#include "mascot/ui/mascotoverlaystate.h"

#include "../tests/common/desktopbusfixture.h"
#include "data/dbcipher.h"
#include "largebusiness.h"
#include "ui/motion.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QProcess>
#include <QTimer>
#include <QQuickItem>
#include <QQuickView>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>

using namespace tarvolen;
using tarvolen::test::JourneyApp;

namespace {

const QStringList kAllSections = {QStringLiteral("pulse"),     QStringLiteral("work"),     QStringLiteral("assistant"),
                               QStringLiteral("clients"),   QStringLiteral("important"), QStringLiteral("messages"),
                               QStringLiteral("finance"),   QStringLiteral("personal"), QStringLiteral("team")};

// TARVOLEN_BENCH_SECTIONS=a,b narrows a run to those sections (to profile one).
const QStringList kSections = qEnvironmentVariableIsEmpty("TARVOLEN_BENCH_SECTIONS")
                                  ? kAllSections
                                  : qEnvironmentVariable("TARVOLEN_BENCH_SECTIONS").split(QLatin1Char(','));

bool shortRun() { return qEnvironmentVariableIntValue("TARVOLEN_BENCH_SHORT") > 0; }
int setting(const char *name, int full, int brief)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : (shortRun() ? brief : full);
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// A studio's team: six people on about a quarter of the orders.
constexpr int kTeamMembers = 6;

void writeBusiness(int orders)
{
    test::await(DatabaseCipher::instance().autoEncryptDatabase());
    std::shared_ptr<Database> db = test::await(DatabaseService::instance().getDatabase());
    const QVariant sync = db->rawQuery(QStringLiteral("PRAGMA synchronous")).value(0).value(QStringLiteral("synchronous"));
    db->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    const LargeBusiness b = test::await(seedLargeBusiness(QDateTime::currentDateTime(), orders, 5000, kTeamMembers));
    db->execute(QStringLiteral("PRAGMA synchronous = %1").arg(sync.isValid() ? sync.toInt() : 2));
    std::fprintf(stderr, "wrote %d orders, %d clients, %d payments, %d expenses; %d team members on %d order slots, %d payouts\n",
                 b.orders, b.clients, b.payments, b.expenses, b.members, b.slots, b.payouts);
}


class Rig
{
public:
    explicit Rig(JourneyApp &app) : m_app(app)
    {
        // On the render thread: how many syncs began, and when the first frame
        // of a sync after the one awaited reached the window.
        QObject::connect(app.window(), &QQuickWindow::beforeSynchronizing, app.window(), [this] { ++m_syncs; },
                         Qt::DirectConnection);
        QObject::connect(app.window(), &QQuickWindow::frameSwapped, app.window(), [this] {
            if (m_syncs.load() > m_awaitedAfter.load() && m_swapNs.load() == 0)
                m_swapNs = nowNs();
        }, Qt::DirectConnection);
    }
    // The section's screen: the shown section host's loaded item.
    QQuickItem *screenOf() const
    {
        QQuickItem *found = nullptr;
        find(m_app.root(), [&](QQuickItem *i) {
            if (QByteArray(i->metaObject()->className()).startsWith("SectionHost") && JourneyApp::isShown(i)) {
                found = i->property("screen").value<QQuickItem *>();
                return found != nullptr;
            }
            return false;
        });
        return found;
    }
    // The first visit in the process: as visit(), the section's title not known
    // yet; done once the top bar's title and the shown screen are new and it has its data.
    double firstVisit(const QString &key)
    {
        QQuickItem *nav = m_app.findItem(QStringLiteral("navItem_") + key);
        if (!nav)
            return -1;
        m_app.reveal(nav);
        const QString titleBefore = m_app.topTitle();
        QPointer<QQuickItem> screenBefore = screenOf();
        const QPoint at = nav->mapToScene(QPointF(nav->width() / 2, nav->height() / 2)).toPoint();
        QElapsedTimer t;
        t.start();
        QTest::mousePress(m_app.window(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(m_app.window(), Qt::LeftButton, Qt::NoModifier, at);
        return untilFrame(t, [&] {
            QQuickItem *now = screenOf();
            return m_app.topTitle() != titleBefore && now && now != screenBefore.data() && screenHasData(now);
        });
    }
    // Milliseconds from the press on the side panel to the first frame drawn
    // with the section's title, its screen and every view-model's data.
    double visit(const QString &key, const QString &title)
    {
        QQuickItem *nav = m_app.findItem(QStringLiteral("navItem_") + key);
        if (!nav)
            return -1;
        const QPoint at = nav->mapToScene(QPointF(nav->width() / 2, nav->height() / 2)).toPoint();
        QElapsedTimer t;
        t.start();
        QTest::mousePress(m_app.window(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(m_app.window(), Qt::LeftButton, Qt::NoModifier, at);
        return untilFrame(t, [&] { return m_app.topTitle() == title && screenHasData(screenOf()); });
    }
    // Milliseconds from `t` to the swap of the first frame synchronised after
    // the condition's first truth: the frame that shows it. Timed at the swap
    // itself, not when the wait loop next looks: a loop that goes on handling
    // events (the next animation frame's polish and sync) after that swap
    // counted them too.
    double untilFrame(QElapsedTimer &t, const std::function<bool()> &done, int timeoutMs = 30000)
    {
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // No sync runs while this thread does: the next one starts after the truth.
        const qint64 truthNs = t.nsecsElapsed();
        const qint64 truthAt = nowNs();
        m_swapNs = 0;
        m_awaitedAfter = m_syncs.load();
        m_app.window()->update();
        while (m_swapNs.load() == 0) {
            if (t.elapsed() > timeoutMs) {
                m_awaitedAfter = std::numeric_limits<int>::max();
                return -1;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        m_awaitedAfter = std::numeric_limits<int>::max();
        return double(truthNs + (m_swapNs.load() - truthAt)) / 1e6;
    }

    int countShown(const QString &objectName) const
    {
        int n = 0;
        find(m_app.root(), [&](QQuickItem *i) {
            n += i->objectName() == objectName && JourneyApp::isShown(i);
            return false;
        });
        return n;
    }

private:
    // Depth first; stops at the first match.
    static bool find(QQuickItem *from, const std::function<bool(QQuickItem *)> &match)
    {
        if (!from)
            return false;
        if (match(from))
            return true;
        const QList<QQuickItem *> kids = from->childItems();
        for (QQuickItem *c : kids)
            if (find(c, match))
                return true;
        return false;
    }
    JourneyApp &m_app;
    static qint64 nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // Written on the render thread.
    std::atomic<int> m_syncs{0};
    std::atomic<int> m_awaitedAfter{std::numeric_limits<int>::max()};
    std::atomic<qint64> m_swapNs{0};
};

// The child: one profile, its figures as "name value" lines on stdout.
// `orders` 0 is the empty profile; `rounds` 1 is the 20,000-order point's run.
int runSections(int orders, int rounds)
{
    JourneyApp app(QSize(1280, 800), 1.25);
    QElapsedTimer started;
    if (!app.start(JourneyApp::Profile::Returning, [&] {
            if (orders > 0)
                writeBusiness(orders);
            started.start(); // the business is there: from here the app starts as a user starts it
        })) {
        std::fprintf(stderr, "%s\n", qPrintable(app.failure()));
        return 3;
    }
    Rig rig(app);
    // The start: to the main screen's first frame with the pulse's data (the harness's own settle taken off).
    {
        QElapsedTimer none;
        none.start();
        const double tail = rig.untilFrame(none, [&] { return screenHasData(rig.screenOf()); });
        std::printf("start %.3f\n", double(started.nsecsElapsed()) / 1e6 - 120 - none.elapsed() + tail);
    }
    // The harness stills motion for journeys; a user has it on.
    Motion::instance().setDisabledForTest(false);
    app.settle(1500);
    // The first visit of each section in this process: its screen built for
    // the first time, its QML compiled, its data read.
    QMap<QString, QString> titles;
    // The app opens on the pulse: it comes last, after the others, its screen made anew.
    QStringList firstOrder = kSections;
    if (firstOrder.removeAll(QStringLiteral("pulse")) > 0)
        firstOrder << QStringLiteral("pulse");
    for (const QString &key : firstOrder) {
        const double ms = rig.firstVisit(key);
        if (ms < 0) {
            std::fprintf(stderr, "section %s did not open\n", qPrintable(key));
            return 3;
        }
        titles[key] = app.topTitle();
        std::printf("first_%s %.3f\n", qPrintable(key), ms);
        // TARVOLEN_BENCH_ITEMS=1: what the screen is made of, to find what a visit builds.
        if (qEnvironmentVariableIntValue("TARVOLEN_BENCH_ITEMS") > 0) {
            std::map<std::string, int> kinds;
            std::function<void(QQuickItem *)> tally = [&](QQuickItem *i) {
                ++kinds[QByteArray(i->metaObject()->className()).split('_').first().toStdString()];
                for (QQuickItem *c : i->childItems())
                    tally(c);
            };
            if (QQuickItem *screen = rig.screenOf())
                tally(screen);
            int total = 0;
            for (const auto &[kind, n] : kinds)
                total += n;
            std::fprintf(stderr, "items of %s: %d;", qPrintable(key), total);
            for (const auto &[kind, n] : kinds)
                if (n >= 20)
                    std::fprintf(stderr, " %s %d", kind.c_str(), n);
            std::fprintf(stderr, "\n");
        }
        app.settle(250);
    }
    app.settle(1000);
    std::printf("rss_first %ld\n", rssKb());
    std::fflush(stdout);
    const int timed = std::min(rounds, setting("TARVOLEN_BENCH_TIMED_ROUNDS", 5, 3));
    for (int r = 0; r < rounds; ++r) {
        for (const QString &key : kSections) {
            const double ms = rig.visit(key, titles[key]);
            if (r < timed)
                std::printf("visit_%s %.3f\n", qPrintable(key), ms);
            // A person looks at what came before going on.
            app.settle(r < timed ? 250 : 60);
        }
        std::fflush(stdout);
    }
    app.settle(1000);
    std::printf("rss_rounds %ld\n", rssKb());
    if (rounds <= 1)
        return 0;
    // A brief read on this computer, from Enter to the frame with its draft card.
    app.openSection(QStringLiteral("assistant"));
    if (!app.waitForItem(QStringLiteral("assistantField"), 20000))
        return 4;
    // A person takes seconds to type a brief: what the opening started is done by Enter.
    app.settle(1500);
    // One a run: a second brief goes into the draft already shown.
    {
        app.type(app.findItem(QStringLiteral("assistantField")),
                 QStringLiteral("заказ для Ивана Петрова логотип 50000 до пятницы, телефон 89991234567, по рекомендации"));
        const int shownBefore = rig.countShown(QStringLiteral("draftConfirm"));
        QElapsedTimer t;
        t.start();
        QTest::keyClick(app.window(), Qt::Key_Return);
        const double ms = rig.untilFrame(t, [&] { return rig.countShown(QStringLiteral("draftConfirm")) > shownBefore; });
        if (ms < 0)
            std::fprintf(stderr, "no draft card: %s\n", qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        std::printf("brief %.3f\n", ms);
    }
    std::fflush(stdout);
    return 0;
}

// The desktop stand-in's control, on the bus the parent started.
bool setDesktopLocked(bool locked)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.tarvolen.DesktopBus"), QStringLiteral("/control"),
                                                       QStringLiteral("org.tarvolen.DesktopBus.Control"), QStringLiteral("SetLocked"));
    call << locked;
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

// `what`: app (the main screen, cat on), locked (the same under the desktop's lock) or bare.
int runIdle(const QString &what)
{
    const int seconds = setting("TARVOLEN_BENCH_IDLE_S", 60, 5);
    std::unique_ptr<JourneyApp> app;
    std::unique_ptr<QQuickView> bare;
    QElapsedTimer started;
    if (what == QLatin1String("bare")) {
        bare = std::make_unique<QQuickView>();
        bare->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent c(bare->engine());
        c.setData("import QtQuick\nRectangle { color: \"#202020\" }", QUrl());
        bare->setContent(QUrl(), &c, c.create());
        bare->resize(1280, 800);
        bare->show();
        if (!QTest::qWaitForWindowExposed(bare.get()))
            return 3;
    } else {
        app = std::make_unique<JourneyApp>(QSize(1280, 800), 1.25);
        const int orders = setting("TARVOLEN_BENCH_ORDERS", 5000, 5000);
        if (!app->start(JourneyApp::Profile::Returning, [&] { writeBusiness(orders); })) {
            std::fprintf(stderr, "%s\n", qPrintable(app->failure()));
            return 3;
        }
        started.start(); // the main screen is up: its chain's later steps and the cat count from here
        // The harness stills motion for journeys; an idle screen is measured as a user has it.
        Motion::instance().setDisabledForTest(false);
        app->openSection(QStringLiteral("pulse"));
    }
    QTest::qWait(3000); // what the first seconds start is not idleness
    // Nor what the start leaves for later: the first alarm resync (6 s after
    // the chain reaches it) and the cat's first walk (8 s after it is shown,
    // 7 s at the longest). The cat's acts after that are its rest.
    if (app) {
        const qint64 startTail = std::max<qint64>(kFirstResyncDelayMs, MascotOverlayState::kFirstWalkMs)
                                 + MascotOverlayState::walkDurationMs(1e9);
        QTest::qWait(int(std::max<qint64>(0, startTail - started.elapsed())));
    }
    if (what == QLatin1String("locked")) {
        if (!setDesktopLocked(true) || !app->waitUntil([] { return Motion::instance().desktopLocked(); }, 10000)) {
            std::fprintf(stderr, "the desktop's lock did not reach the app\n");
            return 5;
        }
        QTest::qWait(1000); // a frame already asked for may still come
    }
    QQuickWindow *window = app ? app->window() : bare.get();
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    const double c0 = bench::cpuSeconds();
    QElapsedTimer t;
    t.start();
    // The app's own event loop, as a user has it: a test's wait polls every few milliseconds.
    {
        QEventLoop rest;
        QTimer::singleShot(seconds * 1000, &rest, &QEventLoop::quit);
        rest.exec();
    }
    const double core = (bench::cpuSeconds() - c0) / (double(t.nsecsElapsed()) / 1e9);
    const std::string name = what.toStdString();
    std::printf("idle_%s %.6f\nframes_%s %d\n", name.c_str(), core, name.c_str(), frames);
    std::fflush(stdout);
    if (what == QLatin1String("locked"))
        setDesktopLocked(false);
    return 0;
}

// --- the parent --------------------------------------------------------------

using Figures = std::map<std::string, std::vector<double>>;

QProcessEnvironment g_childEnv = QProcessEnvironment::systemEnvironment();

bool runChild(const QStringList &args, Figures &into)
{
    QProcess p;
    p.setProcessEnvironment(g_childEnv);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed (exit %d)\n", qPrintable(args.join(QLatin1Char(' '))), p.exitCode());
        return false;
    }
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            into[parts.at(0).toStdString()].push_back(parts.at(1).toDouble());
    }
    return true;
}

double med(const Figures &f, const std::string &name)
{
    const auto it = f.find(name);
    return it == f.end() ? -1 : bench::median(it->second);
}

// A private X server for the children: Xvfb at the window's size, with GLX (Mesa).
class XServer
{
public:
    ~XServer()
    {
        if (m_x.state() != QProcess::NotRunning) {
            m_x.terminate();
            if (!m_x.waitForFinished(3000))
                m_x.kill();
            m_x.waitForFinished(3000);
        }
    }
    QString start()
    {
        for (int n = 140; n < 200; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_x.setProgram(QStringLiteral("Xvfb"));
            m_x.setArguments({QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            m_x.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_x.start();
            if (!m_x.waitForStarted(5000))
                return {};
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 10000 && m_x.state() == QProcess::Running) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                    return QStringLiteral(":%1").arg(n);
                QThread::msleep(50);
            }
            m_x.kill();
            m_x.waitForFinished(3000);
        }
        return {};
    }

private:
    QProcess m_x;
};

// Within two frames of an empty profile is as good as it: the ratio of two tiny times is noise.
bool checkSection(const char *what, double l, double e)
{
    bool ok = true;
    char line[120];
    std::snprintf(line, sizeof line, "%s: 5,000 orders with a team / empty", what);
    if (l >= 0 && e > 0 && l - e < 34)
        std::printf("%-58s within 34 ms of empty (ratio %.2f)  ok\n", line, l / e);
    else
        ok &= bench::checkRatio(line, e > 0 ? l / e : -1, 1.3);
    std::snprintf(line, sizeof line, "%s at 5,000 orders with a team (ms)", what);
    ok &= bench::checkRatio(line, l, 300);
    return ok;
}

// No figure grows worse than linearly from 5,000 to 20,000 orders: its excess
// over its own run's empty profile at most 4.4x the 5,000-order one (whose
// excess counts at least `floor`: two frames, a few megabytes).
bool checkGrowth(const char *what, double big, double bigEmpty, double five, double empty, double floor)
{
    char line[120];
    std::snprintf(line, sizeof line, "20,000 / 5,000 orders, excess over empty: %s", what);
    if (big < 0 || bigEmpty < 0 || five < 0 || empty < 0)
        return bench::checkRatio(line, -1, 4.4);
    const double excess5 = std::max(floor, five - empty);
    // No excess at all is as good as it gets (the ratio check counts 0 as missing).
    return bench::checkRatio(line, std::max(0.01, big - bigEmpty) / excess5, 4.4);
}

int runParent()
{
    // The children draw on a real window: xcb on a private Xvfb, Mesa's GL.
    XServer x;
    if (qEnvironmentVariableIntValue("TARVOLEN_BENCH_OFFSCREEN") > 0) {
        g_childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        QString display = qEnvironmentVariable("TARVOLEN_BENCH_DISPLAY");
        if (display.isEmpty())
            display = x.start();
        if (display.isEmpty()) {
            std::fprintf(stderr, "no X server for the children (Xvfb did not start)\n");
            return 2;
        }
        g_childEnv.insert(QStringLiteral("DISPLAY"), display);
        g_childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        g_childEnv.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        g_childEnv.remove(QStringLiteral("QT_QUICK_BACKEND"));
        std::printf("children on %s (xcb, Mesa GL)\n", qPrintable(display));
    }
    // The desktop stand-in on a private bus: the lock the app watches.
    test::DesktopBusFixture bus;
    QString problem;
    if (!bus.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TARVOLEN_DESKTOPBUS_EXE)), &problem)) {
        std::fprintf(stderr, "desktop stand-in: %s\n", qPrintable(problem));
        return 2;
    }
    g_childEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    g_childEnv.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());

    const int rounds = setting("TARVOLEN_BENCH_ROUNDS", 3, 1);
    const int orders = setting("TARVOLEN_BENCH_ORDERS", 5000, 5000);
    const QString sectionRounds = QString::number(setting("TARVOLEN_BENCH_RSS_ROUNDS", 50, 6));
    Figures empty, large, idle;
    bool ran = true;
    const QList<std::function<bool()>> children = {
        [&] { return runChild({QStringLiteral("--sections"), QString::number(orders), sectionRounds}, large); },
        [&] { return runChild({QStringLiteral("--sections"), QStringLiteral("0"), sectionRounds}, empty); },
        [&] { return runChild({QStringLiteral("--idle"), QStringLiteral("app")}, idle); },
        [&] { return runChild({QStringLiteral("--idle"), QStringLiteral("bare")}, idle); },
        [&] { return runChild({QStringLiteral("--idle"), QStringLiteral("locked")}, idle); },
    };
    for (int r = 0; r < rounds && ran; ++r) {
        // The order rotates each round, so every side sees the same machine.
        for (int k = 0; k < children.size() && ran; ++k)
            ran = children.at((k + r) % children.size())();
    }
    // The 20,000-order point: one run of one round beside its own empty one.
    bool ok = true;
    Figures big, bigEmpty;
    const int bigOrders = qEnvironmentVariableIsSet("TARVOLEN_BENCH_BIG_ORDERS") ? qEnvironmentVariableIntValue("TARVOLEN_BENCH_BIG_ORDERS")
                                                                                : (shortRun() ? 0 : 20000);
    if (ran && bigOrders > 0)
        ran = runChild({QStringLiteral("--sections"), QString::number(bigOrders), QStringLiteral("1")}, big)
              && runChild({QStringLiteral("--sections"), QStringLiteral("0"), QStringLiteral("1")}, bigEmpty);
    if (!ran)
        return 2;

    std::printf("\nsections, first frame with content (median; %d orders with a team | empty):\n", orders);
    std::printf("  %-10s %10s %10s   %10s %10s\n", "", "first", "", "revisit", "");
    for (const QString &key : kSections) {
        const std::string k = key.toStdString();
        std::printf("  %-10s %7.1f ms %7.1f ms   %7.1f ms %7.1f ms\n", k.c_str(), med(large, "first_" + k), med(empty, "first_" + k),
                    med(large, "visit_" + k), med(empty, "visit_" + k));
    }
    for (const QString &key : kSections) {
        const std::string k = key.toStdString();
        ok &= checkSection(qPrintable(QStringLiteral("section %1, first visit").arg(key)), med(large, "first_" + k), med(empty, "first_" + k));
        ok &= checkSection(qPrintable(QStringLiteral("section %1, revisit").arg(key)), med(large, "visit_" + k), med(empty, "visit_" + k));
    }
    const double al = med(large, "first_assistant"), ae = med(empty, "first_assistant");
    // A run narrowed to other sections (TARVOLEN_BENCH_SECTIONS) does not open it.
    if (kSections.contains(QStringLiteral("assistant"))) {
        std::printf("\nassistant's first opening: %.1f ms | %.1f ms\n", al, ae);
        ok &= bench::checkRatio("assistant's first opening: 5,000 orders with a team / empty", ae > 0 ? al / ae : -1, 1.3);
    }
    const double bl = med(large, "brief"), be = med(empty, "brief");
    std::printf("\nlocal brief to its draft card: %.1f ms | %.1f ms\n", bl, be);
    ok &= bench::checkRatio("brief to draft card: 5,000 orders with a team / empty", be > 0 ? bl / be : -1, 1.3);
    const double ia = med(idle, "idle_app"), ib = med(idle, "idle_bare"), il = med(idle, "idle_locked");
    std::printf("\nidle, %d s: main screen, cat on %.4f core (%.0f frames) | bare Qt Quick window %.4f core (%.0f frames)"
                " | screen locked %.4f core (%.0f frames)\n",
                setting("TARVOLEN_BENCH_IDLE_S", 60, 5), ia, med(idle, "frames_app"), ib, med(idle, "frames_bare"), il, med(idle, "frames_locked"));
    // A bare window's idle is near zero; a floor of 0.01 core keeps the ratio meaningful.
    ok &= bench::checkRatio("idle CPU: app with a team / bare window (floor 0.01 core)", ia / std::max(ib, 0.01), 1.5);
    {
        const double lockedFrames = med(idle, "frames_locked");
        const bool none = lockedFrames == 0;
        std::printf("%-58s %6.0f               target  = 0     %s\n", "frames drawn while the desktop's screen is locked", lockedFrames,
                    none ? "ok" : "FAIL");
        ok &= none;
    }
    const double r1 = med(large, "rss_first"), rn = med(large, "rss_rounds"), re = med(empty, "rss_rounds");
    std::printf("\nRSS: with a team after the first round %.0f MB, after %s rounds %.0f MB; empty after them %.0f MB\n", r1 / 1024,
                qPrintable(sectionRounds), rn / 1024, re / 1024);
    ok &= bench::checkRatio("RSS with a team: after the rounds / after the first", r1 > 0 ? rn / r1 : -1, 1.1);
    ok &= bench::checkRatio("RSS after the rounds: with a team / empty", re > 0 ? rn / re : -1, 1.5);
    if (bigOrders > 0) {
        std::printf("\n%d orders with a team, one run (| its empty run; %d orders: medians):\n", bigOrders, orders);
        std::printf("  start      %8.1f ms | %8.1f ms; %d orders %8.1f ms | %8.1f ms\n", med(big, "start"), med(bigEmpty, "start"), orders,
                    med(large, "start"), med(empty, "start"));
        ok &= checkGrowth("start", med(big, "start"), med(bigEmpty, "start"), med(large, "start"), med(empty, "start"), 34);
        for (const QString &key : kSections) {
            const std::string k = "first_" + key.toStdString();
            std::printf("  %-10s %8.1f ms | %8.1f ms\n", qPrintable(key), med(big, k), med(bigEmpty, k));
            ok &= checkGrowth(qPrintable(QStringLiteral("section %1, first visit").arg(key)), med(big, k), med(bigEmpty, k), med(large, k),
                              med(empty, k), 34);
        }
        std::printf("  RSS after a round %.0f MB | %.0f MB\n", med(big, "rss_first") / 1024, med(bigEmpty, "rss_first") / 1024);
        ok &= checkGrowth("RSS after a round", med(big, "rss_first"), med(bigEmpty, "rss_first"), med(large, "rss_first"),
                          med(empty, "rss_first"), 10 * 1024);
    }
    std::printf("%s\n", ok ? "all within target" : "SOME BEYOND TARGET");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The parent only starts and reads the children: it needs no display.
    if (argc < 2)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolen-bench"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("--sections"))
        return runSections(args.at(2).toInt(), args.at(3).toInt());
    if (args.size() >= 3 && args.at(1) == QLatin1String("--idle"))
        return runIdle(args.at(2));
    return runParent();
}
