#include "orderfigures.h"

#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/ui/rowlistmodel.h"
#include "platform/clock.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/palette.h"

#include <cmath>

namespace tarvolen {

const Rows &paymentsOf(const PaymentsByOrder &payments, const Row &order)
{
    static const Rows none;
    const qint64 id = rowId(order);
    if (!id)
        return none;
    auto it = payments.constFind(id);
    return it == payments.constEnd() ? none : *it;
}

QString orderTitleOrPlaceholder(const Row &order)
{
    const QString t = order.value(QStringLiteral("title")).toString();
    return t.trimmed().isEmpty() ? QStringLiteral("Без названия") : t;
}

OrderBoardFigures boardFigures(const Row &order, const Rows &payments, const QDateTime &nowOrNone)
{
    OrderBoardFigures f;
    const QDateTime now = nowOrNone.isValid() ? nowOrNone : Clock::instance().now();
    const QVariant status = order.value(QStringLiteral("status"));
    const bool done = isCompletedStatus(status);
    f.income = computeOrderIncome(order);
    f.withoutFee = isOrderWithoutFee(order);
    f.received = computeReceivedIncome(done, payments, getClientBudget(order), f.income, now);
    if (f.income > 0) {
        const double ratio = f.received / f.income;
        f.progress = std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 0.0;
        if (f.received <= 0)
            f.progressText = QStringLiteral("оплаты пока нет");
        else if (f.received >= f.income - 0.5) {
            f.progressText = QStringLiteral("оплачен целиком");
            f.paidInFull = true;
        } else
            f.progressText = QStringLiteral("получено ") + formatMoney(f.received) + QStringLiteral(" из ")
                           + formatMoney(f.income);
    }
    if (!done) {
        const auto due = orderDeadline(order);
        f.overdue = due && due->date() < now.date();
        if (auto chip = dueChipFor(due, 21, now)) {
            f.dueText = chip->text;
            f.dueColour = chip->colour;
        }
    }
    return f;
}

QVariantMap boardCardView(const Row &order, const Rows &payments)
{
    return boardCardView(order, boardFigures(order, payments));
}

QVariantMap boardCardView(const Row &order, const OrderBoardFigures &f)
{
    return {
        {QStringLiteral("title"), orderTitleOrPlaceholder(order)},
        {QStringLiteral("clientName"), order.value(QStringLiteral("clientName")).toString()},
        {QStringLiteral("income"), f.income},
        {QStringLiteral("incomeText"), f.income > 0 ? formatMoney(f.income) : QString()},
        {QStringLiteral("withoutFee"), f.withoutFee},
        {QStringLiteral("hasProgress"), f.income > 0},
        {QStringLiteral("progress"), f.progress},
        {QStringLiteral("progressText"), f.progressText},
        {QStringLiteral("paidInFull"), f.paidInFull},
        {QStringLiteral("dueText"), f.dueText},
        {QStringLiteral("dueColour"), f.dueColour},
        {QStringLiteral("canonical"), canonicalStatus(order.value(QStringLiteral("status")))},
    };
}

QColor boardStatusColour(const QString &canonical)
{
    if (canonical == status::kProgress)
        return warningColor;
    if (canonical == status::kReview)
        return dangerColor;
    if (canonical == status::kDone)
        return successColor;
    return mutedColor;
}

} // namespace tarvolen
