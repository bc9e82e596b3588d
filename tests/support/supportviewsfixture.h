#pragma once

#include "documents/ui/messagetemplatesstate.h"
#include "support/ui/supportthreadstate.h"

#include <QDateTime>
#include <QObject>

namespace tarvolen::test {

// What the views are given instead of a backend: a thread, and orders for the picker.
class SupportViewsFixture : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void fillThread(QObject *state, int messages)
    {
        auto *chat = qobject_cast<SupportThreadScreenState *>(state);
        if (!chat)
            return;
        QList<SupportMessage> thread;
        for (int i = 0; i < messages; ++i) {
            SupportMessage m;
            m.direction = i % 2 ? SupportDirection::outbound : SupportDirection::inbound;
            m.body = i % 2 ? QStringLiteral("Спасибо, посмотрю сегодня вечером и отвечу здесь же.")
                           : QStringLiteral("После обновления не открывается карточка заказа, если у него нет клиента.");
            m.createdAt = QDateTime(QDate(2026, 3, 13), QTime(9 + i, 5));
            if (i == 0)
                m.attachments = {{QStringLiteral("u/diagnostics_1.txt"), QStringLiteral("log"), QStringLiteral("diagnostics_1.txt"), 2048},
                                 {QStringLiteral("u/1_shot.png"), QStringLiteral("image"), QStringLiteral("1_shot.png"), 90000}};
            thread.append(m);
        }
        chat->setThreadForTest(thread);
    }
    Q_INVOKABLE void fillOrders(QObject *state, int count)
    {
        auto *screen = qobject_cast<MessageTemplatesScreenState *>(state);
        if (!screen)
            return;
        Rows rows;
        for (int i = 0; i < count; ++i)
            rows.append({{QStringLiteral("id"), qint64(i + 1)},
                         {QStringLiteral("title"), QStringLiteral("Логотип для кофейни %1").arg(i + 1)},
                         {QStringLiteral("clientName"), QStringLiteral("Клиент %1").arg(i + 1)},
                         {QStringLiteral("status"), QStringLiteral("В работе")},
                         {QStringLiteral("amount"), QString::number(15000 + i * 1000)}});
        screen->setOrdersForTest(rows);
    }
};

} // namespace tarvolen::test
