#include "desktopwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>


namespace tarvolen {

QtWindowControl::QtWindowControl(QObject *parent)
    : WindowControl(parent)
{
}

QtWindowControl::~QtWindowControl() = default;

void QtWindowControl::attach(QWindow *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    // The default size is for a roomy screen; a small or scaled one gets the window inside it.
    if (!m_window->isVisible()) {
        if (QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            if (area.isValid() && (m_window->width() > area.width() || m_window->height() > area.height()))
                m_window->setGeometry(fittedWindowGeometry(m_window->size(), m_window->minimumSize(), area));
        }
    }
}

QPoint QtWindowControl::position() const { return m_window ? m_window->position() : QPoint(); }
QSize QtWindowControl::size() const { return m_window ? m_window->size() : QSize(); }

bool QtWindowControl::isMaximized() const
{
    return m_window && (m_window->windowStates() & Qt::WindowMaximized);
}

void QtWindowControl::unmaximize()
{
    if (m_window)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMaximized);
}

void QtWindowControl::setResizable(bool on)
{
    if (!m_window)
        return;
    // X11 window managers read a fixed size as "not resizable".
    if (on)
        m_window->setMaximumSize(QSize((1 << 24) - 1, (1 << 24) - 1));
    else
        m_window->setMaximumSize(m_window->size());
}

void QtWindowControl::setFlag(Qt::WindowType flag, bool on)
{
    const bool visible = m_window->isVisible();
    m_window->setFlag(flag, on);
    // Changing flags re-creates the native window on X11, which hides it.
    if (visible && !m_window->isVisible())
        m_window->show();
}

bool QtWindowControl::setFrameless(bool on)
{
    if (!m_window)
        return false;
    setFlag(Qt::FramelessWindowHint, on);
    return true;
}

void QtWindowControl::setMinimumSize(const QSize &size)
{
    if (!m_window)
        return;
    if (m_window->maximumWidth() < size.width() || m_window->maximumHeight() < size.height())
        m_window->setMaximumSize(m_window->maximumSize().expandedTo(size));
    m_window->setMinimumSize(size);
}

void QtWindowControl::resize(const QSize &size)
{
    if (!m_window)
        return;
    // A window made fixed-size must be allowed the new size first.
    const bool fixed = m_window->maximumSize() == m_window->size();
    if (fixed) {
        m_window->setMinimumSize(m_window->minimumSize().boundedTo(size));
        m_window->setMaximumSize(size);
    }
    m_window->resize(size);
}

void QtWindowControl::move(const QPoint &pos)
{
    if (m_window)
        m_window->setPosition(pos);
}

void QtWindowControl::setAlwaysOnTop(bool on)
{
    if (m_window)
        setFlag(Qt::WindowStaysOnTopHint, on);
}

bool QtWindowControl::alwaysOnTop() const
{
    return m_window && (m_window->flags() & Qt::WindowStaysOnTopHint);
}

bool QtWindowControl::isActive() const { return m_window && m_window->isActive(); }

void QtWindowControl::alert()
{
    if (m_window)
        m_window->alert(0);
}

void QtWindowControl::showAndFocus()
{
    if (!m_window)
        return;
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void QtWindowControl::startDrag()
{
    if (m_window)
        m_window->startSystemMove();
}

void QtWindowControl::destroyWindow()
{
    m_destroying = true;
    m_tray.reset();
    if (m_window)
        m_window->close();
    QCoreApplication::quit();
}

QRect QtWindowControl::primaryAvailableGeometry() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect available = screen->availableGeometry();
    return available.isValid() ? available : screen->geometry();
}

void QtWindowControl::interceptClose() { m_intercept = true; }

bool QtWindowControl::trayAvailable() const
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtWindowControl::setTray(const QString &iconPath, const QString &tooltip, const QList<TrayItem> &items)
{
    if (!trayAvailable())
        return false;
    m_tray = std::make_unique<QSystemTrayIcon>(QIcon(iconPath));
    m_tray->setToolTip(tooltip);
    m_menu = std::make_unique<QMenu>();
    for (const TrayItem &item : items) {
        if (item.key.isEmpty()) {
            m_menu->addSeparator();
            continue;
        }
        const QString key = item.key;
        m_menu->addAction(item.label, this, [this, key] { Q_EMIT trayItemChosen(key); });
    }
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT trayClicked(TrayButton::Left);
        else if (reason == QSystemTrayIcon::Context)
            Q_EMIT trayClicked(TrayButton::Right);
    });
    m_tray->show();
    return true;
}

bool QtWindowControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_intercept && !m_destroying) {
        event->ignore();
        Q_EMIT closeRequested();
        return true;
    }
    return WindowControl::eventFilter(watched, event);
}

WindowLifecycleWatcher::WindowLifecycleWatcher(QWindow *window, Lifecycle &lifecycle, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_lifecycle(lifecycle)
{
    connect(window, &QWindow::visibilityChanged, this, &WindowLifecycleWatcher::update);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &WindowLifecycleWatcher::update);
}

void WindowLifecycleWatcher::update()
{
    if (!m_window)
        return;
    const QWindow::Visibility v = m_window->visibility();
    if (v == QWindow::Hidden || v == QWindow::Minimized) {
        m_lifecycle.report(Lifecycle::Hidden);
        return;
    }
    m_lifecycle.report(QGuiApplication::applicationState() == Qt::ApplicationActive ? Lifecycle::Resumed
                                                                                    : Lifecycle::Inactive);
}

bool DesktopUrlOpener::open(const QUrl &url) { return QDesktopServices::openUrl(url); }

} // namespace tarvolen
