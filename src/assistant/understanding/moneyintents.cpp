#include "moneyintents.h"

#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "intentfields.h"
#include "money/expenses.h"
#include "money/orderfinance.h"
#include "ordercreation.h"
#include "orderrefs.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "team/teamrows.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <cmath>

namespace tarvolen {

namespace {

const QString kMoneyExpenses = QStringLiteral("expenses");

QString moneyRowText(const Row &row, const char *key) { return row.value(QString::fromLatin1(key)).toString(); }

QString moneyOrderTitle(const Row &order)
{
    const QString t = moneyRowText(order, "title");
    return t.isEmpty() ? QStringLiteral("Без названия") : t;
}

// A read amount that may be stored: finite and above 0.
double storableAmount(const QString &text)
{
    const double v = parseAmount(text);
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

bool isDoneOrder(const Row &order)
{
    const QString s = moneyRowText(order, "status").toLower();
    return s.contains(QStringLiteral("заверш")) || s.contains(QStringLiteral("выполн")) || s.contains(QStringLiteral("готов"));
}

QString expenseLabel(const Row &e)
{
    return moneyRowText(e, "title") + u' ' + formatMoney(parseAmount(moneyRowText(e, "amount")));
}

} // namespace

double applyPaymentThousands(double amount, double budget, double income)
{
    const double whole = std::max(budget, income);
    if (amount > 0 && amount < 1000 && whole > 0 && 1000 * amount <= 1.5 * whole)
        return 1000 * amount;
    return amount;
}

QString taxTitlePercent(double percent)
{
    QString t = QString::number(percent, 'g', 15);
    if (!t.contains(u'.') && !t.contains(u'e'))
        t += QStringLiteral(".0");
    return t;
}

QString inferPaymentKind(const QString &given, double amount, double remaining, double fullPrice, bool hasPayments,
                         double paidSum)
{
    static const QStringList kinds{QStringLiteral("prepay"), QStringLiteral("final"), QStringLiteral("milestone"),
                                   QStringLiteral("payment")};
    const QString k = given.trimmed();
    if (kinds.contains(k))
        return k;
    if (amount >= remaining - 0.005 && hasPayments)
        return QStringLiteral("final");
    if (paidSum > 0 || amount >= fullPrice - 0.005)
        return QStringLiteral("payment");
    return QStringLiteral("prepay");
}

QString paymentKindLabel(const QString &kind)
{
    if (kind == QLatin1String("prepay"))
        return QStringLiteral("предоплата");
    if (kind == QLatin1String("final"))
        return QStringLiteral("остаток");
    return QStringLiteral("платёж");
}

QCoro::Task<void> applyExpenseIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    QList<ExpenseItem> items = parseExpenseItems(field(intent, QStringLiteral("items")));
    if (items.isEmpty()) {
        const QString amount = fieldText(intent, QStringLiteral("amount"));
        if (!amount.isEmpty() && storableAmount(amount) > 0) {
            ExpenseItem one;
            one.category = fieldText(intent, QStringLiteral("category"));
            if (one.category.isEmpty())
                one.category = QStringLiteral("Прочее");
            one.title = fieldText(intent, QStringLiteral("title"));
            one.amount = amount;
            items << one;
        }
    }
    // Items whose sums are not finite never reach the table.
    QList<ExpenseItem> usable;
    for (const ExpenseItem &i : std::as_const(items))
        if (storableAmount(i.amount) > 0)
            usable << i;
    items = usable;
    double percent = parseAmount(fieldText(intent, QStringLiteral("taxPercent")));
    if (!std::isfinite(percent))
        percent = 0;
    const QStringList roles = parseTextList(field(intent, QStringLiteral("salaryRoles")));
    if (items.isEmpty() && !(percent > 0) && roles.isEmpty()) {
        const QString unclear = QStringLiteral("Не понял сумму расхода. Уточни цифрами.");
        co_await state.reply(unclear);
        co_return;
    }
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const bool business = fieldText(intent, QStringLiteral("business")).toLower() == QLatin1String("true");
    const QString created = isoNow();

    if (business && ref.isEmpty() && !items.isEmpty()) {
        QStringList lines;
        QList<qint64> ids;
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) {
            for (const ExpenseItem &i : std::as_const(items)) {
                const QString category = i.category.isEmpty() ? QStringLiteral("Прочее") : i.category;
                const QString title = i.title.isEmpty() ? category : i.title;
                ids << insertExpense(txn, Row{{QStringLiteral("taskId"), 0},
                                              {QStringLiteral("category"), category},
                                              {QStringLiteral("title"), title},
                                              {QStringLiteral("amount"), i.amount},
                                              {QStringLiteral("payer"), QString()},
                                              {QStringLiteral("createdAt"), created}});
                lines << QStringLiteral("• ") + title + QStringLiteral(" — ") + formatMoney(parseAmount(i.amount));
            }
        });
        notifyDataChanged();
        if (!guard)
            co_return;
        const QString text = QStringLiteral("Записал в расходы бизнеса (без привязки к заказу):\n") + lines.join(u'\n');
        co_await state.reply(text);
        if (!guard)
            co_return;
        const int n = int(ids.size());
        const QString strip = n == 1 ? QStringLiteral("Расход внесён") : QStringLiteral("Внесено расходов: ") + QString::number(n);
        state.offerUndo(strip, [guard, ids]() -> QCoro::Task<void> {
            auto db = co_await DatabaseService::instance().getDatabase();
            db->transaction([&](Database &txn) {
                for (qint64 id : ids)
                    deleteExpense(txn, id);
            });
            notifyDataChanged();
            if (!guard)
                co_return;
            const QString undone = ids.size() == 1 ? QStringLiteral("Убрал расход.")
                                                   : QStringLiteral("Убрал внесённые расходы (") + QString::number(ids.size()) + u')' + u'.';
            co_await guard->reply(undone);
        });
        co_return;
    }

    const std::optional<Row> order = co_await resolveOrder(state, ref);
    if (!guard)
        co_return;
    if (!order) {
        const QString text = QStringLiteral("Не нашёл задачу")
                           + (ref.isEmpty() ? QString() : QStringLiteral(" по \"") + ref + u'"')
                           + QStringLiteral(". Сначала создайте задачу с клиентом, потом добавьте расход.");
        co_await state.reply(text);
        co_return;
    }
    const qint64 orderId = order->value(QStringLiteral("id")).toLongLong();
    state.lastOrderId = orderId;
    if (percent > 0) {
        const double budget = parseAmount(moneyRowText(*order, "amount"));
        if (budget > 0 && std::isfinite(budget)) {
            ExpenseItem tax;
            tax.category = QStringLiteral("Налоги");
            tax.title = QStringLiteral("Налог ") + taxTitlePercent(percent) + u'%';
            tax.amount = formatAmountPlain(budget * percent / 100);
            items << tax;
        } else {
            const QString noBudget = QStringLiteral("Налог процентом не посчитал: у заказа не указан доход.");
            co_await state.reply(noBudget);
            if (!guard)
                co_return;
        }
    }
    const QStringList labels = expandSalaryRoles(namedRoles(roles));
    QList<ExpenseLine> cardLines;
    QList<qint64> expenseIds;
    WrittenRows written;
    if (!items.isEmpty() || !labels.isEmpty()) {
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) {
            for (const ExpenseItem &i : std::as_const(items)) {
                const QString category = i.category.isEmpty() ? QStringLiteral("Прочее") : i.category;
                const QString title = i.title.isEmpty() ? category : i.title;
                expenseIds << insertExpense(txn, Row{{QStringLiteral("taskId"), orderId},
                                                     {QStringLiteral("category"), category},
                                                     {QStringLiteral("title"), title},
                                                     {QStringLiteral("amount"), i.amount},
                                                     {QStringLiteral("payer"), i.payer},
                                                     {QStringLiteral("createdAt"), created}});
                cardLines << ExpenseLine{title, formatMoney(parseAmount(i.amount))};
            }
            for (const QString &label : labels)
                ensureRoleSlot(txn, orderId, label, &written);
        });
        notifyDataChanged(ChangedRows{{orderId}});
    }
    if (!guard)
        co_return;
    if (!cardLines.isEmpty()) {
        co_await state.store().postExpenseCard(orderId, cardLines);
        if (!guard)
            co_return;
    }
    if (!roles.isEmpty()) {
        const QString rolesText = salaryRolesReply(roles);
        co_await state.reply(rolesText);
        if (!guard)
            co_return;
    }
    if (expenseIds.isEmpty())
        co_return;
    const QList<qint64> slotIds = written.slotIds;
    const int n = int(expenseIds.size());
    const QString strip = n == 1 ? QStringLiteral("Расход внесён") : QStringLiteral("Внесено расходов: ") + QString::number(n);
    state.offerUndo(strip, [guard, expenseIds, slotIds, orderId]() -> QCoro::Task<void> {
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) {
            for (qint64 id : expenseIds)
                deleteExpense(txn, id);
            for (qint64 id : slotIds)
                txn.remove(kAssigneesTable, QStringLiteral("id = ?"), {id});
        });
        notifyDataChanged(ChangedRows{{orderId}});
        if (!guard)
            co_return;
        const QString undone = expenseIds.size() == 1
                                   ? QStringLiteral("Убрал расход.")
                                   : QStringLiteral("Убрал внесённые расходы (") + QString::number(expenseIds.size()) + QStringLiteral(").");
        co_await guard->reply(undone);
    });
}

QCoro::Task<void> applyAddPaymentIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await resolveOrder(state, ref);
    if (!guard)
        co_return;
    if (!order) {
        const QString text = QStringLiteral("Не нашёл заказ")
                           + (ref.isEmpty() ? QString() : QStringLiteral(" по \"") + ref + u'"')
                           + QStringLiteral(" — скажите, по какому заказу пришли деньги.");
        co_await state.reply(text);
        co_return;
    }
    const qint64 orderId = order->value(QStringLiteral("id")).toLongLong();
    state.lastOrderId = orderId;
    const QString title = moneyOrderTitle(*order);
    const double income = computeOrderIncome(*order);
    const double budget = getClientBudget(*order);
    const bool done = isDoneOrder(*order);
    const QDateTime now = Clock::instance().now();
    const Rows payments = co_await listOrderPayments(orderId);
    if (!guard)
        co_return;
    const double fullPrice = std::max(budget, income);
    const double received = computeReceivedAmount(done, payments, budget, income, now);
    const double remaining = fullPrice - received;

    double amount = storableAmount(fieldText(intent, QStringLiteral("amount")));
    amount = applyPaymentThousands(amount, budget, income);
    if (!(amount > 0) && fieldText(intent, QStringLiteral("whole")).toLower() == QLatin1String("true"))
        amount = remaining;
    if (!(amount > 0) || !std::isfinite(amount)) {
        const QString text = remaining > 0 ? QStringLiteral("Не понял сумму. По «") + title + QStringLiteral("» осталось ")
                                                 + formatMoney(remaining) + QStringLiteral(" — сколько пришло?")
                                           : QStringLiteral("Не понял сумму платежа. Уточните цифрами.");
        co_await state.reply(text);
        co_return;
    }
    const std::optional<QDateTime> date = readIntentDate(fieldText(intent, QStringLiteral("datetime")));
    const bool paid = fieldText(intent, QStringLiteral("paid")).toLower() != QLatin1String("false");
    PaymentFields fields;
    fields.kind = inferPaymentKind(fieldText(intent, QStringLiteral("kind")), amount, remaining, fullPrice,
                                   !payments.isEmpty(), sumPaidPayments(payments, {}, now));
    const QString note = fieldText(intent, QStringLiteral("note"));
    if (!note.isEmpty())
        fields.note = note;
    if (paid)
        fields.paidAt = date ? *date : now;
    else if (date)
        fields.plannedAt = *date;
    qint64 paymentId = 0;
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) { paymentId = insertPayment(txn, orderId, amount, fields); });
    notifyDataChanged(ChangedRows{{orderId}});
    if (!guard)
        co_return;

    QString text;
    if (paid) {
        const Rows after = co_await listOrderPayments(orderId);
        if (!guard)
            co_return;
        const double left = computeRemainingIncome(done, after, budget, income, now);
        const double gotFee = computeReceivedIncome(done, after, budget, income, now);
        const double paidSum = sumPaidPayments(after, {}, now);
        text = QStringLiteral("Отметил: ") + paymentKindLabel(fields.kind) + u' ' + formatMoney(amount) + QStringLiteral(" по «")
             + title + QStringLiteral("».");
        if (income > 0)
            text += left > 0 ? QString(QStringLiteral("\nНаш гонорар: ") + formatMoney(gotFee) + QStringLiteral(" из ")
                                       + formatMoney(income) + QStringLiteral(", осталось ") + formatMoney(left) + u'.')
                             : QStringLiteral("\nГонорар получен целиком.");
        if (budget > income)
            text += QStringLiteral("\nПо бюджету клиента: ") + formatMoney(paidSum) + QStringLiteral(" из ") + formatMoney(budget)
                  + QStringLiteral(" (остальное — деньги на расходы).");
        if (left <= 0 && !done)
            text += QStringLiteral("\nЗавершить заказ? Скажите «заверши ") + title + QStringLiteral("».");
    } else {
        text = QStringLiteral("Записал обещание: ") + formatMoney(amount) + QStringLiteral(" по «") + title + QStringLiteral("»")
             + (date ? QString(QStringLiteral(" к ") + formatDateTimeLong(toIsoLocal(*date)) + u'.')
                     : QStringLiteral(". Без даты не напомню — скажите «обещали к 25 июля», если есть срок."));
    }
    co_await state.reply(text);
    if (!guard)
        co_return;
    const QString sum = formatMoney(amount);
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

QCoro::Task<void> applyPaymentEditIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await resolveOrderOrSay(state, ref, QStringLiteral("правим платёж"));
    if (!guard || !order)
        co_return;
    const qint64 orderId = order->value(QStringLiteral("id")).toLongLong();
    const QString title = moneyOrderTitle(*order);
    const QString op = fieldText(intent, QStringLiteral("op"));
    const QString match = fieldText(intent, QStringLiteral("match"));
    const Rows payments = co_await listOrderPayments(orderId);
    if (!guard)
        co_return;
    Rows candidates;
    for (const Row &p : payments)
        if (op != QLatin1String("paid") || moneyRowText(p, "paidAt").trimmed().isEmpty())
            candidates << p;
    const Rows picked = pickRows(candidates, match,
                                 {QStringLiteral("amount"), QStringLiteral("note"), QStringLiteral("kind")});
    if (picked.isEmpty()) {
        const QString text = op == QLatin1String("paid")
                                 ? QString(QStringLiteral("По «") + title + QStringLiteral("» неоплаченных счетов нет — ничего не тронул."))
                                 : QString(QStringLiteral("Не нашёл платёж")
                                           + (match.isEmpty() ? QString() : QStringLiteral(" «") + match + QStringLiteral("»"))
                                           + QStringLiteral(" по «") + title + QStringLiteral("»."));
        co_await state.reply(text);
        co_return;
    }
    if (picked.size() > 1) {
        QStringList sums;
        for (int i = 0; i < picked.size() && i < 5; ++i)
            sums << formatMoney(parseAmount(moneyRowText(picked[i], "amount")));
        const QString text = QStringLiteral("Подходит несколько платежей: ") + sums.join(QStringLiteral(" · "))
                           + QStringLiteral(". Назовите сумму точнее — пока ничего не тронул.");
        co_await state.reply(text);
        co_return;
    }
    const Row old = picked.first();
    const qint64 id = old.value(QStringLiteral("id")).toLongLong();
    const double oldAmount = parseAmount(moneyRowText(old, "amount"));
    const QString oldSum = formatMoney(oldAmount);
    const std::optional<QDateTime> date = readIntentDate(fieldText(intent, QStringLiteral("datetime")));
    auto db = co_await DatabaseService::instance().getDatabase();

    if (op == QLatin1String("paid")) {
        const QDateTime when = date ? *date : Clock::instance().now();
        db->transaction([&](Database &txn) { markPaymentPaid(txn, id, when); });
        notifyDataChanged(ChangedRows{{orderId}});
        if (!guard)
            co_return;
        const QString text = QStringLiteral("Отметил оплату ") + oldSum + QStringLiteral(" по «") + title
                           + QStringLiteral("». Счёт стал деньгами в кассе.");
        co_await state.reply(text);
        if (!guard)
            co_return;
        state.offerUndo(QStringLiteral("Оплата ") + oldSum + QStringLiteral(" отмечена"),
                        [guard, id, orderId]() -> QCoro::Task<void> {
                            auto db = co_await DatabaseService::instance().getDatabase();
                            db->transaction([&](Database &txn) { updatePayment(txn, id, {{QStringLiteral("paidAt"), QVariant()}}); });
                            notifyDataChanged(ChangedRows{{orderId}});
                            if (!guard)
                                co_return;
                            const QString undone = QStringLiteral("Вернул платёж в неоплаченные.");
                            co_await guard->reply(undone);
                        });
        co_return;
    }
    if (op == QLatin1String("delete")) {
        db->transaction([&](Database &txn) { deletePayment(txn, id); });
        notifyDataChanged(ChangedRows{{orderId}});
        if (!guard)
            co_return;
        const QString text = QStringLiteral("Убрал платёж ") + oldSum + QStringLiteral(" по «") + title + QStringLiteral("».");
        co_await state.reply(text);
        if (!guard)
            co_return;
        state.offerUndo(QStringLiteral("Платёж ") + oldSum + QStringLiteral(" убран"),
                        [guard, old, orderId, oldAmount, oldSum]() -> QCoro::Task<void> {
                            PaymentFields f;
                            const QString kind = moneyRowText(old, "kind");
                            f.kind = kind.isEmpty() ? QStringLiteral("payment") : kind;
                            f.paidAt = parseIsoDateTime(moneyRowText(old, "paidAt"));
                            f.plannedAt = parseIsoDateTime(moneyRowText(old, "plannedAt"));
                            f.note = moneyRowText(old, "note");
                            if (f.note.isNull())
                                f.note = QStringLiteral("");
                            auto db = co_await DatabaseService::instance().getDatabase();
                            db->transaction([&](Database &txn) { insertPayment(txn, orderId, oldAmount, f); });
                            notifyDataChanged(ChangedRows{{orderId}});
                            if (!guard)
                                co_return;
                            const QString undone = QStringLiteral("Вернул платёж ") + oldSum + u'.';
                            co_await guard->reply(undone);
                        });
        co_return;
    }
    Row changes;
    QStringList parts;
    const double newAmount = storableAmount(fieldText(intent, QStringLiteral("amount")));
    if (newAmount > 0) {
        changes.insert(QStringLiteral("amount"), paymentAmountText(newAmount));
        parts << QStringLiteral("сумма ") + formatMoney(newAmount) + QStringLiteral(" (было ") + oldSum + u')';
    }
    if (date && moneyRowText(old, "paidAt").trimmed().isEmpty()) {
        changes.insert(QStringLiteral("plannedAt"), toIsoLocal(*date));
        parts << QStringLiteral("срок ") + formatDayMonth(date->date());
    }
    if (changes.isEmpty()) {
        const QString text = QStringLiteral("Не понял, что править в платеже.");
        co_await state.reply(text);
        co_return;
    }
    db->transaction([&](Database &txn) { updatePayment(txn, id, changes); });
    notifyDataChanged(ChangedRows{{orderId}});
    if (!guard)
        co_return;
    const QString text = QStringLiteral("Поправил платёж по «") + title + QStringLiteral("»: ") + parts.join(QStringLiteral(" · ")) + u'.';
    co_await state.reply(text);
    if (!guard)
        co_return;
    const Row before{{QStringLiteral("amount"), old.value(QStringLiteral("amount"))},
                     {QStringLiteral("plannedAt"), old.value(QStringLiteral("plannedAt"))}};
    state.offerUndo(QStringLiteral("Платёж изменён"), [guard, id, orderId, before]() -> QCoro::Task<void> {
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) { updatePayment(txn, id, before); });
        notifyDataChanged(ChangedRows{{orderId}});
        if (!guard)
            co_return;
        const QString undone = QStringLiteral("Вернул платёж как было.");
        co_await guard->reply(undone);
    });
}

QCoro::Task<void> applyExpenseEditIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await resolveOrderOrSay(state, ref, QStringLiteral("правим расход"));
    if (!guard || !order)
        co_return;
    const qint64 orderId = order->value(QStringLiteral("id")).toLongLong();
    const QString orderTitleText = moneyOrderTitle(*order);
    const QString match = fieldText(intent, QStringLiteral("match"));
    const Rows expenses = co_await loadOrderExpenses(orderId);
    if (!guard)
        co_return;
    const Rows picked = pickRows(expenses, match, {QStringLiteral("title"), QStringLiteral("category"), QStringLiteral("amount")});
    if (picked.isEmpty()) {
        QString text;
        if (expenses.isEmpty()) {
            text = QStringLiteral("По «") + orderTitleText + QStringLiteral("» расходов не записано — ничего не тронул.");
        } else {
            QStringList names;
            for (int i = 0; i < expenses.size() && i < 5; ++i)
                names << moneyRowText(expenses[i], "title");
            text = QStringLiteral("Не нашёл расход «") + match + QStringLiteral("» в «") + orderTitleText + QStringLiteral("». Есть: ")
                 + names.join(QStringLiteral(", ")) + u'.';
        }
        co_await state.reply(text);
        co_return;
    }
    if (picked.size() > 1) {
        QStringList labels;
        for (int i = 0; i < picked.size() && i < 5; ++i)
            labels << expenseLabel(picked[i]);
        const QString text = QStringLiteral("Под «") + match + QStringLiteral("» подходит несколько расходов: ")
                           + labels.join(QStringLiteral(" · ")) + QStringLiteral(". Назовите точнее — пока ничего не тронул.");
        co_await state.reply(text);
        co_return;
    }
    const Row old = picked.first();
    const qint64 id = old.value(QStringLiteral("id")).toLongLong();
    QString title = moneyRowText(old, "title");
    if (title.isEmpty())
        title = QStringLiteral("расход");
    const double oldAmount = parseAmount(moneyRowText(old, "amount"));
    auto db = co_await DatabaseService::instance().getDatabase();

    if (fieldText(intent, QStringLiteral("op")) == QLatin1String("delete")) {
        db->transaction([&](Database &txn) { deleteExpense(txn, id); });
        notifyDataChanged(ChangedRows{{orderId}});
        if (!guard)
            co_return;
        const QString text = QStringLiteral("Убрал расход «") + title + QStringLiteral("» ") + formatMoney(oldAmount)
                           + QStringLiteral(" из «") + orderTitleText + QStringLiteral("».");
        co_await state.reply(text);
        if (!guard)
            co_return;
        state.offerUndo(QStringLiteral("Расход «") + title + QStringLiteral("» убран"),
                        [guard, old, orderId, title]() -> QCoro::Task<void> {
                            auto db = co_await DatabaseService::instance().getDatabase();
                            db->transaction([&](Database &txn) { insertExpense(txn, old); });
                            notifyDataChanged(ChangedRows{{orderId}});
                            if (!guard)
                                co_return;
                            const QString undone = QStringLiteral("Вернул расход «") + title + QStringLiteral("».");
                            co_await guard->reply(undone);
                        });
        co_return;
    }
    Row changes;
    QStringList parts;
    const double newAmount = storableAmount(fieldText(intent, QStringLiteral("amount")));
    if (newAmount > 0) {
        changes.insert(QStringLiteral("amount"), paymentAmountText(newAmount));
        parts << QStringLiteral("сумма ") + formatMoney(newAmount) + QStringLiteral(" (было ") + formatMoney(oldAmount) + u')';
    }
    const QString newTitle = fieldText(intent, QStringLiteral("title"));
    if (!newTitle.isEmpty()) {
        changes.insert(QStringLiteral("title"), newTitle);
        parts << QStringLiteral("название «") + newTitle + QStringLiteral("»");
    }
    // The router says "client" or "свой" here and "клиент" elsewhere: one reader for all.
    const QString payerText = fieldText(intent, QStringLiteral("payer"));
    if (!payerText.isEmpty()) {
        const QString payer = normalizePayer(payerText);
        changes.insert(QStringLiteral("payer"), payer);
        parts << (isClientPayer(payer) ? QStringLiteral("платит клиент") : QStringLiteral("платим мы"));
    }
    if (changes.isEmpty()) {
        const QString text = QStringLiteral("Не понял, что править в расходе «") + title + QStringLiteral("».");
        co_await state.reply(text);
        co_return;
    }
    db->transaction([&](Database &txn) { updateExpense(txn, id, changes); });
    notifyDataChanged(ChangedRows{{orderId}});
    if (!guard)
        co_return;
    const QString text = QStringLiteral("Поправил расход «") + title + QStringLiteral("» в «") + orderTitleText + QStringLiteral("»: ")
                       + parts.join(QStringLiteral(" · ")) + u'.';
    co_await state.reply(text);
    if (!guard)
        co_return;
    Row before;
    for (const char *key : {"amount", "title", "payer"}) {
        const QVariant v = old.value(QString::fromLatin1(key));
        before.insert(QString::fromLatin1(key), v);
    }
    state.offerUndo(QStringLiteral("Расход «") + title + QStringLiteral("» изменён"),
                    [guard, id, orderId, before, title]() -> QCoro::Task<void> {
                        auto db = co_await DatabaseService::instance().getDatabase();
                        db->transaction([&](Database &txn) { updateExpense(txn, id, before); });
                        notifyDataChanged(ChangedRows{{orderId}});
                        if (!guard)
                            co_return;
                        const QString undone = QStringLiteral("Вернул расход «") + title + QStringLiteral("» как было.");
                        co_await guard->reply(undone);
                    });
}

} // namespace tarvolen
