#include "assistantstate.h"

#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "pipeline.h"

namespace tarvolen {

AssistantScreenState::AssistantScreenState(QObject *parent)
    : QObject(parent)
{
    connect(this, &AssistantScreenState::busyChanged, this, &AssistantScreenState::canSendChanged);
    connect(this, &AssistantScreenState::draftPendingChanged, this, &AssistantScreenState::canSendChanged);
}

AssistantScreenState::~AssistantScreenState() { m_mounted = false; }

PipelineTable &AssistantScreenState::table() { return m_table ? *m_table : PipelineTable::instance(); }
void AssistantScreenState::setTable(PipelineTable *table) { m_table = table; }

void AssistantScreenState::setMounted(bool mounted)
{
    m_mounted = mounted;
    m_store.setMounted(mounted);
}

void AssistantScreenState::start()
{
    runDetached(loadConversation(), QStringLiteral("chat"));
}

QCoro::Task<void> AssistantScreenState::loadConversation()
{
    co_await m_store.loadConversation();
}

QCoro::Task<void> AssistantScreenState::loadRecentEntities() { co_return; }

void AssistantScreenState::send()
{
    if (!canSend())
        return;
    runDetached(handleAssistantMessage(), QStringLiteral("chat"));
}

QCoro::Task<void> AssistantScreenState::handleAssistantMessage()
{
    co_await tarvolen::handleAssistantMessage(*this);
}

void AssistantScreenState::setInputText(const QString &text)
{
    setInputFieldText(text);
    Q_EMIT inputFocusRequested();
}

void AssistantScreenState::setInputFieldText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    Q_EMIT inputTextChanged();
}

void AssistantScreenState::confirmPending()
{
    auto pending = takeConfirmation();
    if (!pending || !pending->apply)
        return;
    AsyncAction apply = pending->apply;
    runDetached([apply]() -> QCoro::Task<void> {
        co_await apply();
        notifyDataChanged();
    }, QStringLiteral("chat"));
}

void AssistantScreenState::cancelPending()
{
    if (!takeConfirmation())
        return;
    runDetached(reply(QStringLiteral("Отменил, ничего не тронул.")), QStringLiteral("chat"));
}

void AssistantScreenState::runUndo()
{
    if (!m_undoOffer)
        return;
    AsyncAction undo = m_undoOffer->undo;
    clearUndo();
    if (!undo)
        return;
    runDetached([undo]() -> QCoro::Task<void> {
        co_await undo();
        notifyDataChanged();
    }, QStringLiteral("chat"));
}

void AssistantScreenState::dismissPaymentPrompt() { setPaymentPrompt({}); }

void AssistantScreenState::prefillExpenseForCreatedOrder()
{
    if (m_createdOrder)
        setInputText(QStringLiteral("по заказу ") + m_createdOrder->title + QStringLiteral(" расход "));
}

QCoro::Task<void> AssistantScreenState::clearConversation()
{
    co_await m_store.clearConversation();
    loadPulseIntoChat();
}

void AssistantScreenState::clearConversationNow() { runDetached(clearConversation(), QStringLiteral("chat")); }

void AssistantScreenState::loadPulseIntoChat() { runDetached(loadPulse(), QStringLiteral("chat")); }

QCoro::Task<void> AssistantScreenState::loadPulse() { co_return; }

QString AssistantScreenState::confirmationQuestion() const
{
    return m_pendingConfirmation ? m_pendingConfirmation->question : QString();
}
QString AssistantScreenState::confirmationDetails() const
{
    return m_pendingConfirmation ? m_pendingConfirmation->details : QString();
}
QString AssistantScreenState::confirmationLabel() const
{
    return m_pendingConfirmation ? m_pendingConfirmation->confirmLabel : QString();
}
bool AssistantScreenState::confirmationDestructive() const
{
    return m_pendingConfirmation && m_pendingConfirmation->destructive;
}

QCoro::Task<void> AssistantScreenState::appendChatMessage(QString role, QString text, QString kind, QString payload)
{
    co_await m_store.appendChatMessage(std::move(role), std::move(text), std::move(kind), std::move(payload));
}

void AssistantScreenState::askConfirmation(QString details, QString question, AsyncAction apply, bool destructive,
                                           QString confirmLabel)
{
    m_pendingConfirmation = PendingConfirmation{std::move(question), std::move(details), std::move(confirmLabel),
                                                destructive, std::move(apply)};
    Q_EMIT confirmationChanged();
}

void AssistantScreenState::clearConfirmation()
{
    if (!m_pendingConfirmation)
        return;
    m_pendingConfirmation.reset();
    Q_EMIT confirmationChanged();
}

std::optional<PendingConfirmation> AssistantScreenState::takeConfirmation()
{
    std::optional<PendingConfirmation> out = std::move(m_pendingConfirmation);
    m_pendingConfirmation.reset();
    if (out)
        Q_EMIT confirmationChanged();
    return out;
}

void AssistantScreenState::offerUndo(QString text, AsyncAction undo)
{
    if (!m_mounted)
        return;
    m_undoOffer = UndoOffer{std::move(text), std::move(undo)};
    Q_EMIT undoChanged();
}

void AssistantScreenState::clearUndo()
{
    if (!m_undoOffer)
        return;
    m_undoOffer.reset();
    Q_EMIT undoChanged();
}

void AssistantScreenState::setCreatedOrder(std::optional<CreatedOrder> order)
{
    if (!order && !m_createdOrder)
        return;
    m_createdOrder = std::move(order);
    Q_EMIT createdOrderChanged();
}

void AssistantScreenState::setPaymentPrompt(QVariantMap prompt)
{
    if (prompt == m_paymentPrompt)
        return;
    m_paymentPrompt = std::move(prompt);
    Q_EMIT paymentPromptChanged();
}

void AssistantScreenState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void AssistantScreenState::setWakeMode(bool on)
{
    if (m_wakeMode == on)
        return;
    m_wakeMode = on;
    Q_EMIT wakeModeChanged();
}

void AssistantScreenState::setPendingDraft(QVariantMap draft)
{
    if (draft == m_pendingDraft)
        return;
    m_pendingDraft = std::move(draft);
    Q_EMIT draftPendingChanged();
}

} // namespace tarvolen
