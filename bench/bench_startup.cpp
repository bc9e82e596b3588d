// Start-up of tarvolen, each figure against its own baseline in the same run:
//  - the first frame with real content: the main screen's first section
//    shown with its data, 5,000 orders in the database against an empty
//    database, with the boot screen's 1.4 s minimum (a known constant the
//    app reports when it waited for it) taken out;
//  - peak resident memory up to 3 s after that frame, 5,000 orders / empty;
//  - for information beside them: the boot screen's first frame (its
//    entrance starts nearly transparent, so it is no content) and the main
//    screen's, against a bare Qt Quick window with one Text, all with the
//    caches a second start finds (each side its own folder, filled by one
//    untimed start), and with empty caches as after an install.
// Runs interleave and alternate their order; each figure is a median.
//   bench_startup <path/to/tarvolen> <path/to/tarvolen-demo-data> [runs]
// Run under xvfb-run -a, inside dbus-run-session with an unlocked keyring
// (the database key lives there; the password is test.sh's, which made the
// login keyring), e.g.:
//   dbus-run-session -- bash -c 'echo -n test | gnome-keyring-daemon --unlock --components=secrets;
//       xvfb-run -a build/bench/bench_startup build/src/app/tarvolen build/tools/demodata/tarvolen-demo-data'
#include "app/gateseams.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kOrders = 5000;
using tarvolen::kLegalEdition;

struct Sample
{
    double firstFrameMs = -1, contentFrameMs = -1, firstPageMs = -1, mainContentMs = -1, waitMs = 0, peakKiB = -1;
    QString phase;
};

qint64 procStatusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The bare window: same process start, one Text, reports like the app does,
// at its first swap (the Text is there from the first frame).
int runBare(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1280; height: 800; visible: true\n"
                    " Text { anchors.centerIn: parent; text: \"ТАРВОЛЕН\" } }");
    auto *w = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!w)
        return 1;
    const qint64 t0 = qgetenv("TARVOLEN_BENCH_T0").toLongLong();
    auto once = std::make_shared<bool>(false);
    QObject::connect(w, &QQuickWindow::frameSwapped, w, [t0, once] {
        if (*once)
            return;
        *once = true;
        fprintf(stderr, "TRVBOOT content-frame %lld ms rss 0 KiB peak 0 KiB\n",
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - t0));
        QMetaObject::invokeMethod(qApp, [] {
            QTimer::singleShot(500, [] {
                fprintf(stderr, "TRVBOOT settled 0 ms rss %lld KiB peak %lld KiB\n", procStatusKiB("VmRSS:"),
                        procStatusKiB("VmHWM:"));
                QCoreApplication::exit(0);
            });
        }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    return app.exec();
}

struct Profile
{
    QTemporaryDir dir;
    QString config() const { return dir.filePath(QStringLiteral("config")); }
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QProcessEnvironment env(const QProcessEnvironment &base) const
    {
        QProcessEnvironment e = base;
        e.insert(QStringLiteral("HOME"), dir.path());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        e.insert(QStringLiteral("XDG_DATA_HOME"), data());
        e.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        return e;
    }
    // A user past the intro, the setup and the terms: the start goes to the main screen.
    void markSetUp() const
    {
        QDir().mkpath(config() + QStringLiteral("/tarvolen"));
        QSettings s(config() + QStringLiteral("/tarvolen/preferences.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("intro_seen"), true);
        s.setValue(QStringLiteral("acc_setup"), true);
        s.setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
    }
};

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        QDir().mkpath(QFileInfo(dst).path());
        if (!QFile::copy(src, dst))
            return false;
    }
    return true;
}

Sample runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcessEnvironment e = env;
    e.insert(QStringLiteral("TARVOLEN_BENCH_EXIT"), QStringLiteral("1"));
    e.insert(QStringLiteral("TARVOLEN_BENCH_T0"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(program, args);
    p.waitForFinished(150000);
    Sample s;
    const QString err = QString::fromUtf8(p.readAllStandardError());
    static const QRegularExpression line(
        QStringLiteral("TRVBOOT (\\S+) (\\d+) ms rss (-?\\d+) KiB peak (-?\\d+) KiB(?: wait (\\d+) phase (\\S+))?"));
    for (auto it = line.globalMatch(err); it.hasNext();) {
        const auto m = it.next();
        const QString what = m.captured(1);
        if (what == QLatin1String("first-frame"))
            s.firstFrameMs = m.captured(2).toDouble();
        else if (what == QLatin1String("content-frame"))
            s.contentFrameMs = m.captured(2).toDouble();
        else if (what == QLatin1String("first-page")) {
            s.firstPageMs = m.captured(2).toDouble();
            s.waitMs = m.captured(5).toDouble();
            s.phase = m.captured(6);
        } else if (what == QLatin1String("main-content")) {
            s.mainContentMs = m.captured(2).toDouble();
            s.waitMs = m.captured(5).toDouble();
        } else if (what == QLatin1String("settled"))
            s.peakKiB = m.captured(4).toDouble();
    }
    return s;
}

double median(QList<double> v)
{
    v.removeIf([](double x) { return x < 0; });
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

bool check(const char *what, double num, double den, double target)
{
    const double ratio = num > 0 && den > 0 ? num / den : -1;
    const bool ok = ratio > 0 && ratio <= target;
    printf("%-62s %6.2f  target <= %.2f  %s\n", what, ratio, target, ok ? "ok" : "FAIL");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        fprintf(stderr, "usage: bench_startup <tarvolen> <tarvolen-demo-data> [runs]\n");
        return 2;
    }
    const QString tarvolen = QString::fromLocal8Bit(argv[1]);
    const QString demoData = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    const QProcessEnvironment base = QProcessEnvironment::systemEnvironment();

    // The business of 5,000 orders, written once by the demo-data tool and
    // copied into a fresh profile for each run.
    Profile seeded;
    seeded.markSetUp();
    {
        QProcess seed;
        seed.setProcessEnvironment(seeded.env(base));
        seed.start(demoData, {QStringLiteral("--orders"), QString::number(kOrders), QStringLiteral("--clients"), QStringLiteral("300")});
        seed.waitForFinished(-1);
        if (seed.exitCode() != 0) {
            fprintf(stderr, "demo data failed: %s\n", seed.readAllStandardError().constData());
            return 2;
        }
        printf("demo data: %s", seed.readAllStandardOutput().constData());
    }

    // Each side keeps its own cache folder over the runs, filled by one
    // untimed start, as a returning user's start finds it.
    QTemporaryDir caches;
    const QString bareCache = caches.filePath(QStringLiteral("bare")), appCache = caches.filePath(QStringLiteral("app"));
    const auto withCache = [](QProcessEnvironment e, const QString &dir) {
        e.insert(QStringLiteral("XDG_CACHE_HOME"), dir);
        return e;
    };
    {
        runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, withCache(base, bareCache));
        Profile p;
        p.markSetUp();
        runOnce(tarvolen, {}, withCache(p.env(base), appCache));
    }

    QList<double> bareCold, appCold;
    QList<double> bareFrame, appContent, appFirstFrame, emptyPage, fullPage, emptyRawPage, fullRawPage, emptyPeak, fullPeak;
    QList<double> emptyMain, fullMain;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, and in turn first, so all see the same machine load.
        auto bare = [&] {
            bareFrame << runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, withCache(base, bareCache)).contentFrameMs;
        };
        // Empty caches on both sides: a fresh folder each.
        auto cold = [&] {
            QTemporaryDir fresh;
            bareCold << runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, withCache(base, fresh.path())).contentFrameMs;
            Profile p;
            p.markSetUp();
            appCold << runOnce(tarvolen, {}, p.env(base)).contentFrameMs;
        };
        auto empty = [&] {
            Profile p;
            p.markSetUp();
            const Sample s = runOnce(tarvolen, {}, withCache(p.env(base), appCache));
            if (s.phase != QLatin1String("root"))
                fprintf(stderr, "empty start ended on the page \"%s\", not the main screen (no unlocked keyring?)\n", qPrintable(s.phase));
            appContent << s.contentFrameMs;
            appFirstFrame << s.firstFrameMs;
            emptyRawPage << s.firstPageMs;
            emptyPage << (s.firstPageMs >= 0 ? s.firstPageMs - s.waitMs : -1);
            emptyPeak << s.peakKiB;
            emptyMain << (s.mainContentMs >= 0 ? s.mainContentMs - s.waitMs : -1);
        };
        auto full = [&] {
            Profile p;
            if (!copyTree(seeded.dir.path(), p.dir.path()))
                fprintf(stderr, "could not copy the seeded profile\n");
            const Sample s = runOnce(tarvolen, {}, withCache(p.env(base), appCache));
            if (s.phase != QLatin1String("root"))
                fprintf(stderr, "5,000-order start ended on the page \"%s\", not the main screen\n", qPrintable(s.phase));
            fullRawPage << s.firstPageMs;
            fullPage << (s.firstPageMs >= 0 ? s.firstPageMs - s.waitMs : -1);
            fullPeak << s.peakKiB;
            fullMain << (s.mainContentMs >= 0 ? s.mainContentMs - s.waitMs : -1);
        };
        const QList<std::function<void()>> order{bare, empty, full, cold};
        for (int k = 0; k < order.size(); ++k)
            order.at((k + i) % order.size())();
    }

    printf("start-up, median of %d interleaved runs each:\n", runs);
    printf("  bare Qt Quick window, first frame (its Text)      %7.0f ms\n", median(bareFrame));
    printf("  tarvolen, first frame                             %7.0f ms\n", median(appFirstFrame));
    printf("  tarvolen, boot screen's first frame (no content)  %7.0f ms\n", median(appContent));
    printf("  with empty caches: bare window %.0f ms, tarvolen's boot content %.0f ms (%.2f; a first start, no target)\n",
           median(bareCold), median(appCold), median(bareCold) > 0 ? median(appCold) / median(bareCold) : -1.0);
    printf("  main screen's first frame, empty database %7.0f ms (%.0f ms with the boot minimum)\n", median(emptyPage),
           median(emptyRawPage));
    printf("  main screen's first frame, %d orders    %7.0f ms (%.0f ms with the boot minimum)\n", kOrders, median(fullPage),
           median(fullRawPage));
    printf("  its section with its data, empty database %7.0f ms (boot minimum out; %.2f of the bare window)\n",
           median(emptyMain), median(bareFrame) > 0 ? median(emptyMain) / median(bareFrame) : -1.0);
    printf("  its section with its data, %d orders    %7.0f ms (boot minimum out)\n", kOrders, median(fullMain));
    printf("  peak resident memory to 3 s after it: empty %.0f MiB, %d orders %.0f MiB\n", median(emptyPeak) / 1024,
           kOrders, median(fullPeak) / 1024);
    bool ok = true;
    ok &= check("start to the main screen's section with data, 5,000 / empty", median(fullMain), median(emptyMain), 1.3);
    ok &= check("peak memory at start, 5,000 orders / empty", median(fullPeak), median(emptyPeak), 1.5);
    return ok ? 0 : 1;
}
