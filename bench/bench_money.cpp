// Opening the money section over a large business against the money pulse
// computation alone, in one run: what the screen adds to its figures.
#include "../tests/common/testenv.h"
#include "money/moneypulse.h"
#include "platform/isotime.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MoneyPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)

using namespace tarvolen;

namespace {

void fillBusiness(Database &db, int orders)
{
    db.transaction([orders](Database &txn) {
        const QDate today = QDate::currentDate();
        for (int i = 0; i < orders; ++i) {
            const QString created = toIsoLocal(QDateTime(today.addDays(-(i % 400)), QTime(10, 0)));
            const qint64 id = txn.insert(QStringLiteral("notes"),
                {{QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                 {QStringLiteral("body"), QString()}, {QStringLiteral("status"), i % 5 == 0 ? QStringLiteral("Завершено") : QStringLiteral("В работе")},
                 {QStringLiteral("amount"), QString::number(10000 + (i % 50) * 1000) + QStringLiteral(".0")},
                 {QStringLiteral("fee"), QString::number(8000 + (i % 50) * 800) + QStringLiteral(".0")},
                 {QStringLiteral("deadline"), toIsoLocal(QDateTime(today.addDays(i % 60 - 20), QTime(18, 0)))},
                 {QStringLiteral("createdAt"), created}});
            for (int p = 0; p < 3; ++p)
                txn.insert(QStringLiteral("payments"),
                    {{QStringLiteral("id"), newRecordId()}, {QStringLiteral("taskId"), id},
                     {QStringLiteral("amount"), QStringLiteral("3000.0")}, {QStringLiteral("kind"), QStringLiteral("payment")},
                     {QStringLiteral("paidAt"), p < 2 ? QVariant(created) : QVariant()},
                     {QStringLiteral("plannedAt"), created}, {QStringLiteral("createdAt"), created}});
            txn.insert(QStringLiteral("expenses"),
                {{QStringLiteral("taskId"), i % 4 == 0 ? 0 : id}, {QStringLiteral("category"), QStringLiteral("Материалы")},
                 {QStringLiteral("title"), QStringLiteral("Расход %1").arg(i)}, {QStringLiteral("amount"), QStringLiteral("1200.0")},
                 {QStringLiteral("createdAt"), created}});
        }
    });
}

double pulseMs()
{
    QElapsedTimer t;
    t.start();
    test::await(computeMoneyPulse());
    return t.nsecsElapsed() / 1e6;
}

// From creating the screen to the first frame swapped after its load finished.
double screenMs()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QElapsedTimer t;
    t.start();
    QQuickWindow window;
    window.resize(1280, 800);
    QQmlComponent c(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Money/MoneyScreen.qml")));
    std::unique_ptr<QObject> root(c.create());
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        std::fprintf(stderr, "money screen did not load: %s\n", qPrintable(c.errorString()));
        return -1;
    }
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1280, 800));
    window.show();
    QObject *state = item->property("state").value<QObject *>();
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (state && !state->property("loading").toBool())
            drawn = true;
    }, Qt::DirectConnection);
    while (!drawn && t.elapsed() < 60000) {
        window.requestUpdate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    test::TestEnv env;
    fillBusiness(*test::openDb(), 5000);
    pulseMs(); // warm the file cache
    double pulse = 0, screen = 0;
    const int runs = 3;
    for (int i = 0; i < runs; ++i) {
        pulse += pulseMs();
        const double ms = screenMs();
        if (ms < 0)
            return 1; // a screen that never drew has no figure
        screen += ms;
    }
    pulse /= runs;
    screen /= runs;
    std::printf("money section over 5000 orders, 15000 payments, 5000 expenses:\n"
                "  pulse alone %.0f ms, section to first full frame %.0f ms, ratio %.2f (target <= 1.5)\n",
                pulse, screen, pulse > 0 ? screen / pulse : 0);
    return 0;
}
