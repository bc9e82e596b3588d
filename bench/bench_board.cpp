// The work board after a data change: one order's title changes, the change
// is announced with its order's id (as the order card does), and the clock
// stops at the first frame of the board view that was synchronised after the
// board applied it. 2,000 live orders against 200: each size runs in a
// process of its own, the two alternating, so each one's memory is its own
// and both see the same machine load; the ratio of the medians is checked
// against its target.
//   bench_board [rounds] [changes per round]
#include "../tests/common/testenv.h"
#include "benchutil.h"
#include "data/datachange.h"
#include "orders/orderstore.h"
#include "orders/ui/workboard.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <atomic>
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

// One board over `orders` orders, `changes` changes; prints its figures.
int runBoard(int orders, int changes)
{
    test::TestEnv env;
    fill(*test::openDb(), orders);
    QCoreApplication::processEvents();

    const long before = rssKb();
    BoardWindow board;
    QString error;
    if (!board.open(&error)) {
        std::fprintf(stderr, "board did not open: %s\n", qPrintable(error));
        return 1;
    }
    const long boardKb = rssKb() - before;
    if (board.state()->column(0)->cards()->count() == 0) {
        std::fprintf(stderr, "no cards in the first column\n");
        return 1;
    }
    // The top card of the first column: always built, always on screen.
    const qint64 id = rowId(board.state()->column(0)->cards()->rowAt(0));

    std::vector<double> total, apply, frame, cpu;
    for (int n = 0; n < changes; ++n) {
        const QString title = QStringLiteral("Заказ, правка %1").arg(n);
        test::await(updateNote(id, {{QStringLiteral("title"), title}}));
        QCoreApplication::processEvents();
        board.arm();
        const double c0 = threadCpuMs();
        const qint64 t0 = board.nowNs();
        notifyDataChanged(ChangedRows{{id}});
        if (!board.waitForFrame(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const qint64 t1 = board.nowNs();
        cpu.push_back(threadCpuMs() - c0);
        total.push_back((t1 - t0) / 1e6);
        apply.push_back((board.appliedNs() - t0) / 1e6);
        frame.push_back((t1 - board.appliedNs()) / 1e6);
        if (shownTitle(board.item(), id) != title) {
            std::fprintf(stderr, "the frame does not show the changed title\n");
            return 1;
        }
    }
    // Taken here, after this board's own changes, in a process that ran nothing else.
    std::printf("BOARD %d %.4f %.4f %.4f %.4f %ld %ld\n", orders, median(total), median(apply), median(frame), median(cpu),
                boardKb, rssKb() - before);
    std::fflush(stdout);
    return 0;
}

// Runs one board in a child process and reads its figures back.
bool runChild(int orders, int changes, Figures *out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--orders"), QString::number(orders), QStringLiteral("--changes"), QString::number(changes)});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return false;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 8 && f.at(0) == "BOARD" && f.at(1).toInt() == orders) {
            *out = {f.at(2).toDouble(), f.at(3).toDouble(), f.at(4).toDouble(), f.at(5).toDouble(), f.at(6).toLong(),
                    f.at(7).toLong()};
            return true;
        }
    }
    return false;
}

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
    const QStringList args = app.arguments();
    const int childOrders = args.indexOf(QStringLiteral("--orders"));
    if (childOrders > 0) {
        const int changes = args.value(args.indexOf(QStringLiteral("--changes")) + 1).toInt();
        return runBoard(args.value(childOrders + 1).toInt(), std::max(1, changes));
    }
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int changes = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
    const int sizes[2] = {200, 2000};
    std::map<int, std::vector<Figures>> runs;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const int orders = sizes[(k + r) % 2];
            Figures f;
            if (!runChild(orders, changes, &f)) {
                std::printf("the board over %d orders failed\n", orders);
                return 1;
            }
            runs[orders].push_back(f);
        }
    }
    const auto med = [&](int orders, auto field) {
        std::vector<double> v;
        for (const Figures &f : runs[orders])
            v.push_back(double(f.*field));
        return median(v);
    };
    std::printf("work board, one named change to its updated frame; %d rounds of %d changes, a process per board:\n",
                rounds, changes);
    for (int orders : sizes)
        std::printf("  %4d orders: %.2f ms (to applied %.2f, to frame %.2f; CPU %.2f); board memory %.0f KiB at its"
                    " first frame, %.0f KiB after its changes\n",
                    orders, med(orders, &Figures::medianMs), med(orders, &Figures::applyMs), med(orders, &Figures::frameMs),
                    med(orders, &Figures::cpuMs), med(orders, &Figures::boardKb), med(orders, &Figures::afterChangesKb));
    const double small = med(200, &Figures::medianMs), large = med(2000, &Figures::medianMs);
    const double smallCpu = med(200, &Figures::cpuMs), largeCpu = med(2000, &Figures::cpuMs);
    const bool ok = bench::checkRatio("work board, one order changed, 2,000 / 200 orders", small > 0 ? large / small : -1, 3.0,
                                      smallCpu > 0 ? largeCpu / smallCpu : 0);
    return ok ? 0 : 1;
}
