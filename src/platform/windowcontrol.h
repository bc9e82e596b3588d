#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace tarvolen {

// One entry of the tray menu; an empty key is a separator.
struct TrayItem
{
    QString key;
    QString label;
};

// The desktop window and the tray icon as the shell sees them. The real one
// drives a QWindow and a QSystemTrayIcon; tests use FakeWindowControl.
class WindowControl : public QObject
{
    Q_OBJECT
public:
    enum class TrayButton { Left, Right };
    Q_ENUM(TrayButton)

    using QObject::QObject;

    virtual QPoint position() const = 0;
    virtual QSize size() const = 0;
    virtual bool isMaximized() const = 0;
    virtual void unmaximize() = 0;
    virtual void setResizable(bool on) = 0;
    // False when there is no own window to change; the frame then stays.
    virtual bool setFrameless(bool on) = 0;
    virtual void setMinimumSize(const QSize &size) = 0;
    virtual void resize(const QSize &size) = 0;
    virtual void move(const QPoint &pos) = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    virtual bool alwaysOnTop() const = 0;
    // Restores a minimised window, raises and focuses it.
    virtual void showAndFocus() = 0;
    // Whether the window has the focus (a window manager may refuse to give it).
    virtual bool isActive() const = 0;
    // Asks the desktop to mark the window as wanting attention (taskbar flash).
    virtual void alert() = 0;
    virtual void startDrag() = 0;
    // Destroys the window, which ends the application.
    virtual void destroyWindow() = 0;
    // The primary screen's area without panels; its full size where none is reported.
    virtual QRect primaryAvailableGeometry() const = 0;
    // From now on the close button only raises closeRequested.
    virtual void interceptClose() = 0;

    virtual bool trayAvailable() const = 0;
    virtual bool setTray(const QString &iconPath, const QString &tooltip, const QList<TrayItem> &items) = 0;

    static WindowControl &instance();
    // Replace the process window control; takes ownership. nullptr leaves a fake.
    static void setInstance(WindowControl *control);

Q_SIGNALS:
    void closeRequested();
    void trayClicked(tarvolen::WindowControl::TrayButton button);
    void trayItemChosen(const QString &key);
};

// A window that only remembers what was asked of it.
class FakeWindowControl final : public WindowControl
{
    Q_OBJECT
public:
    using WindowControl::WindowControl;

    QPoint position() const override { return pos; }
    QSize size() const override { return sz; }
    bool isMaximized() const override { return maximized; }
    void unmaximize() override
    {
        if (maximized)
            sz = restoredSize;
        maximized = false;
    }
    void setResizable(bool on) override { resizable = on; }
    bool setFrameless(bool on) override
    {
        if (!hasOwnWindow)
            return false;
        frameless = on;
        return true;
    }
    void setMinimumSize(const QSize &s) override { minimumSize = s; }
    void resize(const QSize &s) override { sz = s; }
    void move(const QPoint &p) override { pos = p; }
    void setAlwaysOnTop(bool on) override
    {
        onTop = on;
        ++onTopChanges;
    }
    bool alwaysOnTop() const override { return onTop; }
    void showAndFocus() override
    {
        minimized = false;
        ++focusCount;
        if (grantsFocus)
            active = true;
    }
    bool isActive() const override { return active; }
    void alert() override { ++alertCount; }
    void startDrag() override { ++dragCount; }
    void destroyWindow() override { ++destroyCount; }
    QRect primaryAvailableGeometry() const override { return screen; }
    void interceptClose() override { intercepting = true; }
    bool trayAvailable() const override { return hasTray; }
    bool setTray(const QString &iconPath, const QString &tooltip, const QList<TrayItem> &items) override
    {
        if (!hasTray)
            return false;
        trayIcon = iconPath;
        trayTooltip = tooltip;
        trayItems = items;
        ++traySetCount;
        return true;
    }

    QPoint pos{100, 80};
    QSize sz{1280, 720};
    QSize restoredSize{1280, 720};
    QSize minimumSize;
    QRect screen{0, 0, 1920, 1040};
    bool maximized = false;
    bool minimized = false;
    bool resizable = true;
    bool frameless = false;
    bool onTop = false;
    int onTopChanges = 0;
    bool active = false;
    bool grantsFocus = true; // false: focus-stealing prevention keeps the window in the background
    int alertCount = 0;
    bool intercepting = false;
    bool hasOwnWindow = true;
    bool hasTray = true;
    int focusCount = 0;
    int dragCount = 0;
    int destroyCount = 0;
    int traySetCount = 0;
    QString trayIcon;
    QString trayTooltip;
    QList<TrayItem> trayItems;
};

// Where a window wanting `wanted` opens inside the screen's free area: as
// wanted where it fits, otherwise shrunk to the area (never below `minimum`)
// and centred, so no edge or title bar starts off screen.
QRect fittedWindowGeometry(const QSize &wanted, const QSize &minimum, const QRect &available);

} // namespace tarvolen
