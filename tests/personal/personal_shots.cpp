// Not a test: renders the personal section and the trash page in their
// states (empty, full with the done list open, the editor, the trash empty and
// full) inside the shell, to PNG for a person to look at.
//
//   personal-shots --theme dark|light --size 1280x800 --scale 1.25 --out-dir DIR

#include "../common/testenv.h"
#include "app/screens.h"
#include "demobusiness.h"
#include "personal/personaltasks.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/windowcontrol.h"
#include "shellstage.h"
#include "ui/motion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AppPlugin)

using namespace tarvolen;

namespace {
QObject *screenOf(QQuickItem *host) { return host ? host->property("screen").value<QQuickItem *>() : nullptr; }

bool save(const ShellStage &stage, const QString &dir, const QString &name)
{
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    const bool ok = stage.grab().save(file);
    std::printf("%s %s\n", qPrintable(file), ok ? "" : "(not written)");
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "window size WxH", "size", "1280x800"});
    cli.addOption({"scale", "UI scale", "scale", "1.0"});
    cli.addOption({"out-dir", "where the PNGs go", "dir", "."});
    cli.process(app);
    const bool dark = cli.value("theme") != QLatin1String("light");
    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
    const QString dir = cli.value("out-dir");
    const QString tag = (dark ? QStringLiteral("dark-") : QStringLiteral("light-")) + cli.value("size");

    test::TestEnv env;
    Clock::setInstance(std::make_unique<FakeClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 30))));
    WindowControl::setInstance(new FakeWindowControl);
    Motion::instance().setDisabledForTest(true);
    registerScreens();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ShellStage stage(engine);
    QString error;
    if (!stage.build({size, cli.value("scale").toDouble(), dark}, &error)) {
        std::fprintf(stderr, "the shell did not load: %s\n", qPrintable(error));
        return 1;
    }

    // Empty database first.
    stage.show(QStringLiteral("personal"));
    stage.settle(1200);
    save(stage, dir, QStringLiteral("personal-empty-") + tag);
    stage.show(QStringLiteral("trash"));
    stage.settle(1200);
    save(stage, dir, QStringLiteral("trash-empty-") + tag);

    test::await(seedDemoBusiness(Clock::instance().now()));
    stage.show(QStringLiteral("trash"));
    stage.settle(1200);
    save(stage, dir, QStringLiteral("trash-full-") + tag);

    QObject *screen = screenOf(stage.show(QStringLiteral("personal")));
    stage.settle(1200);
    if (!screen) {
        std::fprintf(stderr, "the personal section did not load\n");
        return 1;
    }
    auto *st = screen->property("screenState").value<QObject *>();
    QMetaObject::invokeMethod(st, "toggleDoneExpanded");
    // Down to the list.
    if (auto *flick = screen->findChild<QQuickItem *>(QStringLiteral("personalFlick"))) {
        const qreal bottom = flick->property("contentHeight").toReal() - flick->height();
        flick->setProperty("contentY", std::max<qreal>(0, bottom));
    }
    stage.settle(800);
    save(stage, dir, QStringLiteral("personal-full-done-open-") + tag);
    QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, 0), Q_ARG(QVariant, QStringLiteral("Купить ")));
    stage.settle(800);
    save(stage, dir, QStringLiteral("editor-new-") + tag);
    if (auto *editor = screen->findChild<QObject *>(QStringLiteral("personalEditor")))
        QMetaObject::invokeMethod(editor, "close");
    stage.settle(400);
    const Rows rows = test::await(personalNotes());
    if (!rows.isEmpty()) {
        QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, rows.first().value(QStringLiteral("id")).toDouble()),
                                  Q_ARG(QVariant, QString()));
        stage.settle(800);
        save(stage, dir, QStringLiteral("editor-existing-") + tag);
    }
    return 0;
}
