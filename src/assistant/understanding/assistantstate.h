#pragma once

#include "assistant/conversation/conversationstore.h"
#include "money/advisor.h"
#include "money/moneypulse.h"
#include "voice/voicecontroller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolen {

class PipelineTable;

using AsyncAction = std::function<QCoro::Task<void>()>;

// A yes/no question parked above the input until the next message or a button.
struct PendingConfirmation
{
    QString question;
    QString details;
    QString confirmLabel = QStringLiteral("Удалить");
    bool destructive = true;
    AsyncAction apply;
};

struct UndoOffer
{
    QString text;
    AsyncAction undo;
};

struct CreatedOrder
{
    qint64 id = 0;
    QString title;
};

// The entity last recorded by the assistant.
struct LastMention
{
    QString type; // "task", "client", "note", ...
    qint64 id = 0;
    QString name;
};

// One recently mentioned order or client, as the router's context lists them.
struct RecentMention
{
    QString type; // "проект" or "клиент"
    qint64 id = 0;
    QString name;
    QString date;
    QString amount;
};

// The assistant's working memory: the conversation, the input, the open
// questions of the pipeline and the strips waiting for a decision. The screen
// shows it; the pipeline and the handlers change it, one message at a time.
class AssistantScreenState : public QObject, public VoiceHost
{
    Q_OBJECT
    Q_PROPERTY(QString inputText READ inputText WRITE setInputFieldText NOTIFY inputTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool draftPending READ draftPending NOTIFY draftPendingChanged)
    // The draft card's client, formatted amount, start, deadline and prepayment.
    Q_PROPERTY(QVariantMap draftCard READ draftCard NOTIFY draftPendingChanged)
    // The details sheet's rows {label, value}.
    Q_PROPERTY(QVariantList draftSheetRows READ draftSheetRows NOTIFY draftPendingChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(bool hasConfirmation READ hasConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationQuestion READ confirmationQuestion NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationDetails READ confirmationDetails NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationLabel READ confirmationLabel NOTIFY confirmationChanged)
    Q_PROPERTY(bool confirmationDestructive READ confirmationDestructive NOTIFY confirmationChanged)
    Q_PROPERTY(bool hasUndo READ hasUndo NOTIFY undoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoChanged)
    Q_PROPERTY(bool hasCreatedOrder READ hasCreatedOrder NOTIFY createdOrderChanged)
    Q_PROPERTY(QString createdOrderTitle READ createdOrderTitle NOTIFY createdOrderChanged)
    Q_PROPERTY(bool hasPaymentPrompt READ hasPaymentPrompt NOTIFY paymentPromptChanged)
    Q_PROPERTY(QVariantMap paymentPrompt READ paymentPrompt NOTIFY paymentPromptChanged)
    Q_PROPERTY(bool wakeMode READ wakeMode NOTIFY wakeModeChanged)
    // Dictation and the wake phrase of this screen.
    Q_PROPERTY(QObject *voice READ voiceObject CONSTANT)
    Q_PROPERTY(bool pulseLoading READ pulseLoading NOTIFY homeChanged)
    Q_PROPERTY(bool hasHomePulse READ hasHomePulse NOTIFY homeChanged)
public:
    explicit AssistantScreenState(QObject *parent = nullptr);
    ~AssistantScreenState() override;

    ConversationStore &store() { return m_store; }
    const ConversationStore &store() const { return m_store; }

    // The start steps, none awaited: warm-up, welcome, load, recent entities.
    void start();
    // Operations still running check this before they touch the screen.
    bool isMounted() const { return m_mounted; }
    VoiceController &voice() { return *m_voice; }
    QObject *voiceObject() const { return m_voice.get(); }
    void setMounted(bool mounted);

    // --- what the screen calls
    // Sends what stands in the input (and waiting attachment texts).
    Q_INVOKABLE void send();
    QCoro::Task<void> handleAssistantMessage();
    // Replaces the input, caret at the end, and asks for the focus.
    Q_INVOKABLE void setInputText(const QString &text);
    void setInputFieldText(const QString &text); // as the user types it
    Q_INVOKABLE void confirmPending();
    Q_INVOKABLE void cancelPending();
    Q_INVOKABLE void runUndo();
    Q_INVOKABLE void dismissPaymentPrompt();
    // The payment strip's "Оплачен целиком" and "Записать" (client money).
    Q_INVOKABLE void markRemainderReceived();
    Q_INVOKABLE void recordPartialPayment(double amount);
    // The draft card's buttons and its tap.
    Q_INVOKABLE void confirmDraft();
    Q_INVOKABLE void cancelDraft();
    Q_INVOKABLE void editDraft();
    Q_INVOKABLE void showDraftDetails();
    // "Добавить расход" of the created-order actions.
    Q_INVOKABLE void prefillExpenseForCreatedOrder();
    // After the user said yes to clearing: deletes the rows, refreshes the home.
    QCoro::Task<void> clearConversation();
    Q_INVOKABLE void clearConversationNow();
    Q_INVOKABLE void loadPulseIntoChat();

    QString inputText() const { return m_inputText; }
    bool busy() const { return m_busy; }
    bool draftPending() const { return !m_pendingDraft.isEmpty(); }
    QVariantMap draftCard() const;
    QVariantList draftSheetRows() const;
    bool canSend() const { return !m_busy && !draftPending(); }
    bool hasConfirmation() const { return m_pendingConfirmation.has_value(); }
    QString confirmationQuestion() const;
    QString confirmationDetails() const;
    QString confirmationLabel() const;
    bool confirmationDestructive() const;
    bool hasUndo() const { return m_undoOffer.has_value(); }
    QString undoText() const { return m_undoOffer ? m_undoOffer->text : QString(); }
    bool hasCreatedOrder() const { return m_createdOrder.has_value(); }
    QString createdOrderTitle() const { return m_createdOrder ? m_createdOrder->title : QString(); }
    std::optional<CreatedOrder> createdOrder() const { return m_createdOrder; }
    bool hasPaymentPrompt() const { return !m_paymentPrompt.isEmpty(); }
    QVariantMap paymentPrompt() const { return m_paymentPrompt; }
    bool wakeMode() const { return m_wakeMode; }
    bool pulseLoading() const { return m_pulseLoading; }
    bool hasHomePulse() const { return m_homePulse.has_value(); }
    const std::optional<MoneyPulse> &homePulse() const { return m_homePulse; }
    const QList<AdvisorFinding> &homeFindings() const { return m_homeFindings; }
    // The advisor's check failed: the home must not read the empty list as "all clear".
    bool homeFindingsFailed() const { return m_homeFindingsFailed; }
    // Tests and the screen harness: a home as a load would leave it.
    void setHomeForTest(std::optional<MoneyPulse> pulse, QList<AdvisorFinding> findings, bool failed);

    // --- what the pipeline and the handlers call
    QCoro::Task<void> appendChatMessage(QString role, QString text, QString kind = QStringLiteral("text"),
                                        QString payload = {});
    // A plain assistant message.
    QCoro::Task<void> reply(const QString &text);
    void askConfirmation(QString details, QString question, AsyncAction apply, bool destructive = true,
                         QString confirmLabel = QStringLiteral("Удалить"));
    void clearConfirmation();
    std::optional<PendingConfirmation> takeConfirmation();
    void offerUndo(QString text, AsyncAction undo);
    void clearUndo();
    void setCreatedOrder(std::optional<CreatedOrder> order);
    void setPaymentPrompt(QVariantMap prompt);
    void setBusy(bool busy);
    void setWakeMode(bool on);

    // Open questions and memory of the pipeline; an empty map means none.
    QVariantMap pendingDraft() const { return m_pendingDraft; }
    void setPendingDraft(QVariantMap draft);
    QVariantMap draftAwaitingFields;
    // Older drafts still waiting for fields, newest last: a new brief set them aside.
    QList<QVariantMap> parkedDrafts;
    QVariantMap appendOrNewQuestion; // draft, clientId, clientName, existingTaskId
    QVariantMap orderFollowUp;
    QString lastBrief;
    // Photo texts waiting for the next message; whoever changes the list emits attachmentsChanged.
    QStringList pendingAttachmentTexts;
    QList<RecentMention> recentMentions;
    std::optional<LastMention> lastMention;
    qint64 lastOrderId = 0;
    QString lastClientName;

    // Stages and handlers that other parts of the assistant fill.
    PipelineTable &table();
    void setTable(PipelineTable *table); // tests; not owned

Q_SIGNALS:
    void inputTextChanged();
    void inputFocusRequested(); // put the caret at the end and take the focus
    void busyChanged();
    void draftPendingChanged();
    void draftDetailsRequested(); // the screen opens the draft's sheet
    void canSendChanged();
    void confirmationChanged();
    void undoChanged();
    void createdOrderChanged();
    void paymentPromptChanged();
    void wakeModeChanged();
    void homeChanged();
    void attachmentsChanged();
    void messageHandled(); // the end steps of one message have run
    void draftSettled();   // a confirmed draft was applied, or applying it failed

public:
    // VoiceHost
    bool voiceMounted() const override { return m_mounted; }
    bool voiceBusy() const override { return m_busy; }
    bool voiceDraftPending() const override { return draftPending(); }
    QString voiceInputText() const override { return m_inputText; }
    void voiceSetInput(const QString &text) override { setInputText(text); }
    QCoro::Task<void> voiceSend() override;
    QString voiceLastBotReply() const override { return m_store.lastBotReply(); }
    void voiceClearLastBotReply() override { m_store.clearLastBotReply(); }
    void voiceSnack(const QString &text, int durationMs, const QString &actionLabel = {},
                    std::function<void()> action = {}) override;
    void voiceUsed() override;
    void voiceWakeModeChanged(bool on) override { setWakeMode(on); }

private:
    QCoro::Task<void> loadRecentEntities();
    QCoro::Task<void> loadConversation();
    QCoro::Task<void> loadPulse();

    ConversationStore m_store;
    PipelineTable *m_table = nullptr;
    QString m_inputText;
    bool m_busy = false;
    bool m_mounted = true;
    bool m_wakeMode = false;
    bool m_pulseLoading = false;
    QVariantMap m_pendingDraft;
    std::optional<PendingConfirmation> m_pendingConfirmation;
    std::optional<UndoOffer> m_undoOffer;
    std::optional<CreatedOrder> m_createdOrder;
    QVariantMap m_paymentPrompt;
    std::optional<MoneyPulse> m_homePulse;
    QList<AdvisorFinding> m_homeFindings;
    bool m_homeFindingsFailed = false;
    std::unique_ptr<VoiceTimers> m_voiceTimers;
    std::unique_ptr<VoiceController> m_voice;
};

} // namespace tarvolen
