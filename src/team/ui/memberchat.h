#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

// "Написать" of the member panel and the contractors screen: the direct chat
// with the member, created on first use, then its room (`opened`, only while
// the screen stands).
class MemberChatOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MemberChatOpener(QObject *parent = nullptr);
    ~MemberChatOpener() override;
    Q_INVOKABLE void openMemberChat(double memberId, const QString &name);
    QCoro::Task<void> openMemberChatTask(qint64 memberId, QString name);

Q_SIGNALS:
    void opened(double chatId);

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
