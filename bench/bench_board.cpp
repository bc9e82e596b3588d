// The work board after a data change: one order's title changes, the change
// is announced, and the clock stops at the first frame of the board view that
// was synchronised after the board applied the reload. 2,000 live orders
// against 200, in one run; the ratio and the board's memory are printed.
#include "../tests/common/testenv.h"
#include "data/datachange.h"
#include "orders/orderstore.h"
#include "orders/ui/workboard.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)

using namespace tarvolen;

namespace {

long rssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void fill(Database &db, int orders)
{
    static const QStringList statuses{QStringLiteral("Новые"), QStringLiteral("В работе"), QStringLiteral("На проверке"),
                                      QStringLiteral("Завершено")};
    db.transaction([&](Database &txn) {
        for (int i = 0; i < orders; ++i) {
            Row r{{QStringLiteral("type"), kOrderType},
                  {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                  {QStringLiteral("body"), QStringLiteral("описание")},
                  {QStringLiteral("status"), statuses.at(i % 4)},
                  {QStringLiteral("fee"), QStringLiteral("25000")},
                  {QStringLiteral("amount"), QStringLiteral("40000")},
                  {QStringLiteral("deadline"), QStringLiteral("2026-04-%1T00:00:00.000").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                  {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:00:00.000")}};
            const qint64 id = insertNote(txn, r);
            if (i % 3 == 0) {
                PaymentFields f;
                f.paidAt = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
                insertPayment(txn, id, 10000, f);
            }
        }
    });
}

QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The text the board draws as the title of that order's card, or a null
// string when no such card is built.
QString shownTitle(QQuickItem *root, qint64 id)
{
    QQuickItem *card = findItem(root, QStringLiteral("card_%1").arg(id));
    QQuickItem *title = card ? findItem(card, QStringLiteral("title")) : nullptr;
    return title ? title->property("text").toString() : QString();
}

// CPU time of this thread: the board, its view and the software renderer all
// run on it, and this figure moves less than the wall clock on a busy machine.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Figures
{
    double medianMs = 0;
    double applyMs = 0; // data change to the board's applied signal
    double frameMs = 0; // applied signal to the frame
    double cpuMs = 0;   // CPU time of the same span
    long boardKb = 0;      // RSS growth from opening the view to its first frame
    long afterChangesKb = 0; // the same after all the changes
};
std::map<int, Figures> g_figures;

// The board view in an offscreen window, and the frames it draws.
class BoardWindow
{
public:
    bool open(QString *error)
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(1280, 800);
        QQmlComponent c(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Orders/WorkBoard.qml")));
        m_root.reset(c.create());
        m_item = qobject_cast<QQuickItem *>(m_root.get());
        if (!m_item) {
            *error = c.errorString();
            return false;
        }
        m_item->setParentItem(m_window.contentItem());
        m_item->setSize(QSizeF(1280, 800));
        m_state = qobject_cast<WorkBoardState *>(m_item->property("state").value<QObject *>());
        if (!m_state) {
            *error = QStringLiteral("no board state");
            return false;
        }
        QObject::connect(m_state, &WorkBoardState::applied, &m_window, [this] {
            m_appliedNs = m_clock.nsecsElapsed();
            m_applied = true;
        });
        // The sync runs with the GUI thread blocked, so a frame synchronised
        // after the board applied its rows is the first to show them.
        QObject::connect(&m_window, &QQuickWindow::beforeSynchronizing, &m_window, [this] {
            if (m_applied.load())
                m_syncedAfter = true;
        }, Qt::DirectConnection);
        QObject::connect(&m_window, &QQuickWindow::frameSwapped, &m_window, [this] {
            if (m_syncedAfter.load())
                m_drawn = true;
        }, Qt::DirectConnection);
        m_clock.start();
        m_window.show();
        // The first full frame after the first load.
        arm();
        if (!m_state->loading())
            m_applied = true;
        return waitForFrame(error);
    }

    void arm()
    {
        m_applied = false;
        m_syncedAfter = false;
        m_drawn = false;
    }

    bool waitForFrame(QString *error)
    {
        QElapsedTimer guard;
        guard.start();
        while (!m_drawn.load()) {
            if (guard.elapsed() > 30000) {
                *error = QStringLiteral("the board drew no frame after the change");
                return false;
            }
            if (m_applied.load() && !m_syncedAfter.load())
                m_window.requestUpdate();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    qint64 appliedNs() const { return m_appliedNs; }
    WorkBoardState *state() const { return m_state; }
    QQuickItem *item() const { return m_item; }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QObject> m_root;
    QQuickItem *m_item = nullptr;
    WorkBoardState *m_state = nullptr;
    QElapsedTimer m_clock;
    qint64 m_appliedNs = 0;
    std::atomic<bool> m_applied{false};
    std::atomic<bool> m_syncedAfter{false};
    std::atomic<bool> m_drawn{false};
};

void BM_BoardAfterDataChange(benchmark::State &state)
{
    const int orders = int(state.range(0));
    test::TestEnv env;
    fill(*test::openDb(), orders);
    QCoreApplication::processEvents();

    const long before = rssKb();
    BoardWindow board;
    QString error;
    if (!board.open(&error)) {
        state.SkipWithError(qPrintable(QStringLiteral("board did not open: ") + error));
        return;
    }
    const long boardKb = rssKb() - before;
    if (board.state()->column(0)->cards()->count() == 0) {
        state.SkipWithError("no cards in the first column");
        return;
    }
    // The top card of the first column: always built, always on screen.
    const qint64 id = rowId(board.state()->column(0)->cards()->rowAt(0));

    std::vector<double> total, apply, frame, cpu;
    int n = 0;
    for (auto _ : state) {
        const QString title = QStringLiteral("Заказ, правка %1").arg(n++);
        test::await(updateNote(id, {{QStringLiteral("title"), title}}));
        QCoreApplication::processEvents();
        board.arm();
        const double c0 = threadCpuMs();
        const qint64 t0 = board.nowNs();
        notifyDataChanged();
        if (!board.waitForFrame(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const qint64 t1 = board.nowNs();
        cpu.push_back(threadCpuMs() - c0);
        state.SetIterationTime(double(t1 - t0) / 1e9);
        total.push_back((t1 - t0) / 1e6);
        apply.push_back((board.appliedNs() - t0) / 1e6);
        frame.push_back((t1 - board.appliedNs()) / 1e6);
        if (shownTitle(board.item(), id) != title) {
            state.SkipWithError("the frame does not show the changed title");
            return;
        }
    }
    Figures f{median(total), median(apply), median(frame), median(cpu), boardKb, rssKb() - before};
    g_figures[orders] = f;
    state.counters["median_ms"] = f.medianMs;
    state.counters["to_applied_ms"] = f.applyMs;
    state.counters["to_frame_ms"] = f.frameMs;
    state.counters["cpu_ms"] = f.cpuMs;
    state.counters["board_kb"] = double(boardKb);
    state.counters["after_changes_kb"] = double(f.afterChangesKb);
}
BENCHMARK(BM_BoardAfterDataChange)->Arg(200)->Arg(2000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a display the platform holds each update request for 5 ms, a
    // wait of its own that would hide what the board costs. 1 ms, not 0:
    // a zero wait now and then came 6 ms late.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "1");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_figures.count(200) && g_figures.count(2000)) {
        const Figures &small = g_figures[200], &large = g_figures[2000];
        std::printf("work board, data change to updated frame (median):\n"
                    "  200 orders %.2f ms (to applied %.2f, to frame %.2f; CPU %.2f)\n"
                    "  2000 orders %.2f ms (to applied %.2f, to frame %.2f; CPU %.2f)\n"
                    "  ratio %.2f (target <= 3), CPU ratio %.2f\n"
                    "  board memory at 2000 orders: %ld KiB (RSS growth from opening the view to its first frame),"
                    " %ld KiB after the changes\n",
                    small.medianMs, small.applyMs, small.frameMs, small.cpuMs, large.medianMs, large.applyMs, large.frameMs,
                    large.cpuMs, small.medianMs > 0 ? large.medianMs / small.medianMs : 0.0,
                    small.cpuMs > 0 ? large.cpuMs / small.cpuMs : 0.0, large.boardKb, large.afterChangesKb);
    }
    return 0;
}
