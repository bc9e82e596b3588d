#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

namespace tarvolen {

// "Уведомления": the eight switches, and whether reminders can reach the user.
class NotificationSettingsState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap switches READ switches NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed) // -1 while not known
    Q_PROPERTY(QString pendingFigure READ pendingFigure NOTIFY changed)
    Q_PROPERTY(QString pendingCaption READ pendingCaption NOTIFY changed)
    Q_PROPERTY(QString exactText READ exactText NOTIFY changed)
    Q_PROPERTY(QString exactTone READ exactTone NOTIFY changed) // "pending", "ok", "bad"
    Q_PROPERTY(bool notificationsAllowed READ notificationsAllowed NOTIFY changed)
    Q_PROPERTY(bool windowsToastsOff READ windowsToastsOff NOTIFY changed)
    Q_PROPERTY(bool autoLoad MEMBER m_autoLoad)
public:
    explicit NotificationSettingsState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantMap switches() const { return m_switches; }
    int pendingCount() const { return m_pending; }
    QString pendingFigure() const;
    QString pendingCaption() const;
    QString exactText() const;
    QString exactTone() const;
    bool notificationsAllowed() const { return m_allowed; }
    bool windowsToastsOff() const { return m_toastsOff; }

    static QString pendingCaptionFor(int count);

    void classBegin() override {}
    void componentComplete() override;

    Q_INVOKABLE void load();
    // Shows the new position at once; what it sets off runs on without the screen.
    Q_INVOKABLE void setSwitch(const QString &key, bool value);
    // "Проверить": a desktop notification and the in-app signal, then the status again.
    Q_INVOKABLE void sendTestSignal();
    // "Разрешить уведомления".
    Q_INVOKABLE void allowNotifications();

    QCoro::Task<void> loadNotificationSettings();
    QCoro::Task<void> sendTest();
    QCoro::Task<void> askAllowed();

Q_SIGNALS:
    void changed();

private:
    QVariantMap m_switches;
    int m_pending = -1;
    int m_exact = -1; // -1 not known, 0 refused, 1 allowed
    bool m_allowed = true;
    bool m_toastsOff = false;
    bool m_loading = true;
    bool m_autoLoad = true;
};

} // namespace tarvolen
