#include "moneyviews.h"
#include "moneyviewparts.h"

#include "money/moneyfigures.h"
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

// ---------------------------------------------------------------- expenses

bool expenseInPeriod(const Row &e, int period, const QDate &today)
{
    if (period == 3)
        return true;
    const QDateTime at = parseIsoInstant(str(e, "createdAt"));
    if (!at.isValid())
        return false;
    const QDate d = at.date();
    switch (period) {
    case 0: return d.year() == today.year() && d.month() == today.month();
    case 1: {
        const QDate prev = QDate(today.year(), today.month(), 1).addMonths(-1);
        return d.year() == prev.year() && d.month() == prev.month();
    }
    case 2: return d.year() == today.year();
    default: return true;
    }
}

int expenseGridColumns(double width) { return std::clamp(int(width / 560), 1, 3); }

QString expenseDeleteText(const Row &e)
{
    QString name = str(e, "title").trimmed();
    if (name.isEmpty())
        name = str(e, "category").trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Расход");
    return name + QStringLiteral(" на ") + formatMoney(parseAmount(e.value("amount"))) +
        QStringLiteral(". Прибыль заказа и налоговая база пересчитаются.");
}

QVariantMap expensesTabView(const Rows &expenses, const QHash<qint64, QString> &orderTitles, const MoneyPulse &pulse,
                            int kindFilter, int period, const QDate &today)
{
    static const QStringList phrases{QStringLiteral("за этот месяц"), QStringLiteral("за прошлый месяц"),
                                     QStringLiteral("с 1 января"), QStringLiteral("за всё время")};
    static const QStringList periodLabels{QStringLiteral("Этот месяц"), QStringLiteral("Прошлый"),
                                          QStringLiteral("Год"), QStringLiteral("Всё время")};
    static const QStringList descriptions{
        QStringLiteral("Все записанные расходы: наши проектные, постоянные и клиентские. Показано "),
        QStringLiteral("Расходы по заказам, оплаченные нами — они уменьшают прибыль заказа. Показано "),
        QStringLiteral("Постоянные расходы бизнеса: аренда, подписки, связь, техника. Показано "),
        QStringLiteral("Оплачено клиентом из его бюджета — в наши расходы и в налог НЕ входит. Показано ")};
    kindFilter = std::clamp(kindFilter, 0, 3);
    period = std::clamp(period, 0, 3);
    const QString phrase = phrases[period];

    double total = 0, own = 0, fixed = 0, client = 0;
    QVariantList rows;
    CategorySums byCategory;
    for (const Row &e : expenses) {
        const ExpenseKind kind = expenseKindOf(e, pulse.cancelledOrderIds);
        const bool kindOk = kindFilter == 0 || (kindFilter == 1 && kind == ExpenseKind::Project) ||
            (kindFilter == 2 && kind == ExpenseKind::Fixed) || (kindFilter == 3 && kind == ExpenseKind::ClientPaid);
        if (!kindOk || !expenseInPeriod(e, period, today))
            continue;
        const double amount = parseAmount(e.value("amount"));
        total += amount;
        if (kind == ExpenseKind::ClientPaid)
            client += amount;
        else
            own += amount;
        if (kind == ExpenseKind::Fixed)
            fixed += amount;
        addToCategory(byCategory, e, amount);

        bool okId = false;
        const qint64 taskId = e.value("taskId").toLongLong(&okId);
        const bool business = !okId || taskId == 0;
        QString second;
        const QDateTime at = parseIsoInstant(str(e, "createdAt"));
        if (at.isValid())
            second = formatDayMonth(at.date()) + QStringLiteral(" · ");
        const QString rawCat = str(e, "category");
        second += (e.value("category").isNull() || rawCat.isEmpty() ? QStringLiteral("Прочее") : rawCat) + QStringLiteral(" · ");
        second += business ? QStringLiteral("Постоянный расход")
                           : orderTitles.value(taskId, QStringLiteral("Заказ удалён"));
        QString title = str(e, "title").trimmed();
        if (title.isEmpty())
            title = rawCat;
        const bool clientPaid = kind == ExpenseKind::ClientPaid;
        rows << QVariantMap{{"id", e.value("id")},
                            {"title", title},
                            {"subtitle", second},
                            {"clientPaid", clientPaid},
                            {"business", business},
                            {"amountText", formatMoney(amount)},
                            {"tone", clientPaid ? tone::faded : tone::red},
                            {"opensOrder", !business && taskId >= 1},
                            {"orderId", business ? 0 : taskId},
                            {"deleteText", expenseDeleteText(e)}};
    }
    std::stable_sort(byCategory.begin(), byCategory.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QVariantList categories;
    for (const auto &c : byCategory)
        categories << QVariantMap{{"label", c.first}, {"value", c.second}, {"colour", "#FF5A6A"}};

    QVariantMap v;
    v["kindLabels"] = QStringList{QStringLiteral("Все"), QStringLiteral("Проектные"), QStringLiteral("Постоянные"),
                                  QStringLiteral("Клиентские")};
    v["periodLabels"] = periodLabels;
    v["kind"] = kindFilter;
    v["period"] = period;
    v["countText"] = pluralRu(rows.size(), QStringLiteral("запись"), QStringLiteral("записи"), QStringLiteral("записей")) +
        QStringLiteral(" · ") + formatMoney(total);
    v["description"] = descriptions[kindFilter] + phrase;
    v["rows"] = rows;
    const bool none = expenses.isEmpty();
    v["empty"] = rows.isEmpty();
    v["emptyTitle"] = none ? QStringLiteral("Здесь пока пусто") : QStringLiteral("В этом срезе записей нет");
    v["emptyText"] = none
        ? QStringLiteral("Расход можно записать голосом или текстом ассистенту: «аренда студии 40000» или «по проекту НеоСфера бензин 3000». Постоянные расходы нужны для точки безубыточности, проектные — для прибыли заказа.")
        : QStringLiteral("Расходы ") + phrase + QStringLiteral(" в этом разрезе не записаны, всего в базе ") +
            QString::number(expenses.size()) + QStringLiteral(". Снимите фильтр или переключите период.");
    v["showAllOffered"] = !none && !(period == 3 && kindFilter == 0);
    v["summaryCaption"] = periodLabels[period].toUpper();
    v["ownText"] = formatMoney(own);
    v["ownCaption"] = QStringLiteral("наших расходов ") + phrase;
    const double project = std::max(0.0, own - fixed);
    // The two own slices read as adding up to the own total above them.
    const QList<double> shownSplit = wholeRoublesAddingUp({project, fixed});
    v["split"] = stackedBar({segment(tone::red, project, QStringLiteral("по заказам")),
                             segment(tone::amber, fixed, QStringLiteral("постоянные")),
                             segment(tone::secondary, client, QStringLiteral("платит клиент"))});
    v["splitValues"] = QVariantList{QVariantMap{{"label", "по заказам"}, {"value", formatMoney(shownSplit[0])}},
                                    QVariantMap{{"label", "постоянные"}, {"value", formatMoney(shownSplit[1])}},
                                    QVariantMap{{"label", "платит клиент"}, {"value", formatMoney(client)}}};
    v["categories"] = categories;
    v["categoriesEmptyText"] = QStringLiteral("Нет записей за этот период");
    v["monthValues"] = doubles(pulse.monthlyOwnExpenses);
    v["monthLabels"] = monthLabels(pulse);
    return v;
}

} // namespace tarvolen
