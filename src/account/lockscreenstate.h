#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

class QQuickItem;
class QQuickWindow;
#include <memory>

namespace tarvolen {

// The lock screen: the quiet state with the tap hint, the password panel that
// a click, wheel turn or key opens, the check with its throttle countdown, and
// the unlock that the exit animation finishes.
class LockScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool obscurePassword READ obscurePassword WRITE setObscurePassword NOTIFY changed)
    Q_PROPERTY(bool biometricAvailable READ biometricAvailable NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(int throttleLeftMs READ throttleLeftMs NOTIFY changed)
    Q_PROPERTY(bool throttled READ throttled NOTIFY changed)
    Q_PROPERTY(bool panelExpanded READ panelExpanded NOTIFY changed)
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY changed)
    Q_PROPERTY(bool inputReady READ inputReady NOTIFY changed)
    Q_PROPERTY(bool unlocking READ unlocking NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)
    Q_PROPERTY(QString tagline READ tagline NOTIFY taglineChanged)
    Q_PROPERTY(int inputReadyMs MEMBER m_inputReadyMs NOTIFY intervalsChanged)
    Q_PROPERTY(int collapseMs MEMBER m_collapseMs NOTIFY intervalsChanged)
    Q_PROPERTY(int countdownTickMs MEMBER m_countdownTickMs NOTIFY intervalsChanged)
    Q_PROPERTY(int taglineMs MEMBER m_taglineMs NOTIFY intervalsChanged)
public:
    static constexpr int kInputReadyMs = 700;
    static constexpr int kCollapseMs = 25000;
    static constexpr int kCountdownTickMs = 1000;
    static constexpr int kTaglineMs = 8000;

    explicit LockScreenState(QObject *parent = nullptr);
    ~LockScreenState() override;

    QString message() const { return m_message; }
    bool obscurePassword() const { return m_obscure; }
    void setObscurePassword(bool on);
    bool biometricAvailable() const { return m_biometricAvailable; }
    bool checking() const { return m_checking; }
    int throttleLeftMs() const { return int(m_throttleLeft.count()); }
    bool throttled() const { return m_throttleLeft.count() >= 1; }
    bool panelExpanded() const { return m_panelExpanded; }
    bool panelShown() const { return m_panelExpanded || throttled(); }
    bool inputReady() const { return m_inputReady; }
    bool unlocking() const { return m_unlocking; }
    QString buttonText() const;
    bool buttonEnabled() const { return !throttled() && !m_checking; }
    QString tagline() const { return m_tagline; }

    // The screen opened: biometric state, a throttle left from before, the
    // input-ready delay, the tagline's rotation.
    Q_INVOKABLE void start();
    // Presses, wheel turns and keys anywhere in the screen's window open the
    // panel; they still reach what they were meant for.
    Q_INVOKABLE void watch(QQuickItem *screen);
    Q_INVOKABLE void revealPasswordPanel();
    // The field's text changed (typing, paste, clearing).
    Q_INVOKABLE void passwordEdited(const QString &text);
    Q_INVOKABLE void submitPassword();
    QCoro::Task<void> submitPasswordTask();
    // The exit animation ran to its end.
    Q_INVOKABLE void exitFinished();

    // Whole seconds still to wait, rounded up (0 when no throttle runs).
    static int throttleSeconds(std::chrono::milliseconds left);

Q_SIGNALS:
    void changed();
    void taglineChanged();
    void intervalsChanged();
    // The panel came up: the field takes the focus after the next frame.
    void focusPasswordRequested();
    // The panel closed by itself: the field gives the focus back.
    void collapsed();
    // The exit animation starts now.
    void exitStarted();
    // Open the app.
    void unlocked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    QCoro::Task<void> loadBiometricState();
    QCoro::Task<void> restoreThrottle();
    void startThrottleCountdown(std::chrono::milliseconds left);
    void updateThrottleText();
    void restartCollapseTimer();
    void collapseIfIdle();
    void finishUnlock();

    QString m_message;
    QString m_password;
    QString m_tagline;
    bool m_obscure = true;
    bool m_biometricAvailable = false;
    bool m_checking = false;
    std::chrono::milliseconds m_throttleLeft{0};
    bool m_panelExpanded = false;
    bool m_inputReady = false;
    bool m_unlocking = false;
    bool m_started = false;
    int m_inputReadyMs = kInputReadyMs;
    int m_collapseMs = kCollapseMs;
    int m_countdownTickMs = kCountdownTickMs;
    int m_taglineMs = kTaglineMs;
    QTimer m_countdownTimer;
    QTimer m_collapseTimer;
    QTimer m_inputReadyTimer;
    QTimer m_taglineTimer;
    QPointer<QQuickWindow> m_window;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
