// Not a test: renders the whole shell with every registered screen over the
// demo business to PNG, at a window size and UI scale, for a person to look at,
// after acting on the screen as a user would.
//
//   app-shots [--theme dark|light] [--size 1280x800] [--scale 1.25] --out-dir DIR scene...
//
// Scenes: board, board-menu (right click on a card), board-drag (a card
// dropped on the next column), clients, order (the first order's card),
// narrow-pulse, narrow-work, narrow-assistant, narrow-money, narrow-menu, assistant-menu. Each writes
// DIR/<scene>-<theme>-<W>x<H>.png. Run under xvfb-run -a.
#include "../common/shotgrab.h"
#include "../common/testenv.h"
#include "app/screens.h"
#include "demobusiness.h"
#include "orders/orderstore.h"
#include "platform/windowcontrol.h"
#include "shell/desktopshellstate.h"
#include "shell/narrowshellstate.h"
#include "shell/screenregistry.h"
#include "shellstage.h"
#include "ui/motion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

using namespace tarvolen;

namespace {

QQuickItem *findByName(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *c : root->childItems())
        if (QQuickItem *hit = findByName(c, name))
            return hit;
    return nullptr;
}

// The first visible item whose objectName starts with the prefix.
QQuickItem *findVisibleByPrefix(QQuickItem *root, const QString &prefix)
{
    if (root->isVisible() && root->objectName().startsWith(prefix) && root->width() > 0)
        return root;
    for (QQuickItem *c : root->childItems())
        if (QQuickItem *hit = findVisibleByPrefix(c, prefix))
            return hit;
    return nullptr;
}

QPoint sceneCentre(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "window size WxH", "size", "1280x800"});
    cli.addOption({"scale", "UI scale", "scale", "1.0"});
    cli.addOption({"out-dir", "directory for the PNG files", "dir", "."});
    cli.addOption({"show", "scroll the first visible item with this objectName into view", "name"});
    cli.addOption({"dump", "print the window rectangles of the items with these objectNames", "a,b"});
    cli.addPositionalArgument("scene", "board, board-menu, board-drag, clients, order, narrow-pulse, narrow-work, narrow-assistant, narrow-money, narrow-menu, assistant-menu");
    cli.process(app);

    const bool dark = cli.value("theme") != QLatin1String("light");
    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    const QSize size(wh.value(0).toInt() > 0 ? wh.value(0).toInt() : 1280, wh.value(1).toInt() > 0 ? wh.value(1).toInt() : 800);
    const QString tag = QStringLiteral("%1-%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
    const QDir out(cli.value("out-dir"));

    test::TestEnv env;
    const QDateTime now(QDate(2026, 3, 14), QTime(10, 30));
    Clock::setInstance(std::make_unique<FakeClock>(now));
    Prefs::instance().setValue(QStringLiteral("nameFirst"), QStringLiteral("Анна"));
    Motion::instance().setDisabledForTest(true);
    WindowControl::setInstance(new FakeWindowControl);
    test::await(seedDemoBusiness(now));
    registerScreens();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ShellStage stage(engine);
    QString error;
    if (!stage.build({size, cli.value("scale").toDouble(), dark}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QQuickWindow &window = stage.window();
    QQuickItem *appShell = stage.shell();
    auto shell = [&]() { return appShell->property("shell").value<QQuickItem *>(); };
    const bool desktop = appShell->property("layout").toString() == QLatin1String("desktop");
    auto shot = [&](const QString &scene) {
        QTest::qWait(700);
        const QString file = out.filePath(QStringLiteral("%1-%2.png").arg(scene, tag));
        if (!window.grabWindow().save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            return false;
        }
        std::printf("%s\n", qPrintable(file));
        return true;
    };

    int rc = 0;
    for (const QString &scene : cli.positionalArguments()) {
        ScreenRegistry::instance().closePages();
        if (desktop) {
            auto *s = shell()->property("state").value<DesktopShellState *>();
            if (scene.startsWith(QLatin1String("board")) || scene == QLatin1String("order")) {
                s->selectTab(0);
            } else if (scene == QLatin1String("clients")) {
                s->openSection(QStringLiteral("clients"));
            } else {
                std::fprintf(stderr, "%s: not a desktop scene\n", qPrintable(scene));
                rc = 2;
                continue;
            }
            QTest::qWait(600);
            if (scene == QLatin1String("board-menu")) {
                if (QQuickItem *card = findVisibleByPrefix(shell(), QStringLiteral("card_")))
                    QTest::mouseClick(&window, Qt::RightButton, {}, sceneCentre(card));
            } else if (scene == QLatin1String("board-drag")) {
                QQuickItem *card = findVisibleByPrefix(shell(), QStringLiteral("card_"));
                QQuickItem *target = findByName(shell(), QStringLiteral("column_1"));
                if (card && target) {
                    const QPoint from = sceneCentre(card), to = sceneCentre(target);
                    QTest::mousePress(&window, Qt::LeftButton, {}, from);
                    for (int i = 1; i <= 12; ++i) {
                        QTest::mouseMove(&window, from + (to - from) * i / 12);
                        QTest::qWait(15);
                    }
                    QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
                    QTest::qWait(600);
                }
            } else if (scene == QLatin1String("order")) {
                const QVariantMap order = test::await(listOrders()).value(0);
                ScreenRegistry::instance().openPage(QStringLiteral("orderCard"), {{QStringLiteral("order"), order}});
                QTest::qWait(600);
            }
        } else {
            auto *s = shell()->property("state").value<NarrowShellState *>();
            if (scene == QLatin1String("narrow-pulse")) {
                s->selectMobileTab(0);
            } else if (scene == QLatin1String("narrow-assistant")) {
                s->selectMobileTab(2);
            } else if (scene == QLatin1String("narrow-work")) {
                s->selectMobileTab(1);
            } else if (scene == QLatin1String("narrow-money")) {
                s->selectMobileTab(3);
            } else if (scene == QLatin1String("order")) {
                const QVariantMap order = test::await(listOrders()).value(0);
                ScreenRegistry::instance().openPage(QStringLiteral("orderCard"), {{QStringLiteral("order"), order}});
            } else if (scene == QLatin1String("narrow-menu")) {
                for (QObject *o : shell()->findChildren<QObject *>())
                    if (QByteArray(o->metaObject()->className()).startsWith("MobileMenu"))
                        QMetaObject::invokeMethod(o, "open");
            } else if (scene == QLatin1String("assistant-menu")) {
                for (QObject *o : shell()->findChildren<QObject *>())
                    if (QByteArray(o->metaObject()->className()).startsWith("AssistantMenuSheet"))
                        QMetaObject::invokeMethod(o, "open");
            } else {
                std::fprintf(stderr, "%s: not a narrow scene\n", qPrintable(scene));
                rc = 2;
                continue;
            }
            QTest::qWait(600);
        }
        if (cli.isSet("show")) {
            QQuickItem *target = findVisibleByPrefix(shell(), cli.value("show"));
            if (!target)
                std::fprintf(stderr, "nothing to scroll to %s\n", qPrintable(cli.value("show")));
            test::scrollIntoView(target);
        }
        if (!shot(scene))
            rc = 1;
        for (const QString &name : cli.value("dump").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QQuickItem *it = findByName(shell(), name);
            const QRectF r = it ? it->mapRectToScene(QRectF(0, 0, it->width(), it->height())) : QRectF();
            std::printf("  %s: %s %.1f,%.1f %.1fx%.1f (implicit %.1fx%.1f)\n", qPrintable(name), it ? "at" : "none", r.x(),
                        r.y(), r.width(), r.height(), it ? it->implicitWidth() : 0.0, it ? it->implicitHeight() : 0.0);
        }
    }
    return rc;
}
