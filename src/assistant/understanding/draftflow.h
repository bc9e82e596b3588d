#pragma once

#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace tarvolen {

class AssistantScreenState;
class PipelineTable;

// The order drafts in the conversation: a task intent becomes a draft, the
// missing fields are asked for, the complete draft waits as a card (stored,
// so it survives a restart), and its confirmation writes the client and the
// order in one transaction, then asks for the fee and the location.

// The draft stages, the append-or-new answers, the follow-up and the task handler.
void installOrderDrafts(PipelineTable &table);

// The transaction of a creation or an append failed: nothing of it was written.
class OrderWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QCoro::Task<void> applyTaskIntent(AssistantScreenState &state, JsonNode intent, QString message);
QCoro::Task<void> reviewOrderDraft(AssistantScreenState &state, QVariantMap draft);
// «нет, не 40, а 45 тысяч» while the draft waits: its sum or date changed, then asked again.
QCoro::Task<bool> correctWaitingDraft(AssistantScreenState &state, QString message);
QCoro::Task<bool> answerMissingDraftFields(AssistantScreenState &state, QString message);

inline const QString kPendingDraftKey = QStringLiteral("assistant_pending_draft");
// "1" in a draft read on this computer, without the language model; its card says so.
inline const QString kReadLocallyKey = QStringLiteral("readLocally");
// Sets the card's draft and stores it (an empty map clears both).
void storePendingDraft(AssistantScreenState &state, const QVariantMap &draft);
// The stored draft back on the screen; a corrupt one is ignored.
void restorePendingDraft(AssistantScreenState &state);
QCoro::Task<void> confirmPendingDraft(AssistantScreenState &state);
QCoro::Task<void> cancelPendingDraft(AssistantScreenState &state);
void editPendingDraft(AssistantScreenState &state);

QCoro::Task<void> createClientAndOrder(AssistantScreenState &state, QVariantMap draft);
// The client (found, filled in or new), its dossier, the order with its
// stages, expenses, role slots and project chat: one transaction; then the
// alarms, the cards, the questions and the undo.
QCoro::Task<void> createOrderFromDraft(AssistantScreenState &state, QVariantMap draft, bool silent = false);
QCoro::Task<void> appendDraftToOrder(AssistantScreenState &state, qint64 orderId, QVariantMap draft);
QCoro::Task<bool> answerOrderFollowUp(AssistantScreenState &state, QString message);
void addFollowUpField(AssistantScreenState &state, const QString &field, qint64 orderId, const QString &title);

} // namespace tarvolen
