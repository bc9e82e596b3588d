#pragma once

#include "supportmessage.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace tarvolen {

class RealtimeChannel;

// The work log and the facts that go with it to the developer.
struct DiagnosticsFile
{
    QByteArray bytes;
    QVariantMap facts;
    QString fileName;
};

// What support needs from the shell and the tour, filled by the application.
class SupportHooks : public QObject
{
    Q_OBJECT
public:
    static SupportHooks &instance();

    // Opens the developer chat; completes when it is closed.
    std::function<QCoro::Task<void>()> openSupportChat;

    // The interactive tour's restart; while none is set the about screen
    // offers no "Пройти интерактивное обучение".
    void setRestartTutorial(std::function<void()> hook);
    bool hasRestartTutorial() const { return bool(m_restartTutorial); }
    void restartTutorial() const;

Q_SIGNALS:
    void restartTutorialChanged();

private:
    SupportHooks() = default;
    std::function<void()> m_restartTutorial;
};

// Opens the developer chat from anywhere (the action of "Разработчик ответил").
void openSupportChatGlobal();

// The conversation with the developer on the backend: the thread of
// support_messages rows of this user, their attachments in the bucket
// `support`, and the realtime channel that keeps an open thread current. It
// holds no state; each operation asks the backend client anew.
class SupportService
{
public:
    static constexpr qint64 kMaxDownloadBytes = 16 * 1024 * 1024;
    static constexpr int kDiagnosticsLogLines = 400;

    static SupportService &instance();

    QCoro::Task<QStringList> unreadReplyIds();
    QCoro::Task<int> unreadReplyCount();
    // Never throws: a failure is a warning in the log.
    QCoro::Task<void> checkSupportReplies();
    QCoro::Task<QList<SupportMessage>> loadSupportThread();
    QCoro::Task<void> markRepliesRead();
    QCoro::Task<void> sendSupportMessage(QString text, QList<SupportAttachment> attachments, QVariantMap meta);
    QCoro::Task<SupportAttachment> uploadSupportAttachment(QString objectName, QByteArray bytes, QString contentType,
                                                          QString kind);
    // At most kMaxDownloadBytes; a larger object fails like any download.
    QCoro::Task<QByteArray> downloadSupportAttachment(SupportAttachment attachment);
    // The channel "support:<user id>", or nullptr without a client or a user.
    // The caller removes it through unsubscribeSupportThread.
    RealtimeChannel *subscribeSupportThread(std::function<void()> onChange);
    void unsubscribeSupportThread(RealtimeChannel *channel);

    QVariantMap supportAppInfo() const;
    DiagnosticsFile buildDiagnosticsFile() const;
    QCoro::Task<void> postSupportNudgeOnce();

private:
    SupportService() = default;
};

// "Разработчик ответил" for one reply, else with the count.
QString supportReplyTitle(int count);
// The nudge's sentence for N live orders.
QString supportNudgeText(int orders);
QString ordersNoun(int n);
// The header lines of the diagnostics file and the log cut to its last lines.
QString diagnosticsText(const QVariantMap &facts, const QStringList &logLines);

} // namespace tarvolen
