#include "assistantscreenmodel.h"

#include "assistanthooks.h"
#include "assistantseams.h"

#include "assistant/understanding/assistantstate.h"
#include "clients/clientstore.h"
#include "diagnostics/log/detached.h"
#include "orders/orderstore.h"

#include <QTimer>

namespace tarvolen {

namespace {
const QString kLog = QStringLiteral("chat");
// Past the screen's first frames, well before a message is typed.
constexpr int kReadAheadMs = 400;
}

AssistantSeams &AssistantSeams::instance()
{
    static AssistantSeams seams;
    return seams;
}

AssistantScreenModel::AssistantScreenModel(QObject *parent)
    : QObject(parent)
    , m_state(std::make_unique<AssistantScreenState>())
    , m_attach(std::make_unique<AttachmentInput>(*m_state))
{
    connect(m_attach.get(), &AttachmentInput::changed, this, &AssistantScreenModel::inputStateChanged);
    AssistantScreenState *s = m_state.get();
    m_messages.setStore(&s->store());
    const ConversationStore *store = &s->store();

    connect(store, &ConversationStore::loadingHistoryChanged, this, &AssistantScreenModel::loadingHistoryChanged);
    const auto emptiness = [this] {
        const bool empty = conversationEmpty();
        if (empty != m_wasEmpty) {
            m_wasEmpty = empty;
            Q_EMIT conversationEmptyChanged();
        }
    };
    connect(store, &ConversationStore::countChanged, this, emptiness);
    connect(store, &ConversationStore::conversationReset, this, emptiness);
    for (auto signal : {&AssistantScreenState::busyChanged, &AssistantScreenState::draftPendingChanged,
                        &AssistantScreenState::canSendChanged})
        connect(s, signal, this, &AssistantScreenModel::inputStateChanged);
    for (auto signal : {&AssistantScreenState::busyChanged, &AssistantScreenState::confirmationChanged,
                        &AssistantScreenState::undoChanged, &AssistantScreenState::createdOrderChanged,
                        &AssistantScreenState::paymentPromptChanged, &AssistantScreenState::draftPendingChanged})
        connect(s, signal, this, &AssistantScreenModel::stripsChanged);
    connect(s, &AssistantScreenState::inputFocusRequested, this, &AssistantScreenModel::inputFocusRequested);
    for (auto signal : {&AssistantScreenState::messageHandled, &AssistantScreenState::draftSettled})
        connect(s, signal, this, [s] { AssistantSeams::instance().checkAchievements(s); });

    AssistantHooks::instance().publish(
        this, [this] { Q_EMIT clearChatAsked(); },
        [this] { m_state->voice().wakeToggleTapped(); }, [this](const QString &text) { m_state->setInputText(text); });
    connect(&s->voice(), &VoiceController::changed, this, &AssistantScreenModel::inputStateChanged);
    s->start();
    // After the screen's first frames, not within them; gone with the screen.
    QTimer::singleShot(kReadAheadMs, this, [] { AssistantSeams::instance().readAheadAchievements(); });
}

AssistantScreenModel::~AssistantScreenModel()
{
    *m_alive = false;
    m_attach.reset(); // before the state it reads
    AssistantHooks::instance().withdraw(this);
    m_state->setMounted(false);
    m_messages.setStore(nullptr);
}

QObject *AssistantScreenModel::stateObject() const { return m_state.get(); }

bool AssistantScreenModel::loadingHistory() const { return m_state->store().loadingHistory(); }
bool AssistantScreenModel::conversationEmpty() const { return m_state->store().count() == 0; }
bool AssistantScreenModel::inputEnabled() const { return m_state->canSend(); }

QString AssistantScreenModel::inputHint() const
{
    if (m_state->draftPending())
        return QStringLiteral("Реши по черновику выше");
    if (m_attach->readingPhoto())
        return QStringLiteral("Читаю фото…");
    if (m_attach->readingFile())
        return QStringLiteral("Читаю файл…");
    if (m_state->voice().dictating())
        return QStringLiteral("Слушаю, говори…");
    if (m_state->voice().recognising())
        return QStringLiteral("Разбираю сказанное…");
    return QStringLiteral("Напишите, вставьте или продиктуйте");
}

bool AssistantScreenModel::showDraft() const { return !m_state->busy() && m_state->draftPending(); }
bool AssistantScreenModel::showConfirmation() const { return !m_state->busy() && m_state->hasConfirmation(); }
bool AssistantScreenModel::showUndo() const
{
    return !m_state->busy() && m_state->hasUndo() && !m_state->hasConfirmation();
}
bool AssistantScreenModel::showCreatedOrder() const { return !m_state->busy() && m_state->hasCreatedOrder(); }
bool AssistantScreenModel::showPaymentPrompt() const
{
    return !m_state->busy() && m_state->hasPaymentPrompt() && !m_state->draftPending();
}

bool AssistantScreenModel::keyPressed(int key, int modifiers, bool autoRepeat)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (modifiers & Qt::ShiftModifier)
        return false;
    if (autoRepeat)
        return false;
    if (m_state->canSend())
        m_state->send();
    return true;
}

void AssistantScreenModel::sendTapped()
{
    if (m_state->canSend())
        m_state->send();
}

void AssistantScreenModel::openOrder(qint64 id) { runDetached(openOrderTask(id), kLog); }
void AssistantScreenModel::openClient(qint64 id) { runDetached(openClientTask(id), kLog); }

QCoro::Task<void> AssistantScreenModel::openOrderTask(qint64 id)
{
    const auto alive = m_alive;
    const std::optional<Row> row = co_await findNoteById(id);
    if (!*alive || !row)
        co_return;
    Q_EMIT pageRequested(QStringLiteral("orderCard"), {{QStringLiteral("order"), *row}});
}

QCoro::Task<void> AssistantScreenModel::openClientTask(qint64 id)
{
    const auto alive = m_alive;
    const std::optional<Row> row = co_await getClient(id);
    if (!*alive || !row)
        co_return;
    Q_EMIT pageRequested(QStringLiteral("clientCard"), {{QStringLiteral("client"), *row}});
}

void AssistantScreenModel::openCreatedOrder()
{
    if (const auto order = m_state->createdOrder())
        openOrder(order->id);
}

void AssistantScreenModel::sendToClient() { Q_EMIT pageRequested(QStringLiteral("templates"), {}); }

void AssistantScreenModel::addExpenseToCreatedOrder() { m_state->prefillExpenseForCreatedOrder(); }

void AssistantScreenModel::mascotCheer(const QString &text) { AssistantSeams::instance().mascotCheer(text); }

void AssistantScreenModel::clearAnswered(bool yes)
{
    if (yes)
        m_state->clearConversationNow();
}

} // namespace tarvolen
