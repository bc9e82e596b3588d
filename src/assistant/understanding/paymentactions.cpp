#include "paymentactions.h"

#include "assistantstate.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "money/orderfinance.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <cmath>

namespace tarvolen {

namespace {

struct PromptFacts
{
    qint64 orderId = 0;
    QString title;
    double rest = 0;
};

PromptFacts takePrompt(AssistantScreenState &state)
{
    const QVariantMap p = state.paymentPrompt();
    PromptFacts f{p.value(QStringLiteral("taskId")).toLongLong(), p.value(QStringLiteral("title")).toString(),
                  p.value(QStringLiteral("rest")).toDouble()};
    state.setPaymentPrompt({});
    return f;
}

QCoro::Task<void> recordPayment(AssistantScreenState &state, PromptFacts prompt, QVariantMap before, double amount,
                                QString reply)
{
    QPointer<AssistantScreenState> guard(&state);
    PaymentFields fields;
    fields.kind = roundKopecks(amount) >= roundKopecks(prompt.rest) ? QStringLiteral("final") : QStringLiteral("prepay");
    fields.paidAt = Clock::instance().now();
    qint64 paymentId = 0;
    auto db = co_await DatabaseService::instance().getDatabase();
    try {
        db->transaction([&](Database &txn) { paymentId = insertPayment(txn, prompt.orderId, amount, fields); });
    } catch (...) {
        // Nothing was written: the question stays open.
        if (guard)
            guard->setPaymentPrompt(before);
        throw;
    }
    notifyDataChanged(ChangedRows{{prompt.orderId}});
    if (!guard)
        co_return;
    co_await state.reply(reply);
    if (!guard)
        co_return;
    const QString sum = formatMoney(amount);
    const QString title = prompt.title;
    const qint64 orderId = prompt.orderId;
    state.offerUndo(QStringLiteral("Платёж ") + sum + QStringLiteral(" записан"),
                    [guard, paymentId, orderId, sum, title]() -> QCoro::Task<void> {
                        auto db = co_await DatabaseService::instance().getDatabase();
                        db->transaction([&](Database &txn) { deletePayment(txn, paymentId); });
                        notifyDataChanged(ChangedRows{{orderId}});
                        if (!guard)
                            co_return;
                        const QString undone = QStringLiteral("Убрал платёж ") + sum + QStringLiteral(" по «") + title
                                             + QStringLiteral("».");
                        co_await guard->reply(undone);
                    });
}

} // namespace

QCoro::Task<void> recordOrderPaymentFromChat(AssistantScreenState &state, double amount)
{
    if (!state.hasPaymentPrompt() || !std::isfinite(amount) || !(amount > 0))
        co_return;
    const QVariantMap before = state.paymentPrompt();
    const PromptFacts prompt = takePrompt(state);
    const double left = roundKopecks(prompt.rest - amount);
    const QString tail = left > 0 ? QString(QStringLiteral("Остаётся ") + formatMoney(left) + u'.')
                                  : QStringLiteral("Заказ оплачен целиком.");
    const QString text = QStringLiteral("💰 Записал ") + formatMoney(amount) + QStringLiteral(" по «") + prompt.title
                       + QStringLiteral("». ") + tail;
    co_await recordPayment(state, prompt, before, amount, text);
}

QCoro::Task<void> markRemainderReceivedFromChat(AssistantScreenState &state)
{
    if (!state.hasPaymentPrompt())
        co_return;
    const QVariantMap before = state.paymentPrompt();
    const PromptFacts prompt = takePrompt(state);
    if (!(roundKopecks(prompt.rest) > 0))
        co_return;
    const QString text = QStringLiteral("💰 Отметил: остаток ") + formatMoney(prompt.rest) + QStringLiteral(" по «")
                       + prompt.title + QStringLiteral("» получен. Заказ оплачен целиком.");
    co_await recordPayment(state, prompt, before, prompt.rest, text);
}

} // namespace tarvolen
