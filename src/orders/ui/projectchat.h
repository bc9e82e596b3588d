#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

// The order card's "Чат проекта": the order's chat, created on first use, then
// its room (`opened`, only while the card stands).
class ProjectChatOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ProjectChatOpener(QObject *parent = nullptr);
    ~ProjectChatOpener() override;
    Q_INVOKABLE void openProjectChat(double orderId, const QString &title);
    QCoro::Task<void> openProjectChatTask(qint64 orderId, QString title);

Q_SIGNALS:
    void opened(double chatId);

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
