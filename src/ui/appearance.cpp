#include "appearance.h"

#include "platform/prefs.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QMetaEnum>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace tarvolen {

Appearance &Appearance::instance()
{
    static Appearance *a = new Appearance;
    return *a;
}

Appearance *Appearance::create(QQmlEngine *, QJSEngine *)
{
    Appearance *a = &instance();
    QJSEngine::setObjectOwnership(a, QJSEngine::CppOwnership);
    return a;
}

UiDensity &UiDensity::instance()
{
    static UiDensity *d = new UiDensity;
    return *d;
}

UiDensity *UiDensity::create(QQmlEngine *, QJSEngine *)
{
    UiDensity *d = &instance();
    QJSEngine::setObjectOwnership(d, QJSEngine::CppOwnership);
    return d;
}

bool UiDensity::isMode(const QString &name)
{
    return name == QLatin1String("minimal") || name == QLatin1String("working") || name == QLatin1String("dashboard");
}

void UiDensity::setMode(const QString &mode)
{
    const QString m = isMode(mode) ? mode : QStringLiteral("working");
    if (m == m_mode)
        return;
    m_mode = m;
    Q_EMIT modeChanged();
}

void Appearance::setThemeMode(ThemeMode mode)
{
    if (mode == m_themeMode)
        return;
    m_themeMode = mode;
    Q_EMIT themeModeChanged();
}

void Appearance::setUiScale(double scale)
{
    scale = clampUiScale(scale);
    if (qFuzzyCompare(scale, m_uiScale))
        return;
    m_uiScale = scale;
    Q_EMIT uiScaleChanged();
}

void Appearance::setLoginBackdrop(LoginSkin skin)
{
    if (skin == m_loginBackdrop)
        return;
    m_loginBackdrop = skin;
    Q_EMIT loginBackdropChanged();
}

double Appearance::clampUiScale(double x) { return tarvolen::clampUiScale(x); }

QString Appearance::loginSkinName(LoginSkin skin)
{
    return QString::fromLatin1(QMetaEnum::fromType<LoginSkin>().valueToKey(int(skin)));
}

double clampUiScale(double x)
{
    if (std::isnan(x))
        return 1.0;
    const double c = std::clamp(x, 0.8, 1.4);
    const double steps = std::round(c / 0.05); // halves away from zero
    return std::clamp(steps * 5 / 100, 0.8, 1.4);
}

double defaultUiScaleForHeight(double h)
{
    if (!(h > 0))
        return 1.0;
    double s = 1.25;
    if (h >= 1300)
        s = 1.0;
    else if (h >= 1050)
        s = 1.1;
    else if (h >= 850)
        s = 1.15;
    return clampUiScale(s);
}

double defaultUiScale()
{
    if (!qGuiApp)
        return 1.0;
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty() || !screens.first())
        return 1.0;
    // QScreen's geometry is already logical (physical / device pixel ratio).
    return defaultUiScaleForHeight(screens.first()->geometry().height());
}

QCoro::Task<void> loadThemeMode()
{
    const QString v = Prefs::instance().string(QStringLiteral("theme_mode"));
    Appearance::ThemeMode mode = Appearance::ThemeMode::System;
    if (v == QLatin1String("light"))
        mode = Appearance::ThemeMode::Light;
    else if (v == QLatin1String("dark"))
        mode = Appearance::ThemeMode::Dark;
    Appearance::instance().setThemeMode(mode);
    co_return;
}

QCoro::Task<void> loadUiScale()
{
    double scale = 1.0;
    try {
        const QString key = QStringLiteral("ui_scale");
        if (Prefs::instance().contains(key)) {
            bool ok = false;
            const double v = Prefs::instance().value(key).toString().trimmed().toDouble(&ok);
            scale = ok && std::isfinite(v) ? clampUiScale(v) : 1.0;
        } else {
            scale = defaultUiScale();
        }
    } catch (...) {
        scale = 1.0;
    }
    Appearance::instance().setUiScale(scale);
    co_return;
}

QCoro::Task<void> loadLoginBackdrop()
{
    Appearance::LoginSkin skin = Appearance::LoginSkin::matrix;
    try {
        const QByteArray name = Prefs::instance().string(QStringLiteral("login_backdrop")).toLatin1();
        bool ok = false;
        const int v = QMetaEnum::fromType<Appearance::LoginSkin>().keyToValue(name.constData(), &ok);
        if (ok && !name.isEmpty())
            skin = Appearance::LoginSkin(v);
    } catch (...) {
    }
    Appearance::instance().setLoginBackdrop(skin);
    co_return;
}

QCoro::Task<QString> readPrefString(QString key)
{
    QString v = Prefs::instance().string(key);
    co_return v;
}

} // namespace tarvolen
