#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace tarvolen {

// The idle screensaver's clock, date, tagline and arming: a wake gesture
// counts only from 600 ms after it came up, so the movement that happened
// to coincide with it does not end it at once.
class ScreensaverOverlayState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)
    // Whether anybody can see the window (false under the desktop's lock):
    // the clock and the tagline stop meanwhile and catch up on return.
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY clockChanged)
    Q_PROPERTY(QString tagline READ tagline NOTIFY taglineChanged)
public:
    static constexpr int kArmMs = 600;
    // How far the pointer has to travel to count as a movement: Qt Quick
    // re-sends a hover at the resting position while the overlay animates.
    static constexpr qreal kMovePx = 4;
    static constexpr int kClockMs = 20000;
    static constexpr int kTaglineMs = 8000;

    explicit ScreensaverOverlayState(QObject *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool on);
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool on);
    bool armed() const { return m_armed; }
    QString clockText() const;
    QString dateText() const;
    QString tagline() const;

    // A press or a wheel turn over the overlay.
    Q_INVOKABLE void wakeGesture();
    // The pointer seen at (x, y): it wakes once it has moved from where it rested.
    Q_INVOKABLE void pointerAt(qreal x, qreal y);
    // The 20 s refresh: a new minute or day of the month redraws the clock.
    Q_INVOKABLE void refreshClock();

    // "понедельник, 16 декабря".
    static QString dateLine(const QDate &date);
    // The lines the tagline rotates through; the app points it at its own.
    static std::function<QStringList()> &taglineSource();

Q_SIGNALS:
    void activeChanged();
    void onScreenChanged();
    void armedChanged();
    void clockChanged();
    void taglineChanged();
    void wake();

private:
    void activate();
    void setArmed(bool on);

    bool m_active = false;
    bool m_onScreen = true;
    bool m_armed = false;
    bool m_hasRest = false;
    QPointF m_rest;
    QDateTime m_clockTime;
    QTimer m_clockTimer;
    QTimer m_armTimer;
    QTimer m_taglineTimer;
    int m_taglineIndex = 0;
};

} // namespace tarvolen
