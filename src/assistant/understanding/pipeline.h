#pragma once

#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace tarvolen {

class AssistantScreenState;

// A stage that may claim the message: true ends the chain.
using PipelineStage = std::function<QCoro::Task<bool>(AssistantScreenState &state, QString message)>;
// An intent's handler; it answers in the chat itself.
using IntentHandler = std::function<QCoro::Task<void>(AssistantScreenState &state, JsonNode intent, QString message)>;

// The stages and handlers that later parts of the assistant fill. An empty
// stage passes the message on; an intent without a handler gets the
// operator's answer.
class PipelineTable
{
public:
    static PipelineTable &instance();

    PipelineStage answerMissingDraftFields;
    // «нет, не 40, а 45 тысяч» while a draft waits for its fields.
    PipelineStage correctWaitingDraft;
    // The answer to "append or a new order": the question's map is passed.
    std::function<QCoro::Task<void>(AssistantScreenState &, QVariantMap question)> createOrderFromDraft;
    std::function<QCoro::Task<void>(AssistantScreenState &, QVariantMap question)> appendDraftToOrder;
    PipelineStage answerOrderFollowUp;
    PipelineStage runNavigationCommand;
    PipelineStage splitMultiBrief;
    std::function<bool(const JsonNode &intent, const QString &message)> draftIsEmpty;
    // The note's record and its undo, from the personal section; without
    // them a note intent gets the operator's answer.
    std::function<QCoro::Task<qint64>(JsonNode intent, QString message)> createTaskWithReminder;
    std::function<QCoro::Task<void>(qint64 noteId)> trashNote;
    // Alarms of a record taken back (from the reminders).
    std::function<QCoro::Task<void>(qint64 noteId)> cancelAlarms;

    void setHandler(const QString &intent, IntentHandler handler);
    IntentHandler handler(const QString &intent) const;
    void clear();

private:
    QHash<QString, IntentHandler> m_handlers;
};

// The one way a typed, pasted or dictated text reaches the records.
QCoro::Task<void> handleAssistantMessage(AssistantScreenState &state);
// Dispatches a routed intent to its handler (the note and the operator
// answer are built in).
QCoro::Task<void> applyIntent(AssistantScreenState &state, JsonNode intent, QString message);
// Sets lastOrderId when the reply names exactly one live order.
QCoro::Task<void> linkReplyToOrder(AssistantScreenState &state, QString reply);

} // namespace tarvolen
