// The work board as the user moves a card: the whole app composed and
// listening (the journeys' harness, as main() builds it), a card moved to the
// next status, and the clock stopped at the first frame drawn after the
// card's row is in its new column. 2,000 orders (the demo business's
// generator) against a small business of 20 on the same app, the same move
// and the same frame: each run in a process of its own (the app's services
// are process-wide), the two alternating round by round, each side's median
// compared with its target.
//   bench_board [rounds] [moves per round]
#include "../tests/journeys/journeyapp.h"
#include "benchutil.h"

#include "data/datachange.h"
#include "largebusiness.h"
#include "orders/ui/workboard.h"

#include <QApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <map>
#include <vector>

using namespace tarvolen;
using tarvolen::test::JourneyApp;

namespace {

constexpr int kLarge = 2000;
constexpr int kSmall = 20;

void writeBusiness(int orders)
{
    std::shared_ptr<Database> db = test::await(DatabaseService::instance().getDatabase());
    db->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    const LargeBusiness b = test::await(seedLargeBusiness(QDateTime::currentDateTime(), orders, 5000));
    db->execute(QStringLiteral("PRAGMA synchronous = FULL"));
    std::fprintf(stderr, "wrote %d orders, %d clients, %d payments\n", b.orders, b.clients, b.payments);
}

WorkBoardState *boardOf(QQuickItem *from)
{
    if (!from || !JourneyApp::isShown(from))
        return nullptr;
    if (auto *s = qobject_cast<WorkBoardState *>(from->property("state").value<QObject *>()))
        return s;
    for (QQuickItem *c : from->childItems())
        if (WorkBoardState *s = boardOf(c))
            return s;
    return nullptr;
}

bool holds(BoardColumn *column, qint64 id)
{
    RowListModel *cards = column->cards();
    for (int i = 0; i < cards->count(); ++i)
        if (rowId(cards->rowAt(i)) == id)
            return true;
    return false;
}

// The first column with a card whose next column exists.
int columnWithCard(WorkBoardState *board)
{
    for (int c = 0; c + 1 < board->columns().size(); ++c)
        if (board->column(c)->cards()->count() > 0)
            return c;
    return -1;
}

// The child: one business, one line per move ("move <ms> <cpu ms>").
int runMoves(int orders, int moves)
{
    JourneyApp app(QSize(1280, 800), 1.0);
    if (!app.start(JourneyApp::Profile::Returning, [&] { writeBusiness(orders); })) {
        std::fprintf(stderr, "%s\n", qPrintable(app.failure()));
        return 3;
    }
    QQuickWindow *window = app.window();
    int frames = 0;
    bool armed = false, syncedAfter = false;
    // The sync runs with the GUI thread blocked: a frame synchronised after
    // the row moved is the first that can show it.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] { syncedAfter = syncedAfter || armed; },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { frames += syncedAfter; }, Qt::DirectConnection);

    WorkBoardState *board = nullptr;
    if (!app.openSection(QStringLiteral("work"))
        || !app.waitUntil([&] { return (board = boardOf(app.root())) && !board->loading() && columnWithCard(board) >= 0; },
                          30000)) {
        std::fprintf(stderr, "the board did not open with cards\n");
        return 3;
    }
    app.settle(1500);
    const int from = columnWithCard(board);
    BoardColumn *src = board->column(from), *dst = board->column(from + 1);
    for (int n = 0; n < moves; ++n) {
        const qint64 id = rowId(src->cards()->rowAt(0));
        armed = syncedAfter = false;
        frames = 0;
        const double c0 = bench::cpuSeconds();
        QElapsedTimer t;
        t.start();
        board->moveOrder(double(id), dst->status());
        while (!(holds(dst, id) && !holds(src, id))) {
            if (t.elapsed() > 30000) {
                std::fprintf(stderr, "the card never reached its next column\n");
                return 4;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        armed = true;
        window->update();
        while (frames == 0) {
            if (t.elapsed() > 30000)
                return 4;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        std::printf("move %.3f %.3f\n", ms, (bench::cpuSeconds() - c0) * 1e3);
        std::fflush(stdout);
        // What the move started elsewhere settles; then the card goes back, untimed.
        app.settle(400);
        armed = false;
        board->moveOrder(double(id), src->status());
        app.waitUntil([&] { return holds(src, id) && !holds(dst, id); }, 30000);
        app.settle(400);
    }
    return 0;
}

bool runChild(int orders, int moves, std::vector<double> &ms, std::vector<double> &cpu)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--orders"), QString::number(orders), QStringLiteral("--moves"), QString::number(moves)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the board over %d orders failed (exit %d)\n", orders, p.exitCode());
        return false;
    }
    std::vector<double> m, c;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 3 && f.at(0) == "move") {
            m.push_back(f.at(1).toDouble());
            c.push_back(f.at(2).toDouble());
        }
    }
    if (m.empty())
        return false;
    // The first move of a run compiles what it shows; a person's first move too, but once a day.
    if (m.size() > 1) {
        m.erase(m.begin());
        c.erase(c.begin());
    }
    ms.push_back(bench::median(m));
    cpu.push_back(bench::median(c));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolen-bench"));
    const QStringList args = QCoreApplication::arguments();
    const int childOrders = args.indexOf(QStringLiteral("--orders"));
    if (childOrders > 0)
        return runMoves(args.value(childOrders + 1).toInt(),
                        std::max(1, args.value(args.indexOf(QStringLiteral("--moves")) + 1).toInt()));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int moves = argc > 2 ? std::max(2, atoi(argv[2])) : 8;
    std::map<int, std::vector<double>> ms, cpu;
    const int sizes[2] = {kSmall, kLarge};
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < 2; ++k) {
            const int orders = sizes[(k + r) % 2];
            if (!runChild(orders, moves, ms[orders], cpu[orders]))
                return 1;
        }
    std::printf("work board, a card moved to the next status to its frame, the whole app listening;"
                " %d rounds of %d moves, a process per run:\n",
                rounds, moves);
    for (int orders : sizes)
        std::printf("  %4d orders: %.2f ms (process CPU %.2f ms)\n", orders, bench::median(ms[orders]),
                    bench::median(cpu[orders]));
    const double small = bench::median(ms[kSmall]), large = bench::median(ms[kLarge]);
    const double smallCpu = bench::median(cpu[kSmall]);
    const bool ok = bench::checkRatio("work board, a card moved on, 2,000 / 20 orders", small > 0 ? large / small : -1, 1.3,
                                      smallCpu > 0 ? bench::median(cpu[kLarge]) / smallCpu : 0);
    return ok ? 0 : 1;
}
