// The X11 foreground window under a private Xvfb and no window manager: the
// test makes windows with the properties programs set, points the root's
// _NET_ACTIVE_WINDOW at them itself and reads them back as the tracker does.
#include "xvfbserver.h"

#include "platform/x11activewindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <unistd.h>

using namespace tarvolen;

namespace {

struct WindowProps
{
    QByteArray netName;      // _NET_WM_NAME, UTF8_STRING
    bool netNameAsString = false; // the wrong type for _NET_WM_NAME
    QByteArray name;         // WM_NAME, STRING
    QByteArray machine;      // WM_CLIENT_MACHINE
    qint64 pid = -1;         // _NET_WM_PID, none when negative
    QByteArray wmClass;      // "instance\0class\0"
};

} // namespace

Q_DECLARE_METATYPE(WindowProps)

class TestActiveWindow : public QObject
{
    Q_OBJECT

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    std::unique_ptr<X11ActiveWindow> m_window;

    xcb_atom_t atom(const char *name)
    {
        auto *r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        free(r);
        return a;
    }
    void setProperty(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint8_t format, const void *data,
                     uint32_t units)
    {
        xcb_generic_error_t *e = xcb_request_check(
            m_c, xcb_change_property_checked(m_c, XCB_PROP_MODE_REPLACE, w, property, type, format, units, data));
        QVERIFY2(!e, "change property failed");
    }
    void setActive(xcb_window_t w)
    {
        setProperty(m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, &w, 1);
        xcb_flush(m_c);
    }
    xcb_window_t makeWindow(const WindowProps &p)
    {
        const xcb_window_t w = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (!p.netName.isNull())
            setProperty(w, atom("_NET_WM_NAME"), p.netNameAsString ? XCB_ATOM_STRING : atom("UTF8_STRING"), 8,
                        p.netName.constData(), uint32_t(p.netName.size()));
        if (!p.name.isNull())
            setProperty(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, p.name.constData(), uint32_t(p.name.size()));
        if (!p.machine.isNull())
            setProperty(w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, p.machine.constData(),
                        uint32_t(p.machine.size()));
        if (p.pid >= 0) {
            const uint32_t pid = uint32_t(p.pid);
            setProperty(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, &pid, 1);
        }
        if (!p.wmClass.isNull())
            setProperty(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, p.wmClass.constData(), uint32_t(p.wmClass.size()));
        xcb_flush(m_c);
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(m_c));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_window = X11ActiveWindow::create();
        QVERIFY(m_window);
        QVERIFY(m_window->available());
    }
    void cleanupTestCase()
    {
        m_window.reset();
        xcb_disconnect(m_c);
    }

    void windows_data()
    {
        const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        QTest::addColumn<WindowProps>("props");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("title");
        WindowProps p;
        p.netName = "Договор №17 — LibreOffice Writer";
        p.name = "Dogovor";
        QTest::newRow("russian _NET_WM_NAME wins") << p << QString() << QStringLiteral("Договор №17 — LibreOffice Writer");
        p = {};
        p.name = "Terminal \xe9t\xe9";
        QTest::newRow("WM_NAME only, Latin-1") << p << QString() << QStringLiteral("Terminal été");
        p = {};
        p.netName = "Bad \xff\xfe bytes";
        QTest::newRow("invalid UTF-8 replaced") << p << QString() << QStringLiteral("Bad \uFFFD\uFFFD bytes");
        p = {};
        p.netName = "wrong type";
        p.netNameAsString = true;
        p.name = "fallback";
        QTest::newRow("_NET_WM_NAME of the wrong type is missing") << p << QString() << QStringLiteral("fallback");
        p = {};
        p.netName = "own";
        p.machine = host;
        p.pid = getpid();
        p.wmClass = QByteArray("inst\0Klass\0", 11);
        QTest::newRow("own PID gives the executable") << p << QFileInfo(self).fileName() << QStringLiteral("own");
        p.machine = "elsewhere.example";
        QTest::newRow("foreign machine takes WM_CLASS") << p << QStringLiteral("Klass") << QStringLiteral("own");
        p.wmClass = QByteArray();
        QTest::newRow("foreign machine, no class") << p << QString() << QStringLiteral("own");
        p = {};
        p.machine = host;
        p.pid = 0;
        QTest::newRow("zero PID") << p << QString() << QString();
        p.pid = 4194303; // above any pid_max in use: no such process
        p.wmClass = QByteArray("a\0Dead\0", 7);
        QTest::newRow("dead PID takes WM_CLASS") << p << QStringLiteral("Dead") << QString();
        p = {};
        p.wmClass = QByteArray("telegram-desktop\0TelegramDesktop\0", 33);
        QTest::newRow("only WM_CLASS") << p << QStringLiteral("TelegramDesktop") << QString();
        p = {};
        p.wmClass = QByteArray("noclass", 7);
        QTest::newRow("WM_CLASS without a class part") << p << QString() << QString();
    }
    void windows()
    {
        QFETCH(WindowProps, props);
        QFETCH(QString, app);
        QFETCH(QString, title);
        const xcb_window_t w = makeWindow(props);
        setActive(w);
        const auto look = m_window->look();
        QVERIFY(look);
        QVERIFY(look->hasWindow);
        QCOMPARE(look->app, app);
        QCOMPARE(look->title, title);
        xcb_destroy_window(m_c, w);
        xcb_flush(m_c);
    }

    void hugeTitleIsCut()
    {
        WindowProps p;
        p.netName = QByteArray(1 << 20, 'x');
        const xcb_window_t w = makeWindow(p);
        setActive(w);
        const auto look = m_window->look();
        QVERIFY(look);
        QCOMPARE(look->title.size(), ActiveWindow::kMaxTitle);
        xcb_destroy_window(m_c, w);
    }

    void destroyedWindowGivesNoLook()
    {
        WindowProps p;
        p.netName = "gone";
        const xcb_window_t w = makeWindow(p);
        setActive(w);
        xcb_destroy_window(m_c, w);
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        QVERIFY(!m_window->look());
    }

    void noActiveWindow()
    {
        setActive(0);
        auto look = m_window->look();
        QVERIFY(look);
        QVERIFY(!look->hasWindow);
        xcb_delete_property(m_c, m_root, atom("_NET_ACTIVE_WINDOW"));
        xcb_flush(m_c);
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        look = m_window->look();
        QVERIFY(look);
        QVERIFY(!look->hasWindow);
    }

    void idleFollowsPointerMotion()
    {
        if (!m_window->idleKnown())
            QSKIP("this X server has no MIT-SCREEN-SAVER extension");
        Display *dpy = XOpenDisplay(nullptr);
        QVERIFY(dpy);
        int ev = 0, err = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) {
            XCloseDisplay(dpy);
            QSKIP("this X server has no XTEST extension");
        }
        XTestFakeMotionEvent(dpy, -1, 10, 10, 0);
        XSync(dpy, False);
        QTest::qWait(2200);
        QVERIFY2(m_window->idleSeconds() >= 2, qPrintable(QString::number(m_window->idleSeconds())));
        XTestFakeMotionEvent(dpy, -1, 300, 200, 0);
        XSync(dpy, False);
        QCOMPARE(m_window->idleSeconds(), 0);
        XCloseDisplay(dpy);
    }

    void waylandIsUnavailable()
    {
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        const std::unique_ptr<ActiveWindow> w = makeDesktopActiveWindow();
        qunsetenv("WAYLAND_DISPLAY");
        QVERIFY(!w->available());
        QVERIFY(!w->look());
        QVERIFY(makeDesktopActiveWindow()->available());
    }
};

int main(int argc, char **argv)
{
    tarvolen::test::XvfbServer server;
    if (!server.ok()) {
        std::fprintf(stderr, "SKIP: Xvfb did not start\n");
        return 0;
    }
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    QGuiApplication app(argc, argv);
    TestActiveWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_activewindow.moc"
