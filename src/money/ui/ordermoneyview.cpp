#include "moneyviews.h"
#include "moneyviewparts.h"

#include "money/businessadvice.h"
#include "money/expenses.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "platform/isotime.h"
#include "tax/taxregime.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tarvolen {

using namespace viewparts;

// ---------------------------------------------------------------- order money block

QVariantMap orderMoneyBlockView(const Row &order, const Rows &expenses, double P)
{
    const OrderMoneySplit f = splitOrderMoney(order, expenses);
    QVariantList rows;
    auto row = [&](const QString &label, const QString &value, const QString &colour, bool dimmed = false) {
        rows << QVariantMap{{"label", label}, {"value", value}, {"tone", colour}, {"dimmed", dimmed}};
    };
    if (f.transit) {
        row(QStringLiteral("Бюджет клиента"), formatMoney(f.budget), tone::primary);
        row(QStringLiteral("Наш гонорар"), formatMoney(f.fee), tone::primary);
        row(QStringLiteral("Бюджет под расходы"), formatMoney(f.expenseBudget), tone::primary, true);
        if (f.own + f.clientPaid > 0)
            row(QStringLiteral("Расходы проекта"), formatMoney(-(f.own + f.clientPaid)), tone::red);
        if (f.clientPaid > 0 && f.own > 0)
            row(QStringLiteral("из них оплачено клиентом"), formatMoney(f.clientPaid), tone::primary, true);
        row(QStringLiteral("Свободно в бюджете"), formatMoney(f.freeLeft), f.freeLeft > 0 ? tone::violet : tone::faded);
        if (f.overspend > 0)
            row(QStringLiteral("Перерасход сверх бюджета"), formatMoney(-f.overspend), tone::red);
    } else {
        if (f.hasFee)
            row(QStringLiteral("Бюджет клиента"), formatMoney(f.budget), tone::primary, true);
        else
            row(QStringLiteral("Сумма заказа"), formatMoney(f.budget), tone::primary);
        if (f.hasFee)
            row(QStringLiteral("Наш гонорар"), formatMoney(f.fee), tone::primary);
        row(f.clientPaid > 0 ? QStringLiteral("Наши расходы") : QStringLiteral("Расходы"), formatMoney(-f.own),
            f.own > 0 ? tone::red : tone::faded);
        if (f.clientPaid > 0)
            row(QStringLiteral("Оплачивает клиент"), formatMoney(f.clientPaid), tone::primary, true);
    }
    QVariantMap v;
    v["rows"] = rows;
    v["caption"] = f.transit ? (f.overspend > 0 ? QStringLiteral("Потрачено больше бюджета — разница легла на гонорар")
                                : f.freeLeft > 0 ? QStringLiteral("Свободно в бюджете — можно перераспределить")
                                                 : QStringLiteral("Бюджет израсходован ровно, гонорар цел"))
                             : QString();
    v["resultLabel"] = f.overspend <= 0 ? QStringLiteral("Ваш доход") : f.net > 0 ? QStringLiteral("Чистыми")
        : f.net == 0 ? QStringLiteral("В ноль") : QStringLiteral("Убыток");
    v["resultText"] = formatMoney(f.net);
    v["resultColour"] = f.overspend <= 0 ? QStringLiteral("#6E59F0") : f.net > 0 ? QStringLiteral("#23C98C")
        : f.net == 0 ? QStringLiteral("#8E8CA8") : QStringLiteral("#FF5A6A");
    v["afterTax"] = P > 0 ? QStringLiteral("После налога ") + formatAmountPlain(P) + QStringLiteral("%: ") + formatMoney(f.net - f.income * P / 100)
                          : QString();
    v["closing"] = f.transit ? QStringLiteral("Гонорар защищён: расходы идут из бюджета клиента, не из него")
        : f.hasFee ? QStringLiteral("Доход считается по нашему гонорару, не по бюджету клиента") : QString();
    QVariantList ex;
    for (const Row &e : expenses) {
        const bool client = isClientPayer(e.value("payer"));
        const QString title = str(e, "title");
        const double a = parseAmount(e.value("amount"));
        ex << QVariantMap{{"id", e.value("id")},
                          {"title", title.isEmpty() ? str(e, "category") : title},
                          {"category", title.isEmpty() ? QString() : str(e, "category")},
                          {"amountText", formatMoney(client ? a : -a)},
                          {"clientPaid", client},
                          {"rawTitle", title},
                          {"rawCategory", str(e, "category")},
                          {"amountPlain", formatAmountPlain(a)}};
    }
    v["expenses"] = ex;
    v["transit"] = f.transit;
    return v;
}

} // namespace tarvolen
