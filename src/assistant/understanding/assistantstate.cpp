#include "assistantstate.h"

#include "assistant/conversation/aiproxy.h"
#include "clients/clientstore.h"
#include "data/datachange.h"
#include "data/wipeservice.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "orders/financeright.h"
#include "orders/orderstore.h"
#include "paymentactions.h"
#include "draftflow.h"
#include "orderdraft.h"
#include "pipeline.h"
#include "ui/format/moneyformat.h"
#include "platform/prefs.h"
#include "diagnostics/telemetry.h"
#include "ui/overlayhost.h"
#include "voice/platformspeech.h"
#include "voice/speechmodel.h"
#include "voice/voiceoverlay.h"
#include "voice/voicetimers.h"

namespace tarvolen {

AssistantScreenState::AssistantScreenState(QObject *parent)
    : QObject(parent)
{
    connect(this, &AssistantScreenState::busyChanged, this, &AssistantScreenState::canSendChanged);
    connect(this, &AssistantScreenState::draftPendingChanged, this, &AssistantScreenState::canSendChanged);
    m_voiceTimers = std::make_unique<QtVoiceTimers>();
    VoiceController::Deps deps;
    deps.model = &SpeechModelManager::instance();
    deps.speech = &desktopSpeech();
    deps.timers = m_voiceTimers.get();
    deps.overlay = &VoiceOverlayController::instance();
    m_voice = std::make_unique<VoiceController>(*this, deps);
    // Every message's end re-arms the wake phrase in wake mode.
    connect(this, &AssistantScreenState::messageHandled, m_voice.get(), &VoiceController::messageHandled);
}

// The chat appender stays: a newer state may own it, and a dead one's
// falls back to writing the row.
AssistantScreenState::~AssistantScreenState()
{
    m_mounted = false;
    m_voice->dispose();
}

PipelineTable &AssistantScreenState::table() { return m_table ? *m_table : PipelineTable::instance(); }
void AssistantScreenState::setTable(PipelineTable *table) { m_table = table; }

void AssistantScreenState::setMounted(bool mounted)
{
    m_mounted = mounted;
    m_store.setMounted(mounted);
    if (!mounted)
        m_voice->dispose();
}

void AssistantScreenState::start()
{
    runDetached(AiProxyClient::instance().warmUpAiProxy(), QStringLiteral("ai"));
    // The welcome waits for the load (see loadConversation), so the first
    // start shows it in the list it replaces.
    QPointer<AssistantScreenState> guard(this);
    setChatAppender([guard](const QString &role, const QString &text) -> QCoro::Task<void> {
        if (guard) {
            co_await guard->appendChatMessage(role, text);
            co_return;
        }
        co_await insertChatMessage(role, text);
    });
    runDetached(loadConversation(), QStringLiteral("chat"));
    runDetached(loadRecentEntities(), QStringLiteral("chat"));
}

QCoro::Task<void> AssistantScreenState::loadConversation()
{
    QPointer<AssistantScreenState> guard(this);
    co_await m_store.loadConversation();
    if (!guard)
        co_return;
    if (m_store.count() == 0)
        loadPulseIntoChat();
    restorePendingDraft(*this);
    co_await runStartupHygiene();
    if (!guard)
        co_return;
    co_await m_store.postWelcomeOnce();
    if (!guard)
        co_return;
    if (Prefs::instance().boolean(QStringLiteral("wake_mode")) && m_mounted)
        co_await m_voice->resumeWakeMode();
}

QCoro::Task<void> AssistantScreenState::loadRecentEntities()
{
    QPointer<AssistantScreenState> guard(this);
    const Rows orders = co_await listOrders();
    const Rows clients = co_await listClients();
    if (!guard || !m_mounted)
        co_return;
    const auto text = [](const Row &r, const char *key) {
        const QVariant v = r.value(QString::fromLatin1(key));
        return v.isNull() ? QString() : v.toString();
    };
    QList<RecentMention> list;
    for (int i = 0; i < orders.size() && i < 6; ++i) {
        const Row &o = orders.at(i);
        const QString name = (o.value(QStringLiteral("title")).isNull() ? text(o, "clientName") : text(o, "title")).trimmed();
        if (name.isEmpty())
            continue;
        list.append({QStringLiteral("проект"), o.value(QStringLiteral("id")).toLongLong(), name, text(o, "datetime"),
                     text(o, "amount")});
    }
    for (int i = 0; i < clients.size() && i < 6; ++i) {
        const Row &c = clients.at(i);
        const QString name = text(c, "name").trimmed();
        if (name.isEmpty())
            continue;
        list.append({QStringLiteral("клиент"), c.value(QStringLiteral("id")).toLongLong(), name, QString(), QString()});
    }
    recentMentions = list.mid(0, 10);
}

void AssistantScreenState::send()
{
    if (!canSend())
        return;
    runDetached(handleAssistantMessage(), QStringLiteral("chat"));
}

QCoro::Task<void> AssistantScreenState::handleAssistantMessage() { return tarvolen::handleAssistantMessage(*this); }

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

namespace {

const QString kJournalHint = QStringLiteral(" — детали в журнале отладки (Профиль → О приложении → Диагностика).");

// A card's button runs as a message does: the input waits for it, and a
// failure is told in the chat, not only in the log. True when it went through.
QCoro::Task<bool> runCardAction(QPointer<AssistantScreenState> guard, AsyncAction action, QString failedText)
{
    guard->setBusy(true);
    bool failed = false;
    try {
        co_await action();
    } catch (const std::exception &e) {
        failed = true;
        const QString refused = financeRefusalText(e);
        if (!refused.isEmpty())
            failedText = refused;
        else
            logError(QStringLiteral("chat"), QStringLiteral("действие карточки не выполнено"), ErrorInfo::fromException(e));
    }
    if (failed && guard) {
        try {
            co_await guard->reply(failedText);
        } catch (const std::exception &e) {
            logError(QStringLiteral("chat"), QStringLiteral("ответ об ошибке не записан"), ErrorInfo::fromException(e));
        }
    }
    if (guard && guard->isMounted())
        guard->setBusy(false);
    notifyDataChanged();
    co_return !failed;
}

QString withoutQuestionMark(const QString &question)
{
    QString t = question.trimmed();
    while (t.endsWith(QLatin1Char('?')))
        t.chop(1);
    return t;
}

} // namespace

void AssistantScreenState::confirmPending()
{
    // While a message or another card runs, the question stays for later.
    if (m_busy)
        return;
    auto pending = takeConfirmation();
    if (!pending || !pending->apply)
        return;
    const QString failed = QStringLiteral("Не получилось: «") + withoutQuestionMark(pending->question) + QStringLiteral("»") + kJournalHint;
    QPointer<AssistantScreenState> guard(this);
    AsyncAction apply = pending->apply;
    runDetached([guard, apply, failed]() -> QCoro::Task<void> {
        QCoro::Task<bool> running = runCardAction(guard, apply, failed);
        co_await std::move(running);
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
    if (!m_undoOffer || m_busy)
        return;
    const UndoOffer offer = *m_undoOffer;
    clearUndo();
    if (!offer.undo)
        return;
    const QString failed = QStringLiteral("Не получилось отменить «") + offer.text + QStringLiteral("»") + kJournalHint;
    QPointer<AssistantScreenState> guard(this);
    runDetached([guard, offer, failed]() -> QCoro::Task<void> {
        QCoro::Task<bool> running = runCardAction(guard, offer.undo, failed);
        const bool done = co_await std::move(running);
        // Not undone: the strip comes back for another try, unless a newer offer took its place.
        if (!done && guard && !guard->hasUndo())
            guard->offerUndo(offer.text, offer.undo);
    }, QStringLiteral("chat"));
}

void AssistantScreenState::confirmDraft() { runDetached(confirmPendingDraft(*this), QStringLiteral("chat")); }
// A draft being written is neither cancelled nor edited under the write.
void AssistantScreenState::cancelDraft()
{
    if (!m_busy)
        runDetached(cancelPendingDraft(*this), QStringLiteral("chat"));
}
void AssistantScreenState::editDraft()
{
    if (!m_busy)
        editPendingDraft(*this);
}

void AssistantScreenState::showDraftDetails()
{
    if (draftPending())
        Q_EMIT draftDetailsRequested();
}

QVariantMap AssistantScreenState::draftCard() const
{
    const auto text = [this](const char *key) { return m_pendingDraft.value(QString::fromLatin1(key)).toString().trimmed(); };
    const double amount = parseAmount(text("amount"));
    return {{QStringLiteral("client"), text("fio")},
            {QStringLiteral("amount"), formatMoney(amount)},
            {QStringLiteral("start"), text("datetime")},
            {QStringLiteral("deadline"), text("deadline")},
            {QStringLiteral("prepay"), draftPrepayText(m_pendingDraft)},
            {QStringLiteral("note"), text("readLocally") == QLatin1String("1")
                                         ? QStringLiteral("Прочитал без языковой модели — проверьте поля.")
                                         : QString()}};
}

QVariantList AssistantScreenState::draftSheetRows() const
{
    QVariantList rows;
    for (const QVariantMap &r : tarvolen::draftSheetRows(m_pendingDraft))
        rows.append(r);
    return rows;
}

void AssistantScreenState::dismissPaymentPrompt() { setPaymentPrompt({}); }

void AssistantScreenState::markRemainderReceived()
{
    runDetached(markRemainderReceivedFromChat(*this), QStringLiteral("chat"));
}

void AssistantScreenState::recordPartialPayment(double amount)
{
    runDetached(recordOrderPaymentFromChat(*this, amount), QStringLiteral("chat"));
}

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

QCoro::Task<void> AssistantScreenState::loadPulse()
{
    if (m_pulseLoading)
        co_return;
    m_pulseLoading = true;
    Q_EMIT homeChanged();
    QPointer<AssistantScreenState> guard(this);
    std::optional<MoneyPulse> pulse;
    AdvisorResult findings;
    try {
        pulse = co_await currentMoneyPulse();
        // The current state's findings, kept for every reader: a screen made
        // again with nothing changed does not sum every order again.
        findings = co_await loadAdvisorFindings();
    } catch (const std::exception &) {
        pulse.reset(); // the home then greets without figures
    }
    if (!guard)
        co_return;
    m_pulseLoading = false;
    if (pulse && m_mounted) {
        m_homePulse = pulse;
        m_homeFindings = findings.findings;
        m_homeFindingsFailed = findings.failed;
    }
    Q_EMIT homeChanged();
}

void AssistantScreenState::setHomeForTest(std::optional<MoneyPulse> pulse, QList<AdvisorFinding> findings, bool failed)
{
    m_homePulse = std::move(pulse);
    m_homeFindings = std::move(findings);
    m_homeFindingsFailed = failed;
    Q_EMIT homeChanged();
}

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

QCoro::Task<void> AssistantScreenState::reply(const QString &text)
{
    return m_store.appendChatMessage(QStringLiteral("bot"), text);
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

QCoro::Task<void> AssistantScreenState::voiceSend() { return handleAssistantMessage(); }

void AssistantScreenState::voiceSnack(const QString &text, int durationMs, const QString &actionLabel,
                                      std::function<void()> action)
{
    OverlayHost::Snack s;
    s.text = text;
    s.durationMs = durationMs;
    s.actionLabel = actionLabel;
    s.action = std::move(action);
    OverlayHost::instance().showSnack(std::move(s));
}

void AssistantScreenState::voiceUsed() { runDetached(TelemetryService::instance().trackEvent(QStringLiteral("voice_used")), QStringLiteral("voice")); }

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
