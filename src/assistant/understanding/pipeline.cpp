#include "pipeline.h"

#include "assistantstate.h"

namespace tarvolen {

PipelineTable &PipelineTable::instance()
{
    static PipelineTable table;
    return table;
}

void PipelineTable::setHandler(const QString &intent, IntentHandler handler) { m_handlers.insert(intent, std::move(handler)); }

IntentHandler PipelineTable::handler(const QString &intent) const { return m_handlers.value(intent); }

void PipelineTable::clear() { *this = PipelineTable(); }

QCoro::Task<void> handleAssistantMessage(AssistantScreenState &state)
{
    const QString message = state.inputText().trimmed();
    if (message.isEmpty())
        co_return;
    co_await state.appendChatMessage(QStringLiteral("user"), message);
    state.setInputFieldText(QString());
}

QCoro::Task<void> applyIntent(AssistantScreenState &state, JsonNode intent, QString message)
{
    Q_UNUSED(state);
    Q_UNUSED(intent);
    Q_UNUSED(message);
    co_return;
}

QCoro::Task<void> linkReplyToOrder(AssistantScreenState &state, QString reply)
{
    Q_UNUSED(state);
    Q_UNUSED(reply);
    co_return;
}

} // namespace tarvolen
