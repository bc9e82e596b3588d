// leads_shots <out-dir> [dark|light] [WxH]
// Not a test: drives the real desktop shell over a demo business and the
// stand-in lead bridge, and writes PNGs of each step for a person to look at:
// the lead panel over "Работа", the lead in the assistant's input, the palette
// finding clients, and the cards it opens. Run under xvfb-run -a.
#include "../common/testpaths.h"
#include "../common/testenv.h"
#include "../orders/businessfixture.h"

#include "app/assistantroute.h"
#include "integrations/avitobridge.h"
#include "leadbridge/leadbridgeserver.h"
#include "platform/windowcontrol.h"
#include "shell/desktopshellstate.h"
#include "shell/screenregistry.h"
#include "shell/windowtrayservice.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_IntegrationsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)

using namespace tarvolen;

namespace {
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    if (root->objectName() == name && root->isVisible() && root->width() > 0)
        out << root;
    for (QQuickItem *c : root->childItems())
        collect(c, name, out);
}
QUrl qml(const char *module, const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/%1/%2").arg(QLatin1String(module), QLatin1String(file)));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool dark = argc < 3 || QByteArray(argv[2]) != "light";
    const QStringList wh = QString::fromLatin1(argc > 3 ? argv[3] : "1280x800").split('x');
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());

    test::TestEnv env;
    const QDateTime today(QDate(2026, 3, 14), QTime(10, 30));
    Clock::setInstance(std::make_unique<FakeClock>(today));
    test::await(test::fillBusiness(today));
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(1.0);
    Motion::instance().setDisabledForTest(true);
    WindowControl::setInstance(new FakeWindowControl);

    LeadBridgeServer bridge(QStringLiteral("demo-token"));
    bridge.loadLeadsFile(test::besideExecutable(TARVOLEN_SOURCE_DIR "/tools/leadbridge/leads.json"));
    bridge.listen();
    test::await(AvitoBridge::instance().saveBridgeSettings(QStringLiteral("demo-token"), bridge.baseUrl(), true));

    auto &r = ScreenRegistry::instance();
    r.registerScreen(QStringLiteral("integrations"), qml("Integrations", "LeadInboxPanel.qml"));
    r.registerScreen(QStringLiteral("work"), qml("Orders", "WorkBoard.qml"));
    r.registerScreen(QStringLiteral("clients"), qml("Clients", "ClientsScreen.qml"));
    r.registerScreen(QStringLiteral("orderCard"), qml("Orders", "OrderCard.qml"));
    r.registerScreen(QStringLiteral("clientCard"), qml("Clients", "ClientCardPage.qml"));
    routeLeadsToAssistant();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Shell/AppShell.qml")));
    auto *root = qobject_cast<QQuickItem *>(c.create());
    if (!root) {
        fprintf(stderr, "%s\n", qPrintable(c.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.setColor(dark ? QColor(0x08, 0x08, 0x0B) : QColor(0xF4, 0xF5, 0xF7));
    root->setParentItem(window.contentItem());
    window.resize(size);
    root->setSize(size);
    window.show();
    auto *content = root->findChild<QQuickItem *>(QStringLiteral("content"));
    auto shot = [&](const QString &name) {
        // A sliding page takes no taps and shows half-way.
        QTest::qWait(300);
        QTRY_VERIFY(!content || !content->property("busy").toBool());
        QTest::qWait(400);
        const QString file = out + QStringLiteral("/leads-%1.png").arg(name);
        window.grabWindow().save(file);
        fprintf(stdout, "%s\n", qPrintable(file));
    };
    auto *shellItem = root->property("shell").value<QQuickItem *>();
    auto *s = shellItem->property("state").value<DesktopShellState *>();
    if (!s) {
        fprintf(stderr, "no desktop shell at %dx%d\n", size.width(), size.height());
        return 1;
    }

    s->selectTab(0);
    s->openShellPage(QStringLiteral("integrations"));
    shot(QStringLiteral("1-panel-over-work"));
    QList<QQuickItem *> cards;
    collect(window.contentItem(), QStringLiteral("leadCard"), cards);
    if (!cards.isEmpty()) {
        QQuickItem *card = cards.first();
        QTest::mouseClick(&window, Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 20)).toPoint());
    }
    shot(QStringLiteral("2-lead-in-assistant"));
    fprintf(stdout, "bridge still lists %lld leads\n", qlonglong(bridge.leads().size()));

    s->openCommandPalette();
    QTest::qWait(200);
    s->palette()->setQuery(QStringLiteral("барбершоп"));
    shot(QStringLiteral("3-palette-barbershop"));
    s->palette()->setQuery(QStringLiteral("922"));
    shot(QStringLiteral("4-palette-922"));
    s->palette()->setQuery(QStringLiteral("лебедев"));
    s->palette()->runSelected();
    shot(QStringLiteral("5-client-card-from-palette"));
    s->openCommandPalette();
    QTest::qWait(200);
    s->palette()->setQuery(QStringLiteral("логотип"));
    s->palette()->runSelected();
    shot(QStringLiteral("6-order-card-from-palette"));
    s->openSection(QStringLiteral("clients"));
    shot(QStringLiteral("7-clients-list"));
    return 0;
}
