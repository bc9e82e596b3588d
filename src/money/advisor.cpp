#include "advisor.h"

#include "orderfinance.h"

#include "clients/clientstore.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "diagnostics/log/logservice.h"
#include "orders/orderstatus.h"
#include "personal/trash/trash.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "tax/taxregime.h"
#include "tax/taxsettings.h"
#include "ui/format/moneyformat.h"

#include <QRegularExpression>
#include <algorithm>

namespace tarvolen {

namespace {

const QString kHiddenKey = QStringLiteral("advisor_hidden");

QString adviceText(const Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

FindingAction action(const QString &id)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("set_cancelled"), QStringLiteral("Пометить отменённым")},
        {QStringLiteral("trash"), QStringLiteral("Убрать в корзину")},
        {QStringLiteral("open"), QStringLiteral("Открыть заказ")},
        {QStringLiteral("input_fee"), QStringLiteral("Вписать гонорар")},
        {QStringLiteral("mark_paid"), QStringLiteral("Отметить оплату")},
        {QStringLiteral("say"), QStringLiteral("Написать напоминание")},
        {QStringLiteral("add_expense"), QStringLiteral("Записать расход")},
    };
    FindingAction a;
    a.id = id;
    a.label = labels.value(id);
    if (id == QLatin1String("input_fee"))
        a.inputHint = QStringLiteral("Гонорар, ₽");
    a.destructive = id == QLatin1String("trash");
    return a;
}

AdvisorFinding finding(const QString &id, ObsLevel level, const QString &title, const QString &body, qint64 orderId = 0,
                       QList<FindingAction> actions = {})
{
    AdvisorFinding f;
    f.id = id;
    f.level = level;
    f.title = title;
    f.body = body;
    f.orderId = orderId;
    f.kind = orderId != 0 ? QStringLiteral("task") : QString();
    f.actions = std::move(actions);
    return f;
}

struct FeeCandidate
{
    qint64 id;
    QString title;
    double budget;
};

struct DoneCandidate
{
    qint64 id;
    QString title;
    double income;
};

} // namespace

QString findingKey(const AdvisorFinding &f)
{
    return f.orderId == 0 ? f.id : f.id + QLatin1Char('-') + QString::number(f.orderId);
}

bool statusMeansDone(const QVariant &status) { return isCompletedStatus(status); }

bool titleSaysCancelled(const QString &title)
{
    static const QRegularExpression forms(QStringLiteral("отмен(?:ён|ен|ена|ено|или|яется)"));
    static const QRegularExpression word(QStringLiteral("(?<![\\p{L}\\p{N}_])отмена(?![\\p{L}\\p{N}_])"));
    const QString lower = title.toLower();
    // Both forms hold this stem: most titles are done with here, before any match.
    if (!lower.contains(u"отмен"))
        return false;
    return forms.match(lower).hasMatch() || word.match(lower).hasMatch();
}

QList<AdvisorFinding> runAdvisorChecks(const Rows &clients, const PaymentsByOrder &paymentsByOrder,
                                       const MoneyPulse &pulse, const Rows &orders)
{
    QList<AdvisorFinding> out;
    QList<FeeCandidate> feeMissing;
    QList<qint64> noAmount;
    QList<qint64> noClient;
    QList<DoneCandidate> doneNoPay;

    for (const Row &order : orders) {
        const qint64 id = order.value(QStringLiteral("id")).toLongLong();
        QString title = adviceText(order, QStringLiteral("title"));
        if (title.isEmpty())
            title = QStringLiteral("Без названия");
        const QVariant statusValue = order.value(QStringLiteral("status"));
        const QString status = adviceText(order, QStringLiteral("status"));
        // The status, the fee and the budget are read once for every check below.
        const QString bucket = canonicalStatus(statusValue);
        const bool cancelled = bucket == status::kCancelled;
        const bool done = bucket == status::kDone;
        const double fee = amountValue(order.value(QStringLiteral("fee")));
        const double budget = amountValue(order.value(QStringLiteral("amount")));
        const double income = fee > 0 ? fee : budget;
        const Rows payments = paymentsByOrder.value(id);

        if (!cancelled && titleSaysCancelled(title)) {
            const QString body = income > 0
                                     ? QStringLiteral("Пока статус не «Отменено», ") + formatMoney(income)
                                           + QStringLiteral(" считаются в заказах, прогнозе и налоговой базе, а заказ висит в «Что горит».")
                                     : QStringLiteral("Пока статус не «Отменено», заказ считается активным и висит в повестке.");
            out << finding(QStringLiteral("cancelled_text"), ObsLevel::Alert,
                           QStringLiteral("«") + title + QStringLiteral("» подписан отменённым, а статус — «")
                               + (status.isEmpty() ? QStringLiteral("не указан") : status) + QStringLiteral("»"),
                           body, id, {action(QStringLiteral("set_cancelled")), action(QStringLiteral("trash"))});
            continue;
        }
        if (cancelled) {
            const double paid = sumPaidPayments(payments);
            if (paid > 0)
                out << finding(QStringLiteral("cancelled_paid"), ObsLevel::Warn,
                               QStringLiteral("«") + title + QStringLiteral("» отменён, но по нему получено ") + formatMoney(paid),
                               QStringLiteral("Отменённый заказ не идёт ни в доход, ни в налоговую базу. Если деньги остались у "
                                              "нас — это доход, и заказ отменён не полностью; если возвращены — платёж стоит "
                                              "удалить."),
                               id, {action(QStringLiteral("open"))});
            continue;
        }
        if (done) {
            if (payments.isEmpty() && budget > 0)
                doneNoPay << DoneCandidate{id, title, income};
            continue;
        }
        if (adviceText(order, QStringLiteral("clientName")).trimmed().isEmpty())
            noClient << id;
        if (budget <= 0)
            noAmount << id;
        if (budget > 0 && fee <= 0)
            feeMissing << FeeCandidate{id, title, budget};
    }

    for (const FeeCandidate &c : feeMissing.mid(0, 6))
        out << finding(QStringLiteral("fee_missing"), ObsLevel::Warn,
                       QStringLiteral("В «") + c.title + QStringLiteral("» не выделен ваш гонорар"),
                       QStringLiteral("Доходом считается весь бюджет клиента — ") + formatMoney(c.budget)
                           + QStringLiteral(". Деньги на реквизит, площадку и подрядчиков проходят транзитом, но налоговая "
                                            "база и прибыль сейчас посчитаны с них тоже."),
                       c.id, {action(QStringLiteral("input_fee")), action(QStringLiteral("open"))});

    if (!noAmount.isEmpty()) {
        const bool one = noAmount.size() == 1;
        out << finding(QStringLiteral("no_amount"), ObsLevel::Hint,
                       one ? QStringLiteral("У одного активного заказа не указана сумма")
                           : QStringLiteral("У ") + QString::number(noAmount.size()) + QStringLiteral(" активных заказов не указана сумма"),
                       QStringLiteral("Такой заказ не виден ни в «деньгах в работе», ни в прогнозе, ни в дебиторке — работа "
                                      "идёт, а денег по ней в приложении нет."),
                       one ? noAmount.first() : 0);
    }
    if (!noClient.isEmpty()) {
        const bool one = noClient.size() == 1;
        out << finding(QStringLiteral("no_client"), ObsLevel::Hint,
                       one ? QStringLiteral("Один активный заказ без клиента")
                           : QString::number(noClient.size()) + QStringLiteral(" активных заказов без клиента"),
                       QStringLiteral("Заказ не попадёт ни в досье клиента, ни в его деньги — «кто приносит доход» и «кто "
                                      "должен» посчитаны без него."),
                       one ? noClient.first() : 0);
    }
    for (const DoneCandidate &c : doneNoPay.mid(0, 5))
        out << finding(QStringLiteral("done_no_pay"), ObsLevel::Hint,
                       QStringLiteral("«") + c.title + QStringLiteral("» сдан, но платежи не отмечены"),
                       QStringLiteral("Приложение считает его оплаченным целиком — на ") + formatMoney(c.income)
                           + QStringLiteral(". Если деньги ещё не пришли, дебиторка и налог занижены на эту сумму."),
                       c.id, {action(QStringLiteral("mark_paid")), action(QStringLiteral("open"))});

    // Duplicate clients: names equal after trimming and lower-casing.
    QStringList groupOrder;
    QHash<QString, QStringList> groups;
    for (const Row &c : clients) {
        const QString name = adviceText(c, QStringLiteral("name")).trimmed();
        const QString key = name.toLower();
        if (key.isEmpty())
            continue;
        if (!groups.contains(key))
            groupOrder << key;
        groups[key] << name;
    }
    QStringList duplicates;
    for (const QString &key : groupOrder)
        if (groups.value(key).size() > 1)
            duplicates << key;
    if (!duplicates.isEmpty())
        out << finding(QStringLiteral("client_dup"), ObsLevel::Warn,
                       duplicates.size() == 1
                           ? QString(QStringLiteral("Клиент «") + groups.value(duplicates.first()).first() + QStringLiteral("» заведён дважды"))
                           : QString(QString::number(duplicates.size()) + QStringLiteral(" клиентов заведены дважды")),
                       QStringLiteral("Деньги и заказы разъедутся по двум карточкам: в досье каждой будет половина правды, а в "
                                      "«кто приносит доход» — два места вместо одного."));

    if (pulse.overdueBuckets.over30Days > 0) {
        const QString title = QStringLiteral("Долг старше 30 дней: ") + formatMoney(pulse.overdueBuckets.over30Days);
        const QString tail = QStringLiteral("Чем старше долг, тем ниже шанс его получить.");
        if (pulse.topReceivables.isEmpty()) {
            out << finding(QStringLiteral("receivable_old"), ObsLevel::Alert, title, tail);
        } else {
            const Receivable &r = pulse.topReceivables.first();
            const QString who = r.clientName.isEmpty() ? QString(QStringLiteral("«") + r.title + QStringLiteral("»")) : r.clientName;
            FindingAction say = action(QStringLiteral("say"));
            say.sayText = QStringLiteral("напиши напоминание об оплате клиенту ") + (r.clientName.isEmpty() ? r.title : r.clientName);
            out << finding(QStringLiteral("receivable_old"), ObsLevel::Alert, title,
                           QStringLiteral("Больше всех должен ") + who + QStringLiteral(" — ") + formatMoney(r.owed)
                               + QStringLiteral(". ") + tail,
                           r.orderId, {say, action(QStringLiteral("open"))});
        }
    }
    if (pulse.overduePromised > 0)
        out << finding(QStringLiteral("planned_overdue"), ObsLevel::Alert,
                       QStringLiteral("Просрочены обещания оплаты на ") + formatMoney(pulse.overduePromised),
                       QStringLiteral("Дата, к которой клиент обещал перевести, уже прошла. Это не дебиторка «вообще» — это "
                                      "сорванная договорённость."));
    const PeriodTotals month = pulse.periods.value(PulsePeriod::Month);
    if (month.ownExpenses > month.income && month.ownExpenses > 0)
        out << finding(QStringLiteral("month_negative"), ObsLevel::Warn,
                       QStringLiteral("В этом месяце расходы больше признанного дохода"),
                       formatMoney(month.ownExpenses) + QStringLiteral(" против ") + formatMoney(month.income)
                           + QStringLiteral(". Либо доход ещё не признан (работа идёт), либо месяц реально убыточный."));
    if (pulse.fixedCostsPerMonth <= 0 && !orders.isEmpty())
        out << finding(QStringLiteral("no_fixed_costs"), ObsLevel::Hint, QStringLiteral("Постоянные расходы не заведены"),
                       QStringLiteral("Аренда, подписки, связь, техника. Без них не с чем считать точку безубыточности: "
                                      "непонятно, сколько дело обязано заработать, чтобы выйти в ноль."),
                       0, {action(QStringLiteral("add_expense"))});
    const TaxRegime &regime = findTaxRegime(pulse.taxSettings.mode);
    for (qsizetype n = 0; n < pulse.taxEstimate.warnings.size(); ++n) {
        const QString &text = pulse.taxEstimate.warnings.at(n);
        if (!feeMissing.isEmpty() && text.toLower().contains(QStringLiteral("гонорар")))
            continue;
        out << finding(QStringLiteral("tax_warn_") + QString::number(n), ObsLevel::Warn, text,
                       QStringLiteral("Проверка по вашей схеме: ") + regime.title + QLatin1Char('.'));
    }

    std::stable_sort(out.begin(), out.end(),
                     [](const AdvisorFinding &a, const AdvisorFinding &b) { return int(a.level) < int(b.level); });
    return out;
}

QSet<QString> loadHiddenFindings()
{
    const QStringList list = Prefs::instance().stringList(kHiddenKey);
    return QSet<QString>(list.begin(), list.end());
}

namespace {

void logCheckFailure(const std::exception &e)
{
    logError(QStringLiteral("money"), QStringLiteral("проверка не выполнена"), ErrorInfo::fromException(e));
}

QList<AdvisorFinding> visibleFindings(const Rows &clients, const PaymentsByOrder &payments, const MoneyPulse &pulse,
                                      const Rows &orders)
{
    const QSet<QString> hidden = loadHiddenFindings();
    QList<AdvisorFinding> out;
    for (const AdvisorFinding &f : runAdvisorChecks(clients, payments, pulse, orders))
        if (!hidden.contains(findingKey(f)))
            out << f;
    return out;
}

enum class Fix { None, SetCancelled, Trash, Hide, MarkPaid };

Fix fixOf(const FindingAction &action)
{
    if (action.id == QLatin1String("set_cancelled"))
        return Fix::SetCancelled;
    if (action.id == QLatin1String("trash"))
        return Fix::Trash;
    if (action.id == QLatin1String("hide"))
        return Fix::Hide;
    if (action.id == QLatin1String("mark_paid"))
        return Fix::MarkPaid;
    return Fix::None;
}

PaymentFields markPaidFields()
{
    PaymentFields fields;
    fields.paidAt = Clock::instance().now();
    fields.note = QStringLiteral("Отмечено из проверки");
    return fields;
}

// A payment is the client's transfer: the whole budget, or the fee when it is larger.
double markPaidAmount(const Row &order)
{
    // What the client owes with nothing recorded yet (the order has no payment rows).
    return computeClientRemainder(false, {}, getClientBudget(order), computeOrderIncome(order));
}

QString markedText(double amount) { return QStringLiteral("Оплата ") + formatMoney(amount) + QStringLiteral(" отмечена"); }

} // namespace

namespace {
// What the findings of the current data depend on, as the shared pulse's key
// plus the hidden list: the badge, the important section, the money screens
// and the assistant read one computation per state.
struct FindingsKey
{
    // Every write the findings may read, announced or not (as the pulse's
    // key: the important events are none of them).
    quint64 writes = 0;
    QDate day;
    TaxSettings tax;
    QStringList hidden;
    bool operator==(const FindingsKey &) const = default;
};

FindingsKey currentFindingsKey()
{
    return FindingsKey{QueryCache::instance().generationApartFrom(QStringLiteral("important_events")), Clock::instance().now().date(),
                       loadTaxSettings(), Prefs::instance().stringList(kHiddenKey)};
}

struct FindingsCache
{
    std::optional<FindingsKey> key;
    QList<AdvisorFinding> findings;
};

FindingsCache &findingsCache()
{
    static FindingsCache cache;
    return cache;
}
} // namespace

bool advisorFindingsAreCurrent()
{
    const FindingsCache &cache = findingsCache();
    return cache.key && *cache.key == currentFindingsKey();
}

QCoro::Task<AdvisorResult> loadAdvisorFindings(std::optional<MoneyPulse> pulse)
{
    AdvisorResult result;
    // A given pulse may be of another moment: only the current state's answer is kept.
    const bool current = !pulse.has_value();
    const FindingsKey key = current ? currentFindingsKey() : FindingsKey{};
    if (current && findingsCache().key == key) {
        result.findings = findingsCache().findings;
        co_return result;
    }
    try {
        const Rows orders = co_await listOrders();
        const Rows clients = co_await listClients();
        const PaymentsByOrder payments = co_await paymentsByOrder();
        if (!pulse)
            pulse = co_await currentMoneyPulse();
        result.findings = visibleFindings(clients, payments, *pulse, orders);
        // Kept only when nothing changed while it was read.
        if (current && currentFindingsKey() == key) {
            findingsCache().key = key;
            findingsCache().findings = result.findings;
        }
    } catch (const std::exception &e) {
        result.findings.clear();
        result.failed = true;
        result.error = errorText(e);
        logCheckFailure(e);
    }
    co_return result;
}

QCoro::Task<int> countAdvisorFindings()
{
    const AdvisorResult result = co_await loadAdvisorFindings();
    const int count = result.failed ? 0 : int(result.findings.size());
    co_return count;
}

void hideFinding(const QString &key)
{
    QStringList list = Prefs::instance().stringList(kHiddenKey);
    if (!list.contains(key)) {
        list << key;
        Prefs::instance().setValue(kHiddenKey, list);
    }
    notifyDataChanged();
}

void showHiddenFindings()
{
    Prefs::instance().remove(kHiddenKey);
    notifyDataChanged();
}


namespace {
QString fixText(int which)
{
    switch (which) {
    case 0: return QStringLiteral("Статус изменён на «Отменено» — заказ вышел из денег и повестки");
    case 1: return QStringLiteral("Заказ убран в корзину — оттуда его можно вернуть");
    case 2: return QStringLiteral("Скрыто");
    case 3: return QStringLiteral("Заказа больше нет");
    case 4: return QStringLiteral("По заказу уже есть платежи — ничего не записано");
    default: return QStringLiteral("У заказа не указана сумма");
    }
}
} // namespace

QCoro::Task<QString> applyFindingFix(AdvisorFinding finding, FindingAction action)
{
    QString text;
    // Cancelling or trashing takes the order out of the money, as a payment puts it in.
    if (fixOf(action) != Fix::Hide && fixOf(action) != Fix::None && !hasFinanceRight())
        co_return kFinanceRefusalText;
    switch (fixOf(action)) {
    case Fix::SetCancelled:
        co_await setOrderStatus(finding.orderId, status::kCancelled);
        notifyDataChanged(ChangedRows{{finding.orderId}});
        text = fixText(0);
        break;
    case Fix::Trash:
        co_await trashNote(finding.orderId);
        notifyDataChanged(ChangedRows{{finding.orderId}});
        text = fixText(1);
        break;
    case Fix::Hide:
        hideFinding(findingKey(finding));
        text = fixText(2);
        break;
    case Fix::MarkPaid: {
        const std::optional<Row> order = co_await getOrder(finding.orderId);
        if (!order) {
            text = fixText(3);
            break;
        }
        // The finding may be stale: once any payment exists the money is
        // already recorded, and a second one would count it twice.
        const Rows payments = co_await listOrderPayments(finding.orderId);
        if (!payments.isEmpty()) {
            text = fixText(4);
            break;
        }
        const double amount = markPaidAmount(*order);
        if (amount <= 0) {
            text = fixText(5);
            break;
        }
        co_await insertPayment(finding.orderId, amount, markPaidFields());
        notifyDataChanged(ChangedRows{{finding.orderId}});
        text = markedText(amount);
        break;
    }
    case Fix::None:
        break;
    }
    co_return text;
}

} // namespace tarvolen
