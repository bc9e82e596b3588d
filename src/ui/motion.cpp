#include "motion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "platform/appenv.h"

namespace tarvolen {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsIface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNs = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeNs = QStringLiteral("org.gnome.desktop.interface");

// The portal wraps values in one or two variants depending on its version.
QVariant unwrap(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

std::optional<QVariant> portalRead(const QString &ns, const QString &key)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    for (const char *method : {"ReadOne", "Read"}) {
        QDBusMessage msg = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsIface,
                                                          QString::fromLatin1(method));
        msg << ns << key;
        const QDBusMessage reply = bus.call(msg, QDBus::Block, 300);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return unwrap(reply.arguments().first());
    }
    return std::nullopt;
}

// Without a portal: GTK_THEME names a dark variant, or the platform palette is dark.
bool fallbackPrefersDark()
{
    const QByteArray gtk = qgetenv("GTK_THEME").toLower();
    if (gtk.contains("dark"))
        return true;
    if (qGuiApp) {
        const QColor window = QGuiApplication::palette().color(QPalette::Window);
        return window.lightness() < 110;
    }
    return false;
}

} // namespace

SystemAppearance &SystemAppearance::instance()
{
    static SystemAppearance *s = new SystemAppearance;
    return *s;
}

SystemAppearance::SystemAppearance()
{
    readPortal();
    QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kSettingsIface,
                                          QStringLiteral("SettingChanged"), this,
                                          SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void SystemAppearance::readPortal()
{
    // Tests never wait on a desktop service.
    if (isUnderTest() || qEnvironmentVariableIsSet("TARVOLEN_NO_PORTAL")) {
        m_prefersDark = fallbackPrefersDark();
        return;
    }
    if (const auto scheme = portalRead(kAppearanceNs, QStringLiteral("color-scheme")))
        m_prefersDark = scheme->toUInt() == 1; // 1 prefer dark, 2 prefer light, 0 no preference
    else
        m_prefersDark = fallbackPrefersDark();
    if (const auto anim = portalRead(kGnomeNs, QStringLiteral("enable-animations")))
        m_animationsEnabled = anim->toBool();
}

void SystemAppearance::onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    if (m_pinned)
        return;
    const QVariant v = unwrap(value.variant());
    if (ns == kAppearanceNs && key == QLatin1String("color-scheme"))
        setPrefersDark(v.toUInt() == 1);
    else if (ns == kGnomeNs && key == QLatin1String("enable-animations"))
        setAnimationsEnabled(v.toBool());
}

void SystemAppearance::overrideForTest(bool prefersDark, bool animationsEnabled)
{
    m_pinned = true;
    setPrefersDark(prefersDark);
    setAnimationsEnabled(animationsEnabled);
}

void SystemAppearance::setPrefersDark(bool v)
{
    if (v == m_prefersDark)
        return;
    m_prefersDark = v;
    Q_EMIT prefersDarkChanged();
}

void SystemAppearance::setAnimationsEnabled(bool v)
{
    if (v == m_animationsEnabled)
        return;
    m_animationsEnabled = v;
    Q_EMIT animationsEnabledChanged();
}

bool prefersReducedMotion() { return !SystemAppearance::instance().animationsEnabled(); }

Motion &Motion::instance()
{
    static Motion *m = new Motion;
    return *m;
}

Motion *Motion::create(QQmlEngine *, QJSEngine *)
{
    Motion *m = &instance();
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

Motion::Motion()
{
    connect(&SystemAppearance::instance(), &SystemAppearance::animationsEnabledChanged, this,
            &Motion::activeChanged);
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

bool Motion::reducedMotion() const { return m_forcedOff || prefersReducedMotion(); }

bool Motion::animationsDisabled() const { return m_forcedOff || !SystemAppearance::instance().animationsEnabled(); }

void Motion::setDesktopLocked(bool locked)
{
    if (locked == m_desktopLocked)
        return;
    m_desktopLocked = locked;
    Q_EMIT activeChanged();
}

void Motion::setDisabledForTest(bool disabled)
{
    if (disabled == m_forcedOff)
        return;
    m_forcedOff = disabled;
    Q_EMIT activeChanged();
}

void Motion::setAmbientHeld(bool held)
{
    if (held == m_ambientHeld)
        return;
    m_ambientHeld = held;
    Q_EMIT activeChanged();
}

bool Motion::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        if (watched->isWindowType())
            QTimer::singleShot(0, this, &Motion::recheckWindows);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void Motion::recheckWindows()
{
    bool shown = false;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *w : windows) {
        if (w->isVisible() && w->visibility() != QWindow::Minimized && w->visibility() != QWindow::Hidden) {
            shown = true;
            break;
        }
    }
    // Before the first window exists motion stays on, so views built early still animate.
    if (windows.isEmpty())
        shown = true;
    if (shown == m_windowShown)
        return;
    m_windowShown = shown;
    Q_EMIT activeChanged();
}

} // namespace tarvolen
