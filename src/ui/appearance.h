#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// The app-wide appearance notifiers: theme mode, UI scale and login backdrop.
// The appearance settings change them; the root, the scale host and the gate
// backdrop follow them.
class Appearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeMode themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)
    Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY uiScaleChanged)
    Q_PROPERTY(LoginSkin loginBackdrop READ loginBackdrop WRITE setLoginBackdrop NOTIFY loginBackdropChanged)
public:
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)
    // The names are what `login_backdrop` stores.
    enum class LoginSkin { matrix, starfield, plain };
    Q_ENUM(LoginSkin)

    static Appearance &instance();
    static Appearance *create(QQmlEngine *, QJSEngine *);

    ThemeMode themeMode() const { return m_themeMode; }
    void setThemeMode(ThemeMode mode);
    double uiScale() const { return m_uiScale; }
    void setUiScale(double scale);
    LoginSkin loginBackdrop() const { return m_loginBackdrop; }
    void setLoginBackdrop(LoginSkin skin);

    Q_INVOKABLE static double clampUiScale(double x);
    static QString loginSkinName(LoginSkin skin);

Q_SIGNALS:
    void themeModeChanged();
    void uiScaleChanged();
    void loginBackdropChanged();

private:
    Appearance() = default;
    ThemeMode m_themeMode = ThemeMode::System;
    double m_uiScale = 1.0;
    LoginSkin m_loginBackdrop = LoginSkin::matrix;
};

// The interface density notifier; its names are what `ui_density` stores. It
// lives with the kit because kit pieces (the ranked bar list) follow it; the
// appearance settings set and store it.
class UiDensity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool minimal READ minimal NOTIFY modeChanged)
public:
    static UiDensity &instance();
    static UiDensity *create(QQmlEngine *, QJSEngine *);
    QString mode() const { return m_mode; }
    bool minimal() const { return m_mode == QLatin1String("minimal"); }
    // An unknown name is the working density.
    void setMode(const QString &mode);
    static bool isMode(const QString &name);
Q_SIGNALS:
    void modeChanged();
private:
    UiDensity() = default;
    QString m_mode = QStringLiteral("working");
};

// The objects whose change signals are the notifiers of the three settings.
inline Appearance &themeModeNotifier() { return Appearance::instance(); }
inline Appearance &uiScaleNotifier() { return Appearance::instance(); }
inline Appearance &loginBackdropNotifier() { return Appearance::instance(); }

double clampUiScale(double x);
// The start scale for a display of that logical height (physical / device pixel ratio).
double defaultUiScaleForHeight(double logicalHeight);
// From the first display the platform reports; 1.0 when it reports none.
double defaultUiScale();

QCoro::Task<void> loadThemeMode();
QCoro::Task<void> loadUiScale();
QCoro::Task<void> loadLoginBackdrop();
// The string preference of that key, "" when missing.
QCoro::Task<QString> readPrefString(QString key);

} // namespace tarvolen
