// The real compact window on X11 (its own Xvfb, no window manager): the tray's
// compact mode shows the pomodoro panel in a 320×158 box at the top right of
// the screen, and the order choice grows it to 320×330 and back.
#include "../common/testenv.h"
#include "../platform/xvfbserver.h"

#include "app/screens.h"
#include "platform/appenv.h"
#include "platform/desktopwindow.h"
#include "shell/windowtrayservice.h"
#include "ui/motion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <dlfcn.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TimePlugin)

using namespace tarvolen;

class TestCompactWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QtWindowControl *m_control = nullptr;

    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *c : item->childItems())
            if (QQuickItem *found = findItem(c, name))
                return found;
        return nullptr;
    }
    QRect frame() const { return QRect(m_window->position(), m_window->size()); }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        setUnderTest(true);
        m_env = std::make_unique<test::TestEnv>();
        Motion::instance().setDisabledForTest(true);
        registerScreens();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(m_engine.get());
        c.setData("import QtQuick\nimport Tarvolen.Shell\nWindow { width: 1100; height: 700; visible: true\n"
                  "AppShell { objectName: \"appShell\"; anchors.fill: parent } }",
                  QUrl(QStringLiteral("qrc:/compactwindow.qml")));
        m_window = qobject_cast<QQuickWindow *>(c.create());
        QVERIFY2(m_window, qPrintable(c.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_control = new QtWindowControl;
        m_control->attach(m_window);
        WindowControl::setInstance(m_control);
    }
    void cleanupTestCase()
    {
        WindowTrayService::instance().exitCompactMode();
        delete m_window;
        m_engine.reset();
        m_env.reset();
    }

    void compactBoxTopRightAndTallerWithTheChoice()
    {
        WindowTrayService &tray = WindowTrayService::instance();
        tray.enterCompactMode();
        QVERIFY(tray.compactMode());
        const QRect screen = m_window->screen()->availableGeometry();
        QTRY_COMPARE(m_window->size(), QSize(320, 158));
        QTRY_VERIFY2(frame().right() <= screen.right() && frame().right() >= screen.right() - 40,
                     qPrintable(QStringLiteral("right edge at %1 of %2").arg(frame().right()).arg(screen.right())));
        QVERIFY2(frame().top() >= screen.top() && frame().top() <= screen.top() + 40,
                 qPrintable(QStringLiteral("top edge at %1").arg(frame().top())));
        QVERIFY(m_window->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(m_window->flags().testFlag(Qt::FramelessWindowHint));

        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = findItem(m_window->contentItem(), QStringLiteral("pomodoroPanel"))));
        QObject *st = panel->property("panelState").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(st, "openTimeTargetPicker"));
        QTRY_COMPARE(m_window->size(), QSize(320, 330));
        QTRY_VERIFY(!st->property("pickerLoading").toBool());
        QVERIFY(QMetaObject::invokeMethod(st, "closeTimeTargetPicker"));
        QTRY_COMPARE(m_window->size(), QSize(320, 158));

        tray.exitCompactMode();
        QTRY_COMPARE(m_window->size(), QSize(1100, 700));
        QVERIFY(!m_window->flags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

// Mesa unloads its GL driver at exit while what the driver allocated is
// still held by its globals: LeakSanitizer then reports it as leaks of no
// module. Loaded here once more and never unloaded, it stays reachable.
static void keepGlDriverMapped()
{
    QStringList dirs = qEnvironmentVariable("LIBGL_DRIVERS_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &lib : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        dirs << QStringLiteral("/usr/lib/") + lib + QStringLiteral("/dri");
    for (const QString &dir : std::as_const(dirs)) {
        const QString driver = dir + QStringLiteral("/swrast_dri.so");
        if (QFileInfo::exists(driver) && dlopen(QFile::encodeName(driver).constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE))
            return;
    }
}

int main(int argc, char **argv)
{
    keepGlDriverMapped();
    tarvolen::test::XvfbServer server;
    if (!server.ok()) {
        std::fprintf(stderr, "SKIP: Xvfb did not start\n");
        return 0;
    }
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestCompactWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_compactwindow.moc"
