// Start-to-first-frame of tarvolen against a bare Qt Quick window with one Text,
// in the same run, plus resident memory after start.
//   bench_startup <path/to/tarvolen> [runs]
// Run under xvfb-run -a. Each app run gets a private profile.
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

struct Sample
{
    double firstFrameMs = -1;
    double rssKiB = -1;
};

// The bare window: same process start, one Text, reports like the app does.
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
    QObject::connect(w, &QQuickWindow::frameSwapped, &app, [t0] {
        static bool once = false;
        if (once)
            return;
        once = true;
        fprintf(stderr, "TRVBOOT first-frame %lld ms rss 0 KiB\n",
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - t0));
        QTimer::singleShot(3000, [] {
            QFile f(QStringLiteral("/proc/self/status"));
            f.open(QIODevice::ReadOnly);
            const QByteArray s = f.readAll();
            const auto m = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(QString::fromLatin1(s));
            fprintf(stderr, "TRVBOOT settled 0 ms rss %s KiB\n", qPrintable(m.captured(1)));
            QCoreApplication::exit(0);
        });
    });
    return app.exec();
}

Sample runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &base)
{
    QTemporaryDir profile;
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("HOME"), profile.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TARVOLEN_BENCH_EXIT"), QStringLiteral("1"));
    env.insert(QStringLiteral("TARVOLEN_BENCH_T0"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(30000);
    Sample s;
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QRegularExpression line(QStringLiteral("TRVBOOT (\\S+) (\\d+) ms rss (\\d+) KiB"));
    for (auto it = line.globalMatch(err); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String("first-frame"))
            s.firstFrameMs = m.captured(2).toDouble();
        else if (m.captured(1) == QLatin1String("settled"))
            s.rssKiB = m.captured(3).toDouble();
    }
    return s;
}

double median(QList<double> v)
{
    v.removeAll(-1);
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: bench_startup <tarvolen> [runs]\n");
        return 2;
    }
    const QString tarvolen = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? atoi(argv[2]) : 5;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QList<double> appFrames, bareFrames, appRss, bareRss;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so both see the same machine load.
        const Sample b = runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, env);
        const Sample a = runOnce(tarvolen, {}, env);
        bareFrames << b.firstFrameMs;
        bareRss << b.rssKiB;
        appFrames << a.firstFrameMs;
        appRss << a.rssKiB;
    }
    const double af = median(appFrames), bf = median(bareFrames);
    printf("first frame, median of %d: tarvolen %.0f ms, bare Qt Quick %.0f ms, ratio %.2f\n", runs, af, bf,
           bf > 0 ? af / bf : -1.0);
    printf("resident memory 3 s after the first frame: tarvolen %.1f MiB, bare %.1f MiB\n", median(appRss) / 1024,
           median(bareRss) / 1024);
    return 0;
}
