#include "projectchat.h"

#include "chats/chatservice.h"
#include "diagnostics/log/detached.h"

namespace tarvolen {

ProjectChatOpener::ProjectChatOpener(QObject *parent)
    : QObject(parent)
{
}

ProjectChatOpener::~ProjectChatOpener() { *m_alive = false; }

void ProjectChatOpener::openProjectChat(double orderId, const QString &title)
{
    runDetached(openProjectChatTask(qint64(orderId), title), QStringLiteral("chats"));
}

QCoro::Task<void> ProjectChatOpener::openProjectChatTask(qint64 orderId, QString title)
{
    const auto alive = m_alive;
    if (orderId <= 0)
        co_return;
    const QString shown = title.trimmed().isEmpty() ? QString::fromUtf8("Проект") : title;
    QCoro::Task<qint64> creating = ChatService::instance().createProjectChat(orderId, shown);
    const qint64 chatId = co_await std::move(creating);
    if (*alive)
        Q_EMIT opened(double(chatId));
}

} // namespace tarvolen
