#pragma once

#include "data/dbcipher.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

// The database encryption block of the login-security screen.
class DatabaseSecurityState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool statusLoaded READ statusLoaded NOTIFY statusChanged)
    Q_PROPERTY(bool engineAvailable READ engineAvailable NOTIFY statusChanged)
    Q_PROPERTY(bool encryptSwitchOn READ encryptSwitchOn NOTIFY statusChanged)
    Q_PROPERTY(bool migrationRunning READ migrationRunning NOTIFY migrationRunningChanged)
    Q_PROPERTY(QString switchSubtitle READ switchSubtitle NOTIFY migrationRunningChanged)
    Q_PROPERTY(QVariantList stateRows READ stateRows NOTIFY statusChanged)
    Q_PROPERTY(QString warningText READ warningText NOTIFY statusChanged)
    // Why the file is plain, in plain words; empty while it is encrypted.
    Q_PROPERTY(QString plainReasonText READ plainReasonText NOTIFY statusChanged)
public:
    explicit DatabaseSecurityState(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { loadStatus(); }

    bool statusLoaded() const { return m_status.has_value(); }
    bool engineAvailable() const;
    bool encryptSwitchOn() const { return m_switchOn; }
    bool migrationRunning() const { return m_running; }
    QString switchSubtitle() const;
    // [{label, value}] of engine, cipher, key and file.
    QVariantList stateRows() const;
    QString warningText() const;
    QString plainReasonText() const;

    static QString resultText(DbCipherResult result, bool requestedOn);

    Q_INVOKABLE void loadStatus();
    QCoro::Task<void> reloadStatus();
    Q_INVOKABLE void toggle(bool requested);
    // Answers the snack text; the empty text when the tap was ignored.
    QCoro::Task<QString> onEncryptionToggle(bool requested);

Q_SIGNALS:
    void statusChanged();
    void migrationRunningChanged();
    void toggleFinished(const QString &snack);

private:
    std::optional<DbCipherStatus> m_status;
    bool m_switchOn = false;
    bool m_running = false;
};

} // namespace tarvolen
