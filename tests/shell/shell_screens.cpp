// Renders the shell to PNG files for looking at: every destination, the
// palette, the shortcut sheet, the compact window and the narrow layout.
//   shell_screens <out-dir> <dark|light> <W>x<H>
// Run under xvfb-run -a. Uses a private profile; never a real one.
#include "../common/testenv.h"

#include "platform/windowcontrol.h"
#include "shell/desktopshellstate.h"
#include "shell/narrowshellstate.h"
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

using namespace tarvolen;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool dark = QByteArray(argv[2]) == "dark";
    const QStringList wh = QString::fromLatin1(argv[3]).split('x');
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
    const QString tag = QStringLiteral("%1-%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());

    test::TestEnv env;
    Clock::setInstance(std::make_unique<FakeClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 30))));
    Prefs::instance().setValue(QStringLiteral("nameFirst"), QStringLiteral("Анна"));
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(1.0);
    Motion::instance().setDisabledForTest(true);
    auto *fake = new FakeWindowControl;
    WindowControl::setInstance(fake);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Shell\n"
              "Rectangle { gradient: Gradient { GradientStop { position: 0; color: Theme.backgroundTop }"
              " GradientStop { position: 1; color: Theme.backgroundBottom } }\n"
              " property alias shell: s\n AppShell { id: s; anchors.fill: parent } }",
              QUrl(QStringLiteral("qrc:/shots.qml")));
    QQuickWindow window;
    auto *root = qobject_cast<QQuickItem *>(c.create());
    if (!root) {
        qWarning() << c.errorString();
        return 1;
    }
    root->setParentItem(window.contentItem());
    auto place = [&](QSize s) {
        window.resize(s);
        root->setSize(s);
    };
    place(size);
    window.show();
    auto shot = [&](const QString &name) {
        QTest::qWait(250);
        const QString file = out + QStringLiteral("/%1-%2.png").arg(name, tag);
        window.grabWindow().save(file);
        fprintf(stdout, "%s\n", qPrintable(file));
    };
    auto *shellItem = root->property("shell").value<QQuickItem *>();
    auto current = [&]() { return shellItem->property("shell").value<QQuickItem *>(); };

    if (shellItem->property("layout").toString() == QLatin1String("desktop")) {
        auto *s = current()->property("state").value<DesktopShellState *>();
        const QList<QPair<QString, QString>> dests = {{"pulse", {}}, {"work", {}}, {"assistant", {}}, {{}, "clients"},
                                                       {{}, "important"}, {{}, "messages"}, {{}, "finance"},
                                                       {"personal", {}}, {{}, "team"}, {"profile", {}}};
        const QMap<QString, int> tabs = {{"pulse", 1}, {"work", 0}, {"assistant", 2}, {"personal", 3}, {"profile", 4}};
        for (const auto &[tab, section] : dests) {
            if (section.isEmpty())
                s->selectTab(tabs.value(tab));
            else
                s->openSection(section);
            shot(QStringLiteral("desktop-") + (section.isEmpty() ? tab : section));
        }
        s->selectTab(1);
        s->openShellPage(QStringLiteral("news"));
        shot(QStringLiteral("desktop-page-news"));
        s->selectTab(1);
        s->setPanelCollapsed(true);
        shot(QStringLiteral("desktop-collapsed"));
        s->setPanelCollapsed(false);
        s->openCommandPalette();
        shot(QStringLiteral("palette"));
        s->palette()->setQuery(QStringLiteral("сообщ"));
        shot(QStringLiteral("palette-query"));
        s->palette()->setQuery(QStringLiteral("ъъъ"));
        shot(QStringLiteral("palette-empty"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &esc);
        QTest::qWait(100);
        s->paletteClosed();
        s->showHotkeysSheet();
        shot(QStringLiteral("hotkeys"));
        QCoreApplication::sendEvent(&window, &esc);
        QTest::qWait(100);
        s->openDictationDialog();
        shot(QStringLiteral("dictation"));
        QCoreApplication::sendEvent(&window, &esc);
        QTest::qWait(100);
    } else {
        auto *s = current()->property("state").value<NarrowShellState *>();
        shot(QStringLiteral("narrow-assistant"));
        s->selectMobileTab(0);
        shot(QStringLiteral("narrow-pulse"));
        for (QObject *o : current()->findChildren<QObject *>())
            if (QByteArray(o->metaObject()->className()).startsWith("MobileMenu"))
                QMetaObject::invokeMethod(o, "open");
        shot(QStringLiteral("narrow-menu"));
    }
    // The compact window: the service shrinks the fake window, the view follows.
    WindowTrayService::instance().enterCompactMode();
    place(QSize(320, 158));
    shot(QStringLiteral("compact"));
    return 0;
}
