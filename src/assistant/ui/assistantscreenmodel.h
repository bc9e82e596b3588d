#pragma once

#include "attachinput.h"
#include "chatmessagemodel.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

class AssistantScreenState;

// The assistant screen's view-model: it owns the assistant's working memory
// for as long as the screen lives, publishes the screen's hooks, and turns
// taps on cards and strips into the state's actions and page requests.
class AssistantScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *state READ stateObject CONSTANT)
    Q_PROPERTY(ChatMessageModel *messages READ messages CONSTANT)
    // Photos and files into the input: the attach button, its sheet, the chips.
    Q_PROPERTY(AttachmentInput *attach READ attach CONSTANT)
    Q_PROPERTY(bool loadingHistory READ loadingHistory NOTIFY loadingHistoryChanged)
    // The same, under the name every screen's view-model says it waits for its data.
    Q_PROPERTY(bool loading READ loadingHistory NOTIFY loadingHistoryChanged)
    Q_PROPERTY(bool conversationEmpty READ conversationEmpty NOTIFY conversationEmptyChanged)
    Q_PROPERTY(bool inputEnabled READ inputEnabled NOTIFY inputStateChanged)
    Q_PROPERTY(QString inputHint READ inputHint NOTIFY inputStateChanged)
    // Which strips show, in the screen's order; each only while not busy.
    Q_PROPERTY(bool showDraft READ showDraft NOTIFY stripsChanged)
    Q_PROPERTY(bool showConfirmation READ showConfirmation NOTIFY stripsChanged)
    Q_PROPERTY(bool showUndo READ showUndo NOTIFY stripsChanged)
    Q_PROPERTY(bool showCreatedOrder READ showCreatedOrder NOTIFY stripsChanged)
    Q_PROPERTY(bool showPaymentPrompt READ showPaymentPrompt NOTIFY stripsChanged)
public:
    explicit AssistantScreenModel(QObject *parent = nullptr);
    ~AssistantScreenModel() override;

    AssistantScreenState &state() { return *m_state; }
    QObject *stateObject() const;
    ChatMessageModel *messages() { return &m_messages; }
    AttachmentInput *attach() { return m_attach.get(); }

    bool loadingHistory() const;
    bool conversationEmpty() const;
    bool inputEnabled() const;
    QString inputHint() const;
    bool showDraft() const;
    bool showConfirmation() const;
    bool showUndo() const;
    bool showCreatedOrder() const;
    bool showPaymentPrompt() const;

    // The field's key press: true when the field must not take it. Enter
    // without Shift is never a line break; it sends when sending is allowed.
    // A held key's repeats and every other key stay with the field.
    Q_INVOKABLE bool keyPressed(int key, int modifiers, bool autoRepeat);
    // The send button: does nothing while busy or a draft waits.
    Q_INVOKABLE void sendTapped();

    // Card taps: the record opens as a page when it still exists.
    Q_INVOKABLE void openOrder(qint64 id);
    Q_INVOKABLE void openClient(qint64 id);
    // The created-order actions.
    Q_INVOKABLE void openCreatedOrder();
    Q_INVOKABLE void sendToClient();
    Q_INVOKABLE void addExpenseToCreatedOrder();

    // The mascot's cheer (a seam until the mascot comes).
    Q_INVOKABLE void mascotCheer(const QString &text);

    // The clear-history dialog's answer.
    Q_INVOKABLE void clearAnswered(bool yes);

Q_SIGNALS:
    void loadingHistoryChanged();
    void conversationEmptyChanged();
    void inputStateChanged();
    void stripsChanged();
    // The screen opens a page through the shell's registry.
    void pageRequested(const QString &key, const QVariantMap &properties);
    // The clear-history hook asks; the screen shows the dialog.
    void clearChatAsked();
    // The input's text was replaced: caret to the end, focus to the field.
    void inputFocusRequested();

private:
    QCoro::Task<void> openOrderTask(qint64 id);
    QCoro::Task<void> openClientTask(qint64 id);

    std::unique_ptr<AssistantScreenState> m_state;
    ChatMessageModel m_messages;
    std::unique_ptr<AttachmentInput> m_attach;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_wasEmpty = true;
};

} // namespace tarvolen
