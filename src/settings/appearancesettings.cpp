#include "appearancesettings.h"

#include "mascot/mascotbus.h"

#include "platform/prefs.h"
#include "ui/appearance.h"

#include <QJSEngine>
#include <cmath>

namespace tarvolen {

namespace {
template <typename T>
T *cppOwned(T *p)
{
    QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
    return p;
}
} // namespace

NavHandedness &NavHandedness::instance()
{
    static NavHandedness *n = new NavHandedness;
    return *n;
}
NavHandedness *NavHandedness::create(QQmlEngine *, QJSEngine *) { return cppOwned(&instance()); }

void NavHandedness::setRightHanded(bool right)
{
    if (right == m_right)
        return;
    m_right = right;
    Q_EMIT rightHandedChanged();
}

void loadUiDensity()
{
    try {
        UiDensity::instance().setMode(Prefs::instance().string(QStringLiteral("ui_density")));
    } catch (...) {
        UiDensity::instance().setMode(QStringLiteral("working"));
    }
}

void loadNavHandedness()
{
    NavHandedness::instance().setRightHanded(Prefs::instance().boolean(QStringLiteral("nav_right_handed"), true));
}

AppearanceSettings &AppearanceSettings::instance()
{
    static AppearanceSettings *a = new AppearanceSettings;
    return *a;
}
AppearanceSettings *AppearanceSettings::create(QQmlEngine *, QJSEngine *) { return cppOwned(&instance()); }

void AppearanceSettings::setThemeMode(const QString &mode)
{
    Appearance::ThemeMode m = Appearance::ThemeMode::System;
    if (mode == QLatin1String("dark"))
        m = Appearance::ThemeMode::Dark;
    else if (mode == QLatin1String("light"))
        m = Appearance::ThemeMode::Light;
    themeModeNotifier().setThemeMode(m);
    Prefs::instance().setValue(QStringLiteral("theme_mode"), themeModeName());
}

QString AppearanceSettings::themeModeName() const
{
    switch (Appearance::instance().themeMode()) {
    case Appearance::ThemeMode::Dark:
        return QStringLiteral("dark");
    case Appearance::ThemeMode::Light:
        return QStringLiteral("light");
    default:
        return QStringLiteral("system");
    }
}

void AppearanceSettings::setUiScale(double x)
{
    uiScaleNotifier().setUiScale(clampUiScale(x));
    try {
        Prefs::instance().setValue(QStringLiteral("ui_scale"), Appearance::instance().uiScale());
    } catch (...) {
    }
}

void AppearanceSettings::setUiDensity(const QString &mode)
{
    UiDensity::instance().setMode(mode);
    Prefs::instance().setValue(QStringLiteral("ui_density"), UiDensity::instance().mode());
}

void AppearanceSettings::setLoginBackdrop(const QString &skin)
{
    Appearance::LoginSkin s = Appearance::LoginSkin::matrix;
    if (skin == QLatin1String("starfield"))
        s = Appearance::LoginSkin::starfield;
    else if (skin == QLatin1String("plain"))
        s = Appearance::LoginSkin::plain;
    loginBackdropNotifier().setLoginBackdrop(s);
    try {
        Prefs::instance().setValue(QStringLiteral("login_backdrop"), Appearance::loginSkinName(s));
    } catch (...) {
    }
}

QString AppearanceSettings::loginBackdropName() const { return Appearance::loginSkinName(Appearance::instance().loginBackdrop()); }

void AppearanceSettings::setNavHandednessAtOnce(bool right)
{
    NavHandedness::instance().setRightHanded(right);
    Prefs::instance().setValue(QStringLiteral("nav_right_handed"), right);
}

void AppearanceSettings::setNavHandednessStored(bool right)
{
    Prefs::instance().setValue(QStringLiteral("nav_right_handed"), right);
    Prefs::instance().sync();
    NavHandedness::instance().setRightHanded(right);
}

AppearanceSettings::AppearanceSettings()
{
    connect(&MascotBus::instance(), &MascotBus::enabledChanged, this, &AppearanceSettings::mascotSwitchesChanged);
    connect(&MascotBus::instance(), &MascotBus::edgyChanged, this, &AppearanceSettings::mascotSwitchesChanged);
}

bool AppearanceSettings::mascotEnabled() const { return MascotBus::instance().enabled(); }
bool AppearanceSettings::mascotEdgy() const { return MascotBus::instance().edgy(); }

void AppearanceSettings::setMascotShown(bool on) { setMascotEnabled(on); }

void AppearanceSettings::setMascotSharpTongue(bool on)
{
    // The switch is already on when the cat picks its line, so it says the sharp one.
    setMascotEdgy(on);
    if (on)
        postMascotEvent(MascotMood::shades);
}

int AppearanceSettings::toPercent(double x) { return int(std::lround(x * 100)); }

QString AppearanceSettings::densityDescription(const QString &mode)
{
    if (mode == QLatin1String("minimal"))
        return QStringLiteral("Только цифры и имена. Без графиков и подписей — больше строк на экране");
    if (mode == QLatin1String("dashboard"))
        return QStringLiteral("Всё, что экран умеет показать. Плотно и подробно");
    return QStringLiteral("Как сейчас: числа с пояснениями и графика");
}

QString AppearanceSettings::backdropDescription(const QString &skin)
{
    if (skin == QLatin1String("starfield"))
        return QStringLiteral("Спокойное дрейфующее звёздное поле на входе");
    if (skin == QLatin1String("plain"))
        return QStringLiteral("Только обсидиановый фон, без движения");
    return QStringLiteral("Падающие строки кода индиго с эмбер-искрами на входе");
}

} // namespace tarvolen
