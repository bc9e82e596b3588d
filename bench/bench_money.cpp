// The money section over a large business: from creating the screen to its
// first full frame, against reading the rows it shows (orders, payments,
// expenses) from the database. Median of interleaved runs; the first run
// (the QML compile, cold caches) is left out.
//   bench_money [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"
#include "moneybusiness.h"

#include "money/expenses.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"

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
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)

using namespace tarvolen;

namespace {

constexpr int kOrders = 5000;

// The rows the section reads, straight from the database.
void readRows()
{
    QueryCache::instance().clear();
    const Rows orders = test::await(listOrders());
    const PaymentsByOrder payments = test::await(paymentsByOrder());
    const Rows expenses = test::await(loadAllExpenses());
    if (orders.size() != kOrders || payments.isEmpty() || expenses.size() != kOrders)
        std::fprintf(stderr, "unexpected rows: %lld orders, %lld expenses\n", qint64(orders.size()), qint64(expenses.size()));
}

// The screen, from creating it to the first frame swapped after its figures
// were in the scene (synchronised while the state was no longer loading).
class ScreenRun
{
public:
    explicit ScreenRun(QQmlEngine &engine)
        : m_component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Money/MoneyScreen.qml")))
    {
    }
    bool run()
    {
        QueryCache::instance().clear();
        QElapsedTimer t;
        t.start();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 800);
        m_root.reset(m_component.create());
        auto *item = qobject_cast<QQuickItem *>(m_root.get());
        if (!item) {
            std::fprintf(stderr, "money screen did not load: %s\n", qPrintable(m_component.errorString()));
            return false;
        }
        item->setParentItem(m_window->contentItem());
        item->setSize(QSizeF(1280, 800));
        QObject *state = item->property("state").value<QObject *>();
        std::atomic<bool> synced{false}, drawn{false};
        // Read on the render thread while the GUI thread is held for the sync.
        QObject::connect(m_window.get(), &QQuickWindow::beforeSynchronizing, m_window.get(), [&] {
            if (state && !state->property("loading").toBool())
                synced = true;
        }, Qt::DirectConnection);
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, m_window.get(), [&] {
            if (synced)
                drawn = true;
        }, Qt::DirectConnection);
        m_window->show();
        while (!drawn && t.elapsed() < 60000) {
            m_window->requestUpdate();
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
    bench::fillMoneyBusiness(*test::openDb(), kOrders);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ScreenRun screen(engine);
    bool drew = true;
    bench::Side read{"reading orders, payments, expenses", [] { readRows(); }};
    bench::Side section{"money section to first full frame", [&] { drew &= screen.run(); }, {}, [&] { screen.close(); }};
    bench::interleave({&read, &section}, rounds);
    if (!drew) {
        std::printf("the money section never drew its figures\n");
        return 1;
    }
    std::printf("money section over %d orders, %d payments, %d expenses, %d rounds interleaved:\n", kOrders, kOrders * 3,
                kOrders, rounds);
    bench::printSide(read);
    bench::printSide(section);
    // CPU counts the render thread too, so only the wall ratio has a target.
    const bool ok = bench::checkRatio("money section first full frame / reading its rows",
                                      section.wallMedian() / read.wallMedian(), 3.0, section.cpuMedian() / read.cpuMedian());
    return ok ? 0 : 1;
}
