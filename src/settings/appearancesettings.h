#pragma once

#include "ui/appearance.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Which edge the narrow layout's menu rail sits on; true is the right.
class NavHandedness : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool rightHanded READ rightHanded NOTIFY rightHandedChanged)
public:
    static NavHandedness &instance();
    static NavHandedness *create(QQmlEngine *, QJSEngine *);
    bool rightHanded() const { return m_right; }
    void setRightHanded(bool right);
Q_SIGNALS:
    void rightHandedChanged();
private:
    NavHandedness() = default;
    bool m_right = true;
};

void loadUiDensity();
void loadNavHandedness();

// The setters of the appearance section: each sets its notifier and stores
// its preference, so the whole app follows at once and the next start too.
class AppearanceSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The mascot's switches as the bus holds them.
    Q_PROPERTY(bool mascotEnabled READ mascotEnabled NOTIFY mascotSwitchesChanged)
    Q_PROPERTY(bool mascotEdgy READ mascotEdgy NOTIFY mascotSwitchesChanged)
public:
    static AppearanceSettings *create(QQmlEngine *, QJSEngine *);
    static AppearanceSettings &instance();

    // "system", "light", "dark"
    Q_INVOKABLE void setThemeMode(const QString &mode);
    Q_INVOKABLE QString themeModeName() const;
    Q_INVOKABLE void setUiScale(double x);
    Q_INVOKABLE void setUiDensity(const QString &mode);
    // "matrix", "starfield", "plain"
    Q_INVOKABLE void setLoginBackdrop(const QString &skin);
    Q_INVOKABLE QString loginBackdropName() const;
    Q_INVOKABLE void setNavHandednessAtOnce(bool right);
    Q_INVOKABLE void setNavHandednessStored(bool right);
    bool mascotEnabled() const;
    bool mascotEdgy() const;
    Q_INVOKABLE void setMascotShown(bool on);
    // On: the cat drops its sunglasses and says the sharp-tongue line.
    Q_INVOKABLE void setMascotSharpTongue(bool on);

    Q_INVOKABLE static int toPercent(double x);
    Q_INVOKABLE static QString densityDescription(const QString &mode);
    Q_INVOKABLE static QString backdropDescription(const QString &skin);

Q_SIGNALS:
    void mascotSwitchesChanged();

private:
    AppearanceSettings();
};

} // namespace tarvolen
