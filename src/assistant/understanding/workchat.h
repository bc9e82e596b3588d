#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

// The assistant inside the team's work chats: «@ассистент …» at the start
// of a message is answered in the same chat, from the order of a project
// chat, from the local quick answers, through the language model, or by a
// local summary when the model is out of reach; or it records a task.

// The order of a project chat with its expenses and positions.
struct OrderChatContext
{
    Row order;
    Rows expenses;
    Rows assignments;
};

struct ChatChecklistStep
{
    bool done = false;
    QString text;
};

// A damaged or absent stage list reads as no steps.
QList<ChatChecklistStep> orderChecklistSteps(const Row &order);
// "сегодня", "завтра", "через 3 дн.", "просрочена на 2 дн." (local calendar days).
QString relativeDayText(const QDateTime &deadline, const QDateTime &now);
QString describeSlot(const Row &assignment);
QString describeExpense(const Row &expense);
QString orderMoneyLine(const OrderChatContext &context);
QString describeOrderForChat(const OrderChatContext &context, const QDateTime &now);
QString buildOrderChatContext(const OrderChatContext &context);
// A local answer about the chat's order, or none.
std::optional<QString> answerOrderTopic(const QString &question, const OrderChatContext &context, const QDateTime &now);
// The command after the mention; none when the text does not start with one.
std::optional<QString> mentionCommand(const QString &text);
bool isTaskCommand(const QString &command);
// The last 12 text messages that are not the assistant's, one line each,
// each message cut to 1000 characters.
QString buildChatTranscript(const Rows &messages);

// None when the order is no live row.
QCoro::Task<std::optional<OrderChatContext>> loadOrderChatContext(qint64 orderId);
QCoro::Task<QString> summarizeBaseForChat();
QCoro::Task<QString> answerWorkChatQuestion(QString chatType, std::optional<qint64> orderId, QString question);
// {title, datetime, priority}, or none when the model gave no title or failed.
QCoro::Task<std::optional<QVariantMap>> extractTaskFromChat(QString command, QString transcript, QString project);
QCoro::Task<QString> recordTaskFromWorkChat(qint64 chatId, QString command);
// True when the message was for the assistant and a reply was stored.
QCoro::Task<bool> answerAssistantMention(qint64 chatId, QString text);

// Publishes the answerer through the chat service's mention hook.
void installWorkChatAssistant();

} // namespace tarvolen
