#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

struct GateFlags
{
    bool loading = true;
    bool introSeen = false;
    bool setupDone = false;
    bool hasPassword = false;
    bool unlocked = false;
    bool needLegal = false;
    bool failed = false;
};

// The first phase that holds: loading, intro, setup, lock, root, legal. A
// start that failed shows "error" instead of loading forever.
QString chooseGatePhase(const GateFlags &flags);

// The root gate: which of the phases fills the window, the start-up check
// that decides it, and the lock's reaction to the window going away.
class AppGateState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool foreground READ foreground NOTIFY foregroundChanged)
    // Its own signal: a phase change rebuilds the whole page under it.
    Q_PROPERTY(bool screensaverShown READ screensaverShown NOTIFY screensaverShownChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY phaseChanged)
    Q_PROPERTY(bool databaseError READ databaseError NOTIFY phaseChanged)
    Q_PROPERTY(QString logPath READ logPath CONSTANT)
    Q_PROPERTY(int minimumBootMs READ minimumBootMs WRITE setMinimumBootMs NOTIFY minimumBootMsChanged)
    Q_PROPERTY(bool autoStart READ autoStart WRITE setAutoStart NOTIFY autoStartChanged)
    Q_PROPERTY(int idleCheckMs READ idleCheckMs WRITE setIdleCheckMs NOTIFY idleCheckMsChanged)
public:
    static constexpr int kMinimumBootMs = 1400;
    static constexpr int kIdleCheckMs = 30000;

    explicit AppGateState(QObject *parent = nullptr);
    ~AppGateState() override;

    QString phase() const { return m_phase; }
    GateFlags flags() const { return m_flags; }
    bool foreground() const { return m_foreground; }
    bool screensaverShown() const { return m_screensaverShown; }
    // The application's own screensaver covers the window (or not); the
    // desktop notifications hide their names meanwhile.
    void setScreensaverShown(bool shown);
    QString errorText() const { return m_errorText; }
    bool databaseError() const { return m_databaseError; }
    QString logPath() const;
    int minimumBootMs() const { return m_minimumBootMs; }
    void setMinimumBootMs(int ms);
    bool autoStart() const { return m_autoStart; }
    void setAutoStart(bool on);
    // The idle watch's period (tests shorten it).
    int idleCheckMs() const { return m_idleTimer.interval(); }
    void setIdleCheckMs(int ms);
    QDateTime lastActivity() const { return m_lastActivity; }
    // How long the start waited only for the minimum boot time (0 when the
    // checks took longer); the start-up benchmark takes it out.
    qint64 bootWaitMs() const { return m_bootWaitMs; }

    // The start-up check; runs once from creation (unless autoStart is off).
    QCoro::Task<void> runStartGate();
    Q_INVOKABLE void start();

    Q_INVOKABLE void markIntroSeen();
    // The first-run setup finished (a password may have been set on the way).
    Q_INVOKABLE void setupCompleted();
    QCoro::Task<void> setupCompletedTask();
    Q_INVOKABLE void unlock();
    Q_INVOKABLE void legalAccepted();
    // "Повторить" on the error page: the chain on from where it stopped, then the check again.
    Q_INVOKABLE void retry();
    // The error page's restore: the backup replaces the file, then a retry.
    Q_INVOKABLE void restoreFromBackup(const QUrl &file);
    // A page of the gate could not be built (a broken install): the error page
    // says so instead of the boot screen staying up.
    Q_INVOKABLE void pageFailed(const QString &detail);
    QCoro::Task<void> restoreFromBackupTask(QString path);
    // A counted pointer event or key press in the main layout.
    Q_INVOKABLE void noteActivity();
    Q_INVOKABLE void wakeFromIdle();
    void lockNow();
    void checkIdle();

Q_SIGNALS:
    void phaseChanged();
    void screensaverShownChanged();
    void foregroundChanged();
    void minimumBootMsChanged();
    void autoStartChanged();
    void idleCheckMsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void fail(const QString &reason, bool database);
    QCoro::Task<void> retryTask();

    GateFlags m_flags;
    QString m_phase = QStringLiteral("loading");
    bool m_foreground = true;
    bool m_screensaverShown = false;
    // The key that woke the screensaver, swallowed until it is released.
    int m_wakingKey = 0;
    QString m_errorText;
    bool m_databaseError = false;
    int m_minimumBootMs = kMinimumBootMs;
    qint64 m_bootWaitMs = 0;
    bool m_autoStart = true;
    bool m_started = false;
    QDateTime m_lastActivity;
    QTimer m_idleTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
