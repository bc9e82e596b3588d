// A real window on X11 (run under xvfb-run with QT_QPA_PLATFORM=xcb): a loud
// signal's barge-in puts it on top and its flags come back after the hold.
#include "platform/desktopwindow.h"
#include "reminders/signaldelivery.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

using namespace tarvolen;

class TestBargeWindow : public QObject
{
    Q_OBJECT

    QWindow *m_window = nullptr;
    QtWindowControl *m_control = nullptr;
    bool m_compact = false;

private Q_SLOTS:
    void init()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs X11 (xvfb-run with QT_QPA_PLATFORM=xcb)");
        m_window = new QWindow;
        m_window->resize(640, 480);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_control = new QtWindowControl;
        m_control->attach(m_window);
        WindowControl::setInstance(m_control);
        m_compact = false;
        SignalHooks::instance().compactMode = [this] { return m_compact; };
        BargeIn::instance().resetForTest();
        BargeIn::instance().setHoldMsForTest(300);
    }
    void cleanup()
    {
        BargeIn::instance().resetForTest();
        SignalHooks::instance() = SignalHooks{};
        WindowControl::setInstance(nullptr);
        delete m_window;
        m_window = nullptr;
    }

    void flagsComeBack()
    {
        const Qt::WindowFlags before = m_window->flags();
        QVERIFY(!(before & Qt::WindowStaysOnTopHint));
        m_window->showMinimized();
        BargeIn::instance().bargeIn();
        QVERIFY(m_window->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(m_window->isVisible());
        QVERIFY(!(m_window->windowStates() & Qt::WindowMinimized));
        QTRY_VERIFY_WITH_TIMEOUT(!BargeIn::instance().holding(), 2000);
        QCOMPARE(m_window->flags(), before);
        QVERIFY(m_window->isVisible());
    }

    void compactPanelStaysOnTop()
    {
        m_compact = true;
        m_control->setAlwaysOnTop(true);
        BargeIn::instance().bargeIn();
        QTest::qWait(500);
        QVERIFY(m_window->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(m_window->isVisible());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestBargeWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_bargewindow.moc"
