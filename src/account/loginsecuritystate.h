#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// "Безопасность входа": its own copies of the auto-lock and screensaver
// values, taken when the screen opens; every change is applied at once.
class LoginSecurityScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool autoLockEnabled READ autoLockEnabled NOTIFY changed)
    Q_PROPERTY(int autoLockMinutes READ autoLockMinutes NOTIFY changed)
    Q_PROPERTY(bool screensaverEnabled READ screensaverEnabled NOTIFY changed)
    Q_PROPERTY(int screensaverMinutes READ screensaverMinutes NOTIFY changed)
    Q_PROPERTY(bool screensaverWarning READ screensaverWarning NOTIFY changed)
    Q_PROPERTY(QString screensaverWarningText READ screensaverWarningText NOTIFY changed)
    Q_PROPERTY(QVariantList autoLockChoices READ autoLockChoices CONSTANT)
    Q_PROPERTY(QVariantList screensaverChoices READ screensaverChoices CONSTANT)
public:
    explicit LoginSecurityScreenState(QObject *parent = nullptr);

    bool autoLockEnabled() const { return m_autoLockEnabled; }
    int autoLockMinutes() const { return m_autoLockMinutes; }
    bool screensaverEnabled() const { return m_screensaverEnabled; }
    int screensaverMinutes() const { return m_screensaverMinutes; }
    // The auto-lock comes first, so the screensaver would never show.
    bool screensaverWarning() const { return m_autoLockEnabled && m_screensaverMinutes >= m_autoLockMinutes; }
    QString screensaverWarningText() const;
    static QVariantList autoLockChoices();
    static QVariantList screensaverChoices();

    Q_INVOKABLE void selectAutoLockMinutes(int minutes);
    Q_INVOKABLE void toggleAutoLock(bool enabled);
    Q_INVOKABLE void selectScreensaverMinutes(int minutes);
    Q_INVOKABLE void toggleScreensaver(bool enabled);

Q_SIGNALS:
    void changed();

private:
    bool m_autoLockEnabled;
    int m_autoLockMinutes;
    bool m_screensaverEnabled;
    int m_screensaverMinutes;
};

} // namespace tarvolen
