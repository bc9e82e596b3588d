#include "feedbackformstate.h"

#include "diagnostics/log/detached.h"
#include "support/feedback.h"
#include "ui/overlayhost.h"

#include <QPointer>

namespace tarvolen {

FeedbackFormState::FeedbackFormState(QObject *parent)
    : QObject(parent)
{
}

void FeedbackFormState::send(const QString &text, bool wideWindow)
{
    runDetached(sendFeedback(text, wideWindow), QStringLiteral("update"));
}

QCoro::Task<void> FeedbackFormState::sendFeedback(QString text, bool wideWindow)
{
    if (m_sending)
        co_return;
    QPointer<FeedbackFormState> self(this);
    m_sending = true;
    m_error.clear();
    Q_EMIT changed();
    const std::optional<QString> error = co_await submitFeedback(text);
    if (!self)
        co_return;
    if (!error) {
        Q_EMIT sent();
        if (wideWindow) {
            OverlayHost::instance().showToast(QStringLiteral("Отправлено. Спасибо!"));
        } else {
            OverlayHost::Snack s;
            s.text = QStringLiteral("Отправлено. Спасибо!");
            OverlayHost::instance().showSnack(std::move(s));
        }
        co_return;
    }
    m_sending = false;
    m_error = *error;
    Q_EMIT changed();
}

} // namespace tarvolen
