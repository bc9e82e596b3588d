// The app at 5,000 orders against an empty profile, as the user waits for it:
// the whole composition listening (the journeys' harness), each figure the
// frame with content. Every measured run is a child process of its own (the
// app's services are process-wide), the sides' runs interleaved round by
// round, and each side's median compared:
//   - each side-panel section's first frame with content: <= 1.3x empty, <= 300 ms;
//   - a brief read on this computer to its draft card: <= 1.3x empty;
//   - idle CPU of the main screen, mascot on: <= 1.5x a bare Qt Quick window;
//   - RSS after 50 rounds of the sections: <= 1.1x after the first, <= 1.5x empty.
// TARVOLEN_BENCH_SHORT=1 is the CI form (fewer rounds, a 5 s idle window);
// TARVOLEN_BENCH_IDLE_S, _ROUNDS, _RSS_ROUNDS, _TIMED_ROUNDS and _ORDERS override each.
#include "../tests/journeys/journeyapp.h"
#include "app/startupchain.h"
#include "benchutil.h"
#include "mascot/ui/mascotoverlaystate.h"

#include "data/dbcipher.h"
#include "largebusiness.h"
#include "ui/motion.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <cstdio>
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

void writeBusiness(int orders)
{
    test::await(DatabaseCipher::instance().autoEncryptDatabase());
    std::shared_ptr<Database> db = test::await(DatabaseService::instance().getDatabase());
    const QVariant sync = db->rawQuery(QStringLiteral("PRAGMA synchronous")).value(0).value(QStringLiteral("synchronous"));
    db->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    const LargeBusiness b = test::await(seedLargeBusiness(QDateTime::currentDateTime(), orders, 5000));
    db->execute(QStringLiteral("PRAGMA synchronous = %1").arg(sync.isValid() ? sync.toInt() : 2));
    std::fprintf(stderr, "wrote %d orders, %d clients, %d payments, %d expenses\n", b.orders, b.clients, b.payments, b.expenses);
}


class Rig
{
public:
    explicit Rig(JourneyApp &app) : m_app(app)
    {
        QObject::connect(app.window(), &QQuickWindow::frameSwapped, app.window(), [this] { ++m_frames; });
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
    // Milliseconds from a condition's first truth to the frame that shows it, from `t`.
    double untilFrame(QElapsedTimer &t, const std::function<bool()> &done, int timeoutMs = 30000)
    {
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const int before = m_frames;
        m_app.window()->update();
        while (m_frames == before) {
            if (t.elapsed() > timeoutMs)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return double(t.nsecsElapsed()) / 1e6;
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
    int m_frames = 0;
};

// The child: one profile, its figures as "name value" lines on stdout.
int runSections(bool large)
{
    const int orders = setting("TARVOLEN_BENCH_ORDERS", 5000, 5000);
    JourneyApp app(QSize(1280, 800), 1.0);
    if (!app.start(JourneyApp::Profile::Returning, [&] { if (large) writeBusiness(orders); })) {
        std::fprintf(stderr, "%s\n", qPrintable(app.failure()));
        return 3;
    }
    Rig rig(app);
    // One untimed round first: each section's title as the top bar shows it,
    // and the QML of every screen compiled once, as by a user's first day.
    QMap<QString, QString> titles;
    for (const QString &key : kSections) {
        if (!app.openSection(key) || !app.waitUntil([&] { return screenHasData(rig.screenOf()); }, 30000)) {
            std::fprintf(stderr, "section %s did not open\n", qPrintable(key));
            return 3;
        }
        titles[key] = app.topTitle();
    }
    app.settle(1500);
    const int rounds = setting("TARVOLEN_BENCH_RSS_ROUNDS", 50, 6);
    const int timed = std::min(rounds, setting("TARVOLEN_BENCH_TIMED_ROUNDS", 5, 3));
    for (int r = 0; r < rounds; ++r) {
        for (const QString &key : kSections) {
            const double ms = rig.visit(key, titles[key]);
            if (r < timed)
                std::printf("visit_%s %.3f\n", qPrintable(key), ms);
            // A person looks at what came before going on.
            app.settle(r < timed ? 250 : 60);
        }
        if (r == 0) {
            app.settle(1000);
            std::printf("rss_first %ld\n", rssKb());
        }
        std::fflush(stdout);
    }
    app.settle(1000);
    std::printf("rss_rounds %ld\n", rssKb());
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

int runIdle(const QString &what)
{
    const int seconds = setting("TARVOLEN_BENCH_IDLE_S", 60, 5);
    std::unique_ptr<JourneyApp> app;
    std::unique_ptr<QQuickView> bare;
    QElapsedTimer started;
    if (what == QLatin1String("bare")) {
        bare = std::make_unique<QQuickView>();
        bare->setResizeMode(QQuickView::SizeRootObjectToView);
        bare->setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick\nRectangle { color: \"#202020\" }")));
        if (!bare->rootObject()) {
            // Data URLs are not read by every build: the same scene built in code.
            QQmlComponent c(bare->engine());
            c.setData("import QtQuick\nRectangle { color: \"#202020\" }", QUrl());
            bare->setContent(QUrl(), &c, c.create());
        }
        bare->resize(1280, 800);
        bare->show();
        QTest::qWaitForWindowExposed(bare.get());
    } else {
        app = std::make_unique<JourneyApp>(QSize(1280, 800), 1.0);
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
    const double c0 = bench::cpuSeconds();
    QElapsedTimer t;
    t.start();
    QTest::qWait(seconds * 1000);
    std::printf("idle %.6f\n", (bench::cpuSeconds() - c0) / (double(t.nsecsElapsed()) / 1e9));
    std::fflush(stdout);
    return 0;
}

// --- the parent --------------------------------------------------------------

using Figures = std::map<std::string, std::vector<double>>;

bool runChild(const QStringList &args, Figures &into)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(15 * 60 * 1000) || p.exitCode() != 0) {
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

int runParent()
{
    const int rounds = setting("TARVOLEN_BENCH_ROUNDS", 3, 1);
    Figures empty, large, idleApp, idleBare;
    bool ran = true;
    for (int r = 0; r < rounds && ran; ++r) {
        // The order rotates each round, so both sides see the same machine.
        if (r % 2 == 0)
            ran = runChild({QStringLiteral("--sections"), QStringLiteral("large")}, large)
                  && runChild({QStringLiteral("--sections"), QStringLiteral("empty")}, empty)
                  && runChild({QStringLiteral("--idle"), QStringLiteral("app")}, idleApp)
                  && runChild({QStringLiteral("--idle"), QStringLiteral("bare")}, idleBare);
        else
            ran = runChild({QStringLiteral("--idle"), QStringLiteral("bare")}, idleBare)
                  && runChild({QStringLiteral("--idle"), QStringLiteral("app")}, idleApp)
                  && runChild({QStringLiteral("--sections"), QStringLiteral("empty")}, empty)
                  && runChild({QStringLiteral("--sections"), QStringLiteral("large")}, large);
    }
    if (!ran)
        return 2;
    bool ok = true;
    std::printf("\nsections, first frame with content (median of every visit; 5,000 orders | empty):\n");
    double worstLarge = 0;
    for (const QString &key : kSections) {
        const std::string name = "visit_" + key.toStdString();
        const double l = med(large, name), e = med(empty, name);
        worstLarge = std::max(worstLarge, l);
        std::printf("  %-10s %8.1f ms | %8.1f ms\n", qPrintable(key), l, e);
        char what[96];
        std::snprintf(what, sizeof what, "section %s: 5,000 orders / empty", qPrintable(key));
        // Within two frames of an empty profile is as good as it: the ratio of two tiny times is noise.
        const bool near = l >= 0 && e > 0 && l - e < 34;
        if (near)
            std::printf("%-58s within 34 ms of empty (ratio %.2f)  ok\n", what, l / e);
        else
            ok &= bench::checkRatio(what, e > 0 ? l / e : -1, 1.3);
        std::snprintf(what, sizeof what, "section %s at 5,000 orders (ms)", qPrintable(key));
        ok &= bench::checkRatio(what, l, 300);
    }
    const double bl = med(large, "brief"), be = med(empty, "brief");
    std::printf("\nlocal brief to its draft card: %.1f ms | %.1f ms\n", bl, be);
    ok &= bench::checkRatio("brief to draft card: 5,000 orders / empty", be > 0 ? bl / be : -1, 1.3);
    const double ia = med(idleApp, "idle"), ib = med(idleBare, "idle");
    std::printf("\nidle main screen, mascot on: %.4f core | bare Qt Quick window %.4f core\n", ia, ib);
    // A bare window's idle is near zero; a floor of 0.01 core keeps the ratio meaningful.
    ok &= bench::checkRatio("idle CPU: app at 5,000 orders / bare window", ia / std::max(ib, 0.01), 1.5);
    const double r1 = med(large, "rss_first"), rn = med(large, "rss_rounds"), re = med(empty, "rss_rounds");
    std::printf("\nRSS: 5,000 orders first round %.0f MB, after the rounds %.0f MB; empty after the rounds %.0f MB\n",
                r1 / 1024, rn / 1024, re / 1024);
    ok &= bench::checkRatio("RSS 5,000 orders: after the rounds / after the first", r1 > 0 ? rn / r1 : -1, 1.1);
    ok &= bench::checkRatio("RSS after the rounds: 5,000 orders / empty", re > 0 ? rn / re : -1, 1.5);
    std::printf("%s\n", ok ? "all within target" : "SOME BEYOND TARGET");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolen-bench"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--sections"))
        return runSections(args.at(2) == QLatin1String("large"));
    if (args.size() >= 3 && args.at(1) == QLatin1String("--idle"))
        return runIdle(args.at(2));
    return runParent();
}
