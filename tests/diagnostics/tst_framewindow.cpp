// The frame monitor over a real window: what a frame costs is its own work,
// not the wait for vsync in the swap that follows.
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "diagnostics/framemonitor.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Renders frames until n more were swapped, then lets the queued timings in.
bool renderFrames(QQuickWindow &window, int n)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    for (int i = 0; i < n; ++i) {
        const qsizetype before = swapped.size();
        window.update();
        if (!QTest::qWaitFor([&] { return swapped.size() > before; }, 5000))
            return false;
    }
    QCoreApplication::processEvents();
    QTest::qWait(20);
    return true;
}

double summaryFigure(const QString &line, const QString &name)
{
    const QRegularExpression re(name + QStringLiteral(" ([0-9.]+)"));
    const QRegularExpressionMatch m = re.match(line);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

class TestFrameWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vsyncWaitIsNotWork()
    {
        TestEnv env;
        FrameMonitor &m = FrameMonitor::instance();
        m.resetForTest();
        QStringList debug;
        m.setDebugSink([&debug](const QString &l) { debug << l; });
        QQuickWindow window;
        window.resize(160, 120);
        m.startFrameMonitor(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first frames set up the renderer: not what is measured here.
        QVERIFY(renderFrames(window, 2));
        m.reportFrameStats();
        debug.clear();

        // Stands for a swap blocked on vsync: between the end of rendering and the swap.
        QObject::connect(&window, &QQuickWindow::afterRendering, &window, [] { QThread::msleep(60); }, Qt::DirectConnection);
        QVERIFY(renderFrames(window, 8));
        const QString summary = m.reportFrameStats();
        QVERIFY2(summary.startsWith(QStringLiteral("8 к")), qPrintable(summary));
        const double p50 = summaryFigure(summary, QStringLiteral("p50"));
        QVERIFY2(p50 >= 0 && p50 < 30, qPrintable(summary));
        m.resetForTest();
    }
};

TARVOLEN_TEST_MAIN(TestFrameWindow)
#include "tst_framewindow.moc"
