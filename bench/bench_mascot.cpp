// The cat at rest costs redraws: the overlay over a plain window, shown and
// left alone (no pointer, no events), against the same window without it.
// Each side's frames and CPU are counted over the same idle span, the sides
// alternating round by round; the figure judged is the redraws per second
// beyond the bare window's (a resting cat changes only on a blink or an act
// seconds apart), with one paint per mood reported beside it.
//   bench_mascot [rounds] [idle seconds]
#include "benchutil.h"
#include "mascot/mascotbus.h"
#include "mascot/ui/mascotpainter.h"
#include "ui/motion.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MascotPlugin)

using namespace tarvolen;

namespace {

// A plain window's content, with or without the overlay over it.
class IdleWindow
{
public:
    IdleWindow(QQmlEngine &engine, bool withCat)
    {
        QQmlComponent c(&engine);
        c.setData(withCat ? "import QtQuick\nimport Tarvolen.Mascot\nRectangle { color: \"#202020\"\n"
                            "  MascotOverlay { objectName: \"overlay\"; anchors.fill: parent } }\n"
                          : "import QtQuick\nRectangle { color: \"#202020\" }\n",
                  QUrl());
        m_root.reset(qobject_cast<QQuickItem *>(c.create()));
        if (!m_root) {
            std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
            return;
        }
        m_window.resize(1280, 800);
        m_root->setParentItem(m_window.contentItem());
        m_root->setSize(QSizeF(1280, 800));
        QObject::connect(&m_window, &QQuickWindow::frameSwapped, &m_window, [this] { ++m_frames; }, Qt::DirectConnection);
    }
    bool ok() const { return m_root != nullptr; }
    void show() { m_window.show(); }
    void hide() { m_window.hide(); }
    int frames() const { return m_frames; }
    void resetFrames() { m_frames = 0; }

private:
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
    std::atomic<int> m_frames{0};
};

// An event loop that sleeps while nothing happens, so the CPU counted is the window's.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double worstPaintShare()
{
    constexpr double kBudgetMs = 1000.0 / 60.0;
    QImage target(208, 248, QImage::Format_ARGB32_Premultiplied);
    double worst = 0;
    for (int m = 0; m < kMascotMoodCount; ++m) {
        MascotFrame f;
        f.mood = MascotMood(m);
        f.reactionPhase = 0.5;
        f.idlePhase = 0.3;
        std::vector<double> runs;
        for (int i = 0; i < 60; ++i) {
            target.fill(Qt::transparent);
            QElapsedTimer t;
            t.start();
            {
                QPainter p(&target);
                paintMascot(p, target.size(), f);
            }
            if (i >= 10)
                runs.push_back(t.nsecsElapsed() / 1e6);
        }
        worst = std::max(worst, *std::min_element(runs.begin(), runs.end()) / kBudgetMs);
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int idleMs = 1000 * (argc > 2 ? std::max(2, atoi(argv[2])) : 10);
    MascotBus::instance().setEnabledValue(true);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    IdleWindow cat(engine, true), bare(engine, false);
    if (!cat.ok() || !bare.ok())
        return 2;
    // The cat's first walk comes some seconds after it is shown; a resting
    // cat is one that has had it.
    cat.show();
    wait(14000);
    cat.hide();

    std::vector<double> catFrames, bareFrames;
    const auto side = [&](const char *name, IdleWindow &w, std::vector<double> &frames) {
        bench::Side s{name, [&] { wait(idleMs); }};
        s.before = [&] {
            w.show();
            wait(1000); // exposed, first frames drawn
            w.resetFrames();
        };
        s.after = [&] {
            frames.push_back(w.frames() * 1000.0 / idleMs);
            w.hide();
        };
        return s;
    };
    bench::Side catSide = side("mascot at rest", cat, catFrames);
    bench::Side bareSide = side("bare Qt Quick window", bare, bareFrames);
    bench::interleave({&catSide, &bareSide}, rounds, 0);

    const double catFps = bench::median(catFrames), bareFps = bench::median(bareFrames);
    std::printf("idle for %d s, %d rounds:\n", idleMs / 1000, rounds);
    std::printf("  %-24s %7.2f redraws/s   cpu %8.2f ms\n", "mascot at rest", catFps, catSide.cpuMedian() * 1e3);
    std::printf("  %-24s %7.2f redraws/s   cpu %8.2f ms\n", "bare Qt Quick window", bareFps, bareSide.cpuMedian() * 1e3);
    std::printf("  one paint, worst mood: %.4f of a 60 Hz frame\n", worstPaintShare());
    // Redraws against the bare window's, one a second allowed (a blink, an act).
    const double ratio = (catFps + 1) / (bareFps + 1);
    const bool ok = bench::checkRatio("mascot at rest, (redraws/s + 1) against a bare window's", ratio, 2.0,
                                      bareSide.cpuMedian() > 0 ? catSide.cpuMedian() / bareSide.cpuMedian() : 0);
    return ok ? 0 : 1;
}
