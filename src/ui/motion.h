#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// What the desktop says about dark mode and animations, read from
// org.freedesktop.portal.Settings and followed through SettingChanged.
class SystemAppearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool prefersDark READ prefersDark NOTIFY prefersDarkChanged)
    Q_PROPERTY(bool animationsEnabled READ animationsEnabled NOTIFY animationsEnabledChanged)
public:
    static SystemAppearance &instance();

    bool prefersDark() const { return m_prefersDark; }
    bool animationsEnabled() const { return m_animationsEnabled; }

    // Tests and the screenshot harness pin the desktop's answers.
    void overrideForTest(bool prefersDark, bool animationsEnabled);

Q_SIGNALS:
    void prefersDarkChanged();
    void animationsEnabledChanged();

private Q_SLOTS:
    void onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    SystemAppearance();
    void readPortal();
    void setPrefersDark(bool v);
    void setAnimationsEnabled(bool v);
    bool m_prefersDark = false;
    bool m_animationsEnabled = true;
    bool m_pinned = false;
};

// The platform's reduce-motion wish.
bool prefersReducedMotion();

// The one switch every animation's `running` binds to: off when the desktop
// asks for no animations, when no window of the app is on screen (hidden,
// minimised, or the desktop's screen locked), or when a test switches motion off.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY activeChanged)
    Q_PROPERTY(bool animationsDisabled READ animationsDisabled NOTIFY activeChanged)
    Q_PROPERTY(bool windowShown READ windowShown NOTIFY activeChanged)
    Q_PROPERTY(bool onScreen READ onScreen NOTIFY activeChanged)
    // Decorative backgrounds (code rain, stars) move only while nothing long
    // runs on the GUI thread: a full-window shader redrawn every frame on a
    // software renderer would take the time of the job.
    Q_PROPERTY(bool ambient READ ambient NOTIFY activeChanged)
public:
    static Motion &instance();
    static Motion *create(QQmlEngine *, QJSEngine *);

    bool active() const { return !animationsDisabled() && onScreen(); }
    bool reducedMotion() const;
    bool animationsDisabled() const;
    bool windowShown() const { return m_windowShown; }
    // A window is shown and the desktop's lock or screensaver does not cover it.
    bool onScreen() const { return m_windowShown && !m_desktopLocked; }
    bool desktopLocked() const { return m_desktopLocked; }
    // Told by the app's wiring, from the session's lock and the desktop's screensaver.
    void setDesktopLocked(bool locked);
    bool ambient() const { return active() && !m_ambientHeld; }
    // Held while a long job runs (the first pull of the cloud data).
    void setAmbientHeld(bool held);

    Q_INVOKABLE void setDisabledForTest(bool disabled);

Q_SIGNALS:
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Motion();
    void recheckWindows();
    bool m_windowShown = true;
    bool m_desktopLocked = false;
    bool m_forcedOff = false;
    bool m_ambientHeld = false;
};

} // namespace tarvolen
