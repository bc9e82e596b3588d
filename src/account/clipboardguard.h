#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace tarvolen {

// Every secret that goes to the clipboard (the account key, a team invitation
// code) goes through here: the copy is marked so that clipboard histories
// skip it, and a minute later it is cleared from the clipboard and from the
// X11 primary selection, but only where it is still there: text the user
// copied meanwhile stays.
class ClipboardGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr int kClearDelayMs = 60'000;
    static inline const QString kCopiedText = QStringLiteral("Скопировано. Буфер очистится через минуту");

    static ClipboardGuard &instance();

    // Puts the secret on the clipboard and (re)starts the clearing timer;
    // returns the message to show.
    QString copySecret(const QString &text);
    void clearIfUnchanged();

    std::optional<QString> lastSecret() const { return m_lastSecret; }
    bool clearPending() const { return m_clearTimer.isActive(); }

    // Tests: a shorter minute, and a clean start.
    void setClearDelayForTest(int ms) { m_delayMs = ms; }
    void resetForTest();

private:
    ClipboardGuard();

    std::optional<QString> m_lastSecret;
    QTimer m_clearTimer;
    int m_delayMs = kClearDelayMs;
};

QCoro::Task<QString> copySecretToClipboard(QString text);
QCoro::Task<void> clearClipboardIfUnchanged();

} // namespace tarvolen
