#pragma once

#include "sync/syncengine.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// "Синхронизация": the status of the engine in words and colours, the sync
// and resend actions, and the backup, restore and CSV tiles' handlers.
// Messages go out through `message`; a late answer after the page was
// closed is dropped with the object.
class SyncSettingsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString title READ title NOTIFY phaseChanged)
    Q_PROPERTY(QString description READ description NOTIFY phaseChanged)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY phaseChanged)
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY phaseChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY phaseChanged)
    Q_PROPERTY(QString syncButtonText READ syncButtonText NOTIFY phaseChanged)
    Q_PROPERTY(bool showOffNote READ showOffNote NOTIFY phaseChanged)
    Q_PROPERTY(QString lastExchangeText READ lastExchangeText NOTIFY lastOkAtChanged)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY pendingChanged)
    Q_PROPERTY(bool showSkipped READ showSkipped NOTIFY skippedChanged)
    Q_PROPERTY(QString skippedText READ skippedText NOTIFY skippedChanged)
    // This device's own records the server refused, apart from those received.
    Q_PROPERTY(bool showRefused READ showRefused NOTIFY skippedChanged)
    Q_PROPERTY(QString refusedText READ refusedText NOTIFY skippedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // "получено N" while a pull runs, empty otherwise.
    Q_PROPERTY(QString pullProgress READ pullProgress NOTIFY pullProgressChanged)
    // A long pull runs (past its first page): worth a line outside the page too.
    Q_PROPERTY(bool longPull READ longPull NOTIFY pullProgressChanged)
    // Which records another device's version replaced here; empty when none.
    Q_PROPERTY(QString lostEditsText READ lostEditsText NOTIFY lostEditsChanged)
public:
    explicit SyncSettingsState(QObject *parent = nullptr);

    QString phase() const;
    QString title() const;
    QString description() const;
    QString statusColor() const;
    bool syncEnabled() const;
    bool syncing() const;
    QString syncButtonText() const;
    bool showOffNote() const;
    QString lastExchangeText() const;
    QString pendingText() const;
    bool showSkipped() const;
    QString skippedText() const;
    bool showRefused() const;
    QString refusedText() const;
    bool busy() const { return m_busy; }
    QString pullProgress() const;
    bool longPull() const;
    QString lostEditsText() const;

    Q_INVOKABLE void syncNow();
    // After the dialog's yes.
    Q_INVOKABLE void resendAll();
    Q_INVOKABLE void saveBackup();
    // After the restore dialog's yes.
    Q_INVOKABLE void restoreBackup();
    Q_INVOKABLE void exportCsv();

    static QString lastExchangeText(const QDateTime &lastOkAt, const QDateTime &now);
    static QString pendingText(int count);

Q_SIGNALS:
    void phaseChanged();
    void lastOkAtChanged();
    void pendingChanged();
    void skippedChanged();
    void busyChanged();
    void pullProgressChanged();
    void lostEditsChanged();
    // A floating message: text and how long it stays.
    void message(const QString &text, int durationMs);

private:
    QCoro::Task<void> runSyncNow();
    QCoro::Task<void> runResend();
    QCoro::Task<void> runBackup();
    QCoro::Task<void> runRestore();
    QCoro::Task<void> runCsv();
    void setBusy(bool on);
    void say(const QString &text, int durationMs);
    bool m_busy = false;
};

} // namespace tarvolen
