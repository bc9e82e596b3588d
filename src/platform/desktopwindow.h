#pragma once

#include "lifecycle.h"
#include "urlopener.h"
#include "windowcontrol.h"

#include <QPointer>
#include <QWindow>
#include <memory>

class QSystemTrayIcon;
class QMenu;

namespace tarvolen {

// The real window control over a QWindow, with the tray through
// QSystemTrayIcon (StatusNotifierItem where the desktop runs a watcher).
class QtWindowControl final : public WindowControl
{
    Q_OBJECT
public:
    explicit QtWindowControl(QObject *parent = nullptr);
    ~QtWindowControl() override;

    void attach(QWindow *window);
    QWindow *window() const { return m_window; }

    QPoint position() const override;
    QSize size() const override;
    bool isMaximized() const override;
    void unmaximize() override;
    void setResizable(bool on) override;
    bool setFrameless(bool on) override;
    void setMinimumSize(const QSize &size) override;
    void resize(const QSize &size) override;
    void move(const QPoint &pos) override;
    void setAlwaysOnTop(bool on) override;
    bool alwaysOnTop() const override;
    void showAndFocus() override;
    bool isActive() const override;
    void alert() override;
    void startDrag() override;
    void destroyWindow() override;
    QRect primaryAvailableGeometry() const override;
    void interceptClose() override;
    bool trayAvailable() const override;
    bool setTray(const QString &iconPath, const QString &tooltip, const QList<TrayItem> &items) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFlag(Qt::WindowType flag, bool on);

    QPointer<QWindow> m_window;
    bool m_intercept = false;
    bool m_destroying = false;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
};

// Turns the window's visibility and the application's focus into lifecycle
// states: minimised or hidden is "hidden", focus loss only "inactive".
class WindowLifecycleWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit WindowLifecycleWatcher(QWindow *window, Lifecycle &lifecycle, QObject *parent = nullptr);

private:
    void update();
    QPointer<QWindow> m_window;
    Lifecycle &m_lifecycle;
};

class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

} // namespace tarvolen
