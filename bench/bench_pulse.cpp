// The pulse over the money benchmark's business (5,000 orders, 15,000
// payments, 5,000 expenses): the home section and the narrow tab, each from
// creating it to its first full frame (every block drawn from the stored
// pulse), against reading the rows a pulse is built from by plain SQL (a
// slower pulse makes the ratio larger); the pulse alone and the section's
// frame with the advisor's line too are printed beside them. Frames come as the view asks
// for them (its spinner while loading), and one is asked for as soon as the
// figures are in. Median of interleaved runs; the first run (the QML compile,
// cold caches) is left out.
//   bench_pulse [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"
#include "moneybusiness.h"

#include "money/moneypulse.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "reminders/agenda.h"
#include "time/worktimefigures.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MoneyPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_HomePlugin)

using namespace tarvolen;

namespace {

constexpr int kPulseOrders = 5000;

// The app's sources of the agenda and the work time, as it registers them.
void registerPulseSources()
{
    setAgendaSource([](const Rows &orders, const QDateTime &now) {
        const QList<AgendaItem> items = buildAgenda(orders, now);
        AgendaFigures f;
        for (const AgendaItem &i : items)
            f.items.append(agendaItemToMap(i));
        f.urgentCount = countUrgentAgendaItems(items);
        return f;
    });
    setWorkTimeSource(loadWorkTimeFigures);
}

void computePulseAlone()
{
    QueryCache::instance().clear();
    const MoneyPulse p = test::await(computeMoneyPulse());
    if (p.orderProfits.isEmpty())
        std::fprintf(stderr, "the pulse came out empty\n");
}

// A view from creating it to the first frame swapped after `doneProperty`
// of its state held (read while the render thread synchronises).
class FrameRun
{
public:
    FrameRun(QQmlEngine &engine, const char *file, QSize size, const char *doneProperty, bool whenTrue)
        : m_component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Home/%1").arg(QLatin1String(file))))
        , m_size(size)
        , m_done(doneProperty)
        , m_whenTrue(whenTrue)
    {
    }
    bool run()
    {
        QueryCache::instance().clear();
        QElapsedTimer t;
        t.start();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(m_size);
        m_root.reset(m_component.create());
        auto *item = qobject_cast<QQuickItem *>(m_root.get());
        if (!item) {
            std::fprintf(stderr, "the view did not load: %s\n", qPrintable(m_component.errorString()));
            return false;
        }
        item->setParentItem(m_window->contentItem());
        item->setSize(QSizeF(m_size));
        QObject *state = item->property("state").value<QObject *>();
        std::atomic<bool> synced{false}, drawn{false};
        QObject::connect(m_window.get(), &QQuickWindow::beforeSynchronizing, m_window.get(), [&] {
            if (state && state->property(m_done).toBool() == m_whenTrue)
                synced = true;
        }, Qt::DirectConnection);
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, m_window.get(), [&] {
            if (synced)
                drawn = true;
        }, Qt::DirectConnection);
        m_window->show();
        bool asked = false;
        while (!drawn && t.elapsed() < 60000) {
            if (!asked && state && state->property(m_done).toBool() == m_whenTrue) {
                m_window->requestUpdate();
                asked = true;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return drawn;
    }
    void close()
    {
        m_root.reset();
        m_window.reset();
        QCoreApplication::processEvents();
    }

private:
    QQmlComponent m_component;
    QSize m_size;
    const char *m_done;
    bool m_whenTrue;
    std::unique_ptr<QObject> m_root;
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 5;
    test::TestEnv env;
    bench::fillMoneyBusiness(*test::openDb(), kPulseOrders);
    registerPulseSources();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    FrameRun section(engine, "PulseScreen.qml", QSize(1280, 800), "loading", false);
    FrameRun withFindings(engine, "PulseScreen.qml", QSize(1280, 800), "complete", true);
    FrameRun tab(engine, "MobilePulseTab.qml", QSize(420, 800), "loading", false);
    bool drew = true;
    auto db = test::openDb();
    bench::Side rows{"its rows by plain SQL", [&] {
                         QueryCache::instance().clear();
                         (void)bench::readMoneyRows(*db);
                     }};
    bench::Side alone{"computeMoneyPulse alone", [] { computePulseAlone(); }};
    bench::Side wide{"pulse section to first full frame", [&] { drew &= section.run(); }, {}, [&] { section.close(); }};
    bench::Side narrow{"narrow pulse tab to first full frame", [&] { drew &= tab.run(); }, {}, [&] { tab.close(); }};
    bench::Side findings{"pulse section with the advisor's line", [&] { drew &= withFindings.run(); }, {}, [&] { withFindings.close(); }};
    bench::interleave({&rows, &alone, &wide, &narrow, &findings}, rounds);
    if (!drew) {
        std::printf("a pulse view never drew its figures\n");
        return 1;
    }
    std::printf("pulse over %d orders, %d payments, %d expenses, %d rounds interleaved:\n", kPulseOrders, kPulseOrders * 3,
                kPulseOrders, rounds);
    bench::printSide(rows);
    bench::printSide(alone);
    bench::printSide(wide);
    bench::printSide(narrow);
    bench::printSide(findings);
    // CPU counts the render thread too, so only the wall ratio has a target.
    const bool okWide = bench::checkRatio("pulse section first full frame / its rows read", wide, rows, 1.5);
    const bool okNarrow = bench::checkRatio("narrow pulse tab first full frame / its rows read", narrow, rows, 1.5);
    return okWide && okNarrow ? 0 : 1;
}
