#include "memberchat.h"

#include "chats/chatservice.h"
#include "diagnostics/log/detached.h"

namespace tarvolen {

MemberChatOpener::MemberChatOpener(QObject *parent)
    : QObject(parent)
{
}

MemberChatOpener::~MemberChatOpener() { *m_alive = false; }

void MemberChatOpener::openMemberChat(double memberId, const QString &name)
{
    runDetached(openMemberChatTask(qint64(memberId), name), QStringLiteral("chats"));
}

QCoro::Task<void> MemberChatOpener::openMemberChatTask(qint64 memberId, QString name)
{
    const auto alive = m_alive;
    if (memberId <= 0)
        co_return;
    QCoro::Task<qint64> opening = ChatService::instance().openDirectChat(memberId, name);
    const qint64 chatId = co_await std::move(opening);
    if (*alive)
        Q_EMIT opened(double(chatId));
}

} // namespace tarvolen
