#include "moneypulse.h"

#include "moneyfigures.h"
#include "orderfinance.h"

#include "clients/clientstore.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "orders/orderstatus.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/signalwait.h"
#include "ui/format/moneyformat.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

namespace tarvolen {

namespace {

WorkTimeSource &workTimeSource()
{
    static WorkTimeSource source;
    return source;
}

AgendaSource &agendaSource()
{
    static AgendaSource source;
    return source;
}

QString pulseText(const Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

QString titleOf(const Row &row)
{
    const QString t = pulseText(row, QStringLiteral("title"));
    return t.isEmpty() ? QStringLiteral("Без названия") : t;
}

// What currentMoneyPulse's answer depends on besides the source hooks.
struct PulseKey
{
    // Every write the figures may read, announced or not. The data-change
    // signal is left out: it follows writes the wrapper counted (or a clear),
    // and the assistant's conversation raises it with nothing of this in it;
    // so are the important events, which no figure reads: filing them after
    // the start's first frame does not have every order summed again.
    quint64 writes = 0;
    QDate day;
    TaxSettings tax;
    bool operator==(const PulseKey &) const = default;
};

PulseKey currentPulseKey()
{
    return PulseKey{QueryCache::instance().generationApartFrom(QStringLiteral("important_events")),
                    asInstant(Clock::instance().now()).date(), loadTaxSettings()};
}

// One computation under way: its callers wait for `settled`.
class PulseFlight : public QObject
{
    Q_OBJECT
public:
    PulseKey key;
    std::optional<MoneyPulse> result;
    std::exception_ptr error;
Q_SIGNALS:
    void settled();
};

struct PulseCache
{
    std::optional<PulseKey> key;
    MoneyPulse pulse;
    // Shared so a waiter keeps the flight alive after the cache moved on.
    std::shared_ptr<PulseFlight> flight;
};

PulseCache &pulseCache()
{
    static PulseCache cache;
    return cache;
}

// Bounds as fixed-offset values, like the row dates they are compared with.
QDateTime midnight(const QDate &d) { return localInstant(d); }

QDate firstOfMonth(const QDate &d, int monthsOffset = 0) { return QDate(d.year(), d.month(), 1).addMonths(monthsOffset); }

// Month key as receivedByMonth and the stored createdAt write it: the year unpadded.
QString plainMonthKey(const QDate &d)
{
    return QString::number(d.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
}

double finiteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

struct Bounds
{
    QDateTime start, end, prevStart, prevEnd;
};

} // namespace

// A new source gives other figures: nothing computed before it is served.
void setWorkTimeSource(WorkTimeSource source)
{
    workTimeSource() = std::move(source);
    pulseCache() = PulseCache{};
}
void setAgendaSource(AgendaSource source)
{
    agendaSource() = std::move(source);
    pulseCache() = PulseCache{};
}

QDate threeMonthsBefore(const QDate &today) { return QDate(today.year(), today.month(), 1).addMonths(-3).addDays(today.day() - 1); }

QString shortMonthName(int month)
{
    static const char *names[] = {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

double orderTimeIncome(const OrderTimeRow &row)
{
    return computeOrderIncome(Row{{QStringLiteral("fee"), row.fee}, {QStringLiteral("amount"), row.amount}});
}

double medianHourRateOf(const QList<OrderTimeRow> &rows)
{
    QList<QPair<double, qint64>> pairs;
    pairs.reserve(rows.size());
    for (const OrderTimeRow &row : rows)
        pairs.append({orderTimeIncome(row), row.seconds});
    return computeMedianHourRate(pairs);
}

MoneyPulse buildMoneyPulse(const MoneyPulseInputs &in)
{
    MoneyPulse p;
    const QDateTime now = asInstant(in.now.isValid() ? in.now : Clock::instance().now());
    const QDate todayDate = now.date();
    const QDateTime today = midnight(todayDate);
    const QDateTime monthStart = midnight(firstOfMonth(todayDate));
    const QDateTime prevMonthStart = midnight(firstOfMonth(todayDate, -1));
    const QDateTime nextMonthStart = midnight(firstOfMonth(todayDate, 1));
    const QDateTime yearStart = midnight(QDate(todayDate.year(), 1, 1));
    const QDateTime threeAgo = midnight(threeMonthsBefore(todayDate));
    const TaxSettings &tax = in.taxSettings;
    p.taxSettings = tax;

    QSet<QString> companyNames;
    for (const Row &c : in.clients)
        if (!pulseText(c, QStringLiteral("company")).trimmed().isEmpty())
            companyNames.insert(pulseText(c, QStringLiteral("name")).trimmed().toLower());

    // Each expense's columns are read once for the split and every sum below.
    const QList<ExpenseFacts> expenses = expenseFacts(in.expenses);
    const ExpenseSplitByOrder split = splitExpensesByOrder(expenses);

    for (const QString &bucket : boardStatuses())
        p.statusCounts.insert(bucket, 0);

    QList<RecognitionItem> items;
    double recognised3 = 0;
    double lastMonthCompanies = 0;
    double lastMonthPersons = 0;
    QList<Receivable> receivables;
    ProfitTally profitTally;

    auto taxBaseOf = [&](double y, double income, double budget) {
        if (y <= 0 || tax.mode == QLatin1String("none"))
            return 0.0;
        if (tax.mode == QLatin1String("usn6") || income <= 0)
            return y;
        return std::min(splitFeeShare(y, income, budget).share, income);
    };

    // The six months the charts show, oldest first, by one number per month.
    const auto monthIndex = [](int year, int month) { return year * 12 + month - 1; };
    const QDate firstChartMonth = firstOfMonth(todayDate, -5);
    const int chartFrom = monthIndex(firstChartMonth.year(), firstChartMonth.month());
    const auto chartSlot = [&](int year, int month) {
        const int k = monthIndex(year, month) - chartFrom;
        return k >= 0 && k < 6 ? k : -1;
    };
    double recognisedByMonth[6] = {};
    double receivedInMonth[6] = {};
    const int threeAgoMonth = monthIndex(threeAgo.date().year(), threeAgo.date().month());
    const int nowMonth = monthIndex(todayDate.year(), todayDate.month());

    // The sums over every payment, in the order the payments come, as the
    // list functions of moneyperiods.h add them up.
    const QDateTime tomorrow = midnight(todayDate.addDays(1));
    double receivedThisYear = 0;
    double promisedRestOfMonth = 0;
    double overduePromised = 0;
    OverdueBuckets overdueBuckets;
    double payDelaySum = 0;
    int payDelayCount = 0;

    // Few distinct statuses: each text is folded once.
    QHash<QString, QString> bucketOfStatus;

    for (const Row &order : in.orders) {
        const QVariant statusValue = order.value(QStringLiteral("status"));
        const QString statusText = statusValue.isNull() ? QString() : statusValue.toString();
        auto known = bucketOfStatus.constFind(statusText);
        if (known == bucketOfStatus.cend())
            known = bucketOfStatus.insert(statusText, canonicalStatus(statusValue));
        // The status, the fee and the budget are read once for every rule below.
        const QString bucket = *known;
        if (bucket == status::kCancelled)
            continue;
        const bool done = bucket == status::kDone;
        const qint64 id = order.value(QStringLiteral("id")).toLongLong();
        const double fee = amountValue(order.value(QStringLiteral("fee")));
        const double B = amountValue(order.value(QStringLiteral("amount")));
        const double I = fee > 0 ? fee : B;
        const Rows &paymentRows = in.payments.value(id);
        const QString title = titleOf(order);
        const QString clientName = pulseText(order, QStringLiteral("clientName"));

        p.totalIncome += I;
        if (!done) {
            p.incomeInWork += I;
            p.activeOrderCount += 1;
        }

        // Each payment's dates and amount are read once, and every sum over
        // it is taken in this one pass.
        int maxOverdue = 0;
        double paidAll = 0, paidThisMonth = 0, paidThisYear = 0, paidLastMonth = 0;
        for (const Row &row : paymentRows) {
            const QDateTime paidAt = rowDate(row, QStringLiteral("paidAt"));
            const QDateTime planned = rowDate(row, QStringLiteral("plannedAt"));
            const double x = paymentAmount(row);

            if (paidAt.isValid()) {
                if (paidAt < tomorrow) {
                    paidAll += x;
                    if (paidAt >= monthStart && paidAt < nextMonthStart)
                        paidThisMonth += x;
                    if (paidAt >= yearStart) {
                        paidThisYear += x;
                        receivedThisYear += x;
                    }
                    if (paidAt >= prevMonthStart && paidAt < monthStart)
                        paidLastMonth += x;
                    const QDate paidDay = paidAt.date();
                    if (const int k = chartSlot(paidDay.year(), paidDay.month()); k >= 0)
                        receivedInMonth[k] += x;
                }
                // Only a payment with no plan is timed from its creation.
                const QDateTime start = planned.isValid() ? planned : rowDate(row, QStringLiteral("createdAt"));
                if (start.isValid()) {
                    payDelaySum += double(std::clamp<qint64>(wholeDaysBetween(start, paidAt), 0, 3650));
                    ++payDelayCount;
                }
                continue;
            }
            if (!planned.isValid())
                continue;

            // A promise: client money for the month's cash, the user's share when overdue.
            if (planned >= today && planned < nextMonthStart)
                promisedRestOfMonth += x;
            if (planned < today) {
                const double share = splitFeeShare(x, I, B).share;
                overduePromised += share;
                const qint64 days = wholeDaysBetween(planned, today);
                if (days <= 7)
                    overdueBuckets.upTo7Days += share;
                else if (days <= 30)
                    overdueBuckets.days8To30 += share;
                else
                    overdueBuckets.over30Days += share;
            }

            const qint64 late = planned.date().daysTo(todayDate);
            maxOverdue = std::max<qint64>(maxOverdue, std::min<qint64>(late, 100000));
            if (x > 0) {
                ExpectedPayment e;
                bool isNumber = false;
                const double pid = row.value(QStringLiteral("id")).toDouble(&isNumber);
                e.paymentId = isNumber && std::isfinite(pid) && std::fabs(pid) < 9.0e18 ? qint64(std::trunc(pid)) : 0;
                e.orderId = id;
                e.title = title;
                e.clientName = clientName;
                e.amount = x;
                e.plannedAt = planned;
                e.overdueDays = int(std::clamp<qint64>(late, 0, 100000));
                p.expectedPayments.append(e);
            }
        }

        // computeReceivedIncome over the sums above.
        const double receivedAmount = !paymentRows.isEmpty() ? paidAll : (done ? std::max(B, I) : 0.0);
        double receivedIncome = 0;
        if (receivedAmount > 0) {
            const double share = I > 0 && B > I ? (I / B) * receivedAmount : receivedAmount;
            receivedIncome = I > 0 && share > I ? I : share;
        }
        const double owed = std::max(0.0, I - receivedIncome);
        if (owed > 0) {
            p.receivableTotal += owed;
            p.debtorCount += 1;
            receivables.append(Receivable{id, title, clientName, owed, maxOverdue});
        }

        p.receivedAllTime += paidAll;
        const FeeShare monthShare = splitFeeShare(paidThisMonth, I, B);
        p.feeReceivedThisMonth += monthShare.share;
        p.transitReceivedThisMonth += monthShare.transit;
        p.transitReceivedThisYear += splitFeeShare(paidThisYear, I, B).transit;

        if (fee <= 0 && B > 0) // isOrderWithoutFee
            p.ordersWithoutFee += 1;

        const double yearBase = taxBaseOf(paidThisYear, I, B);
        const double lastMonthBase = taxBaseOf(paidLastMonth, I, B);
        p.taxBaseYear += yearBase;
        if (companyNames.contains(clientName.trimmed().toLower())) {
            p.taxBaseFromCompanies += yearBase;
            lastMonthCompanies += lastMonthBase;
        } else {
            p.taxBaseFromPersons += yearBase;
            lastMonthPersons += lastMonthBase;
        }

        p.statusCounts[bucket] += 1;
        if (!done)
            p.openIncomeByStatus[bucket] += I;

        // recognitionOf, with the status and the income read above.
        if (bucket != status::kNew) {
            QDateTime start = rowDate(order, QStringLiteral("datetime"));
            if (!start.isValid())
                start = rowDate(order, QStringLiteral("createdAt"));
            if (start.isValid()) {
                QDateTime end = rowDate(order, QStringLiteral("deadline"));
                if (!end.isValid())
                    end = start;
                double inLastThree = 0; // recognisedInPeriod(parts, threeAgo, now)
                for (const MonthPart &part : splitAcrossMonthParts(start, end, I)) {
                    const int m = monthIndex(part.year, part.month);
                    if (m >= threeAgoMonth && m <= nowMonth)
                        inLastThree += part.amount;
                    if (const int k = chartSlot(part.year, part.month); k >= 0)
                        recognisedByMonth[k] += part.amount;
                }
                recognised3 += inLastThree;
                items.append(RecognitionItem{I, start, end});
            }
        }

        const ExpenseSplit es = split.value(id);
        profitTally.add(fee, B, es);
        if (I > 0 || es.own > 0)
            p.orderProfits.append(OrderProfitRow{id, title, clientName, I, statusText, orderProfit(I, B, es.clientPaid, es.own)});
    }

    // Expense sums, the same rules as the store's queries.
    const QSet<qint64> &live = in.noteIds.live;
    const OwnExpenses own(expenses, live);
    auto ownSince = [&](const QDateTime &t) { return own.sumSince(toIsoLocal(t)); };
    p.ownExpensesAllTime = own.sumSince();
    p.profit = profitTally.figures(p.ownExpensesAllTime);
    const double own3 = ownSince(threeAgo);
    p.avgMonthlyRecognisedIncome = recognised3 / 3.0;
    p.avgMonthlyOwnExpenses = own3 / 3.0;

    std::stable_sort(p.orderProfits.begin(), p.orderProfits.end(),
                     [](const OrderProfitRow &a, const OrderProfitRow &b) { return a.profit > b.profit; });

    for (int k = 5; k >= 0; --k)
        p.monthlyRecognised.append(MonthAmount{shortMonthName(firstOfMonth(todayDate, -k).month()), recognisedByMonth[5 - k]});

    const QDate monday = todayDate.addDays(-(todayDate.dayOfWeek() - 1));
    const QList<QPair<PulsePeriod, Bounds>> bounds = {
        {PulsePeriod::Today, {today, midnight(todayDate.addDays(1)), midnight(todayDate.addDays(-1)), today}},
        {PulsePeriod::Week, {midnight(monday), midnight(monday.addDays(7)), midnight(monday.addDays(-7)), midnight(monday)}},
        {PulsePeriod::Month, {monthStart, nextMonthStart, prevMonthStart, monthStart}},
        {PulsePeriod::Half,
         {midnight(firstOfMonth(todayDate, -5)), nextMonthStart, midnight(firstOfMonth(todayDate, -11)),
          midnight(firstOfMonth(todayDate, -5))}},
    };
    for (const auto &[period, b] : bounds) {
        PeriodTotals t;
        t.ownExpenses = std::max(0.0, ownSince(b.start) - ownSince(b.end));
        t.prevOwnExpenses = std::max(0.0, ownSince(b.prevStart) - ownSince(b.prevEnd));
        t.income = sumRecognisedInRange(items, b.start, b.end);
        t.prevIncome = sumRecognisedInRange(items, b.prevStart, b.prevEnd);
        p.periods.insert(period, t);
    }

    const MonthMap ownByMonth = ownExpensesByMonthIn(expenses, live, toIsoLocal(midnight(firstOfMonth(todayDate, -5))));
    for (int k = 5; k >= 0; --k) {
        p.monthlyOwnExpenses.append(monthAmount(ownByMonth, plainMonthKey(firstOfMonth(todayDate, -k))));
        p.monthlyReceived.append(receivedInMonth[5 - k]);
    }

    // Work time.
    const WorkTimeFigures &wt = in.workTime;
    p.workSecondsThisMonth = wt.workSecondsThisMonth;
    p.focusSessionsThisMonth = wt.focusSessions;
    p.interruptedFocusThisMonth = wt.interruptedFocus;
    p.workSecondsByDay = wt.workSecondsByDay;
    for (const OrderTimeRow &row : wt.topOrders.mid(0, 3))
        p.busiestOrders.append(TimedOrder{orderTimeIncome(row), row.seconds,
                                          row.title.isEmpty() ? QStringLiteral("Без названия") : row.title});
    p.medianHourRate = medianHourRateOf(wt.topOrders);
    p.billableShareThisMonth = clampRatio(wt.billableSecondsThisMonth, wt.workSecondsThisMonth);
    p.agenda = in.agenda.items;
    p.urgentAgendaCount = in.agenda.urgentCount;

    // Cash.
    p.promisedRestOfMonth = promisedRestOfMonth;
    p.overduePromised = overduePromised;
    std::stable_sort(p.expectedPayments.begin(), p.expectedPayments.end(),
                     [](const ExpectedPayment &a, const ExpectedPayment &b) { return a.plannedAt < b.plannedAt; });
    std::stable_sort(receivables.begin(), receivables.end(),
                     [](const Receivable &a, const Receivable &b) { return a.owed > b.owed; });
    p.receivedThisMonth = receivedInMonth[5];
    p.receivedThisYear = receivedThisYear;
    p.expectedCashThisMonth = p.receivedThisMonth + p.promisedRestOfMonth;
    p.overdueBuckets = overdueBuckets;
    p.avgPayDelayDays = payDelayCount ? payDelaySum / payDelayCount : 0.0;

    // Overheads and break-even.
    const QString monthStartText = toIsoLocal(monthStart);
    const QString threeAgoText = toIsoLocal(threeAgo);
    p.overheadThisMonth = fixedExpensesIn(expenses, in.noteIds.cancelled, monthStartText);
    const double business3 = businessExpensesIn(expenses, threeAgoText);
    p.fixedCostsPerMonth = business3 / 3.0;
    const double cancelled3 = cancelledOrderExpensesIn(expenses, in.noteIds.cancelled, threeAgoText);
    const double variable3 = std::max(0.0, own3 - business3 - cancelled3);
    const double margin = recognised3 > 0 ? (recognised3 - variable3) / recognised3 * 100.0 : 0.0;
    p.breakEvenMonthlyRevenue = finiteOrZero(breakEvenRevenue(p.fixedCostsPerMonth, margin));

    p.ownExpensesThisYear = ownSince(yearStart);

    // Tax: the previous month's estimate feeds the year estimate's calendar.
    const bool expensesCount = tax.mode == QLatin1String("usn15") || tax.mode == QLatin1String("ausn20");
    const double lastMonthExpenses = expensesCount ? std::max(0.0, ownSince(prevMonthStart) - ownSince(monthStart)) : 0.0;
    TaxEstimateOptions monthOptions;
    monthOptions.now = now;
    const int oneMonth = 1;
    const TaxEstimate monthEstimate =
        estimateTax(tax, lastMonthCompanies, lastMonthPersons, lastMonthExpenses, p.taxBaseYear, oneMonth, monthOptions);
    TaxEstimateOptions yearOptions;
    yearOptions.now = now;
    yearOptions.ordersWithoutFee = int(std::min<qint64>(p.ordersWithoutFee, 1 << 30));
    yearOptions.previousMonthTax = monthEstimate.tax;
    p.taxBaseMonths = calendarMonthsTouched(yearStart.date(), todayDate);
    p.taxEstimate = estimateTax(tax, p.taxBaseFromCompanies, p.taxBaseFromPersons, p.ownExpensesThisYear,
                                p.taxBaseYear, p.taxBaseMonths, yearOptions);

    p.topReceivables = receivables.mid(0, 8);
    p.cancelledOrderIds = in.noteIds.cancelled;
    return p;
}

QCoro::Task<MoneyPulse> computeMoneyPulse()
{
    MoneyPulseInputs in;
    in.now = Clock::instance().now();
    in.orders = co_await listOrders();
    in.payments = co_await paymentsByOrder();
    in.taxSettings = loadTaxSettings();
    in.clients = co_await listClients();
    in.expenses = co_await loadAllExpenses();
    auto db = co_await DatabaseService::instance().getDatabase();
    in.noteIds = noteIdSets(*db);
    if (const WorkTimeSource source = workTimeSource())
        in.workTime = co_await source(midnight(firstOfMonth(in.now.date())), in.now.date().addDays(-27));
    if (const AgendaSource source = agendaSource())
        in.agenda = source(in.orders, in.now);
    MoneyPulse pulse = buildMoneyPulse(in);
    co_return pulse;
}

bool moneyPulseIsCurrent()
{
    const PulseCache &cache = pulseCache();
    return cache.key && *cache.key == currentPulseKey();
}

QCoro::Task<MoneyPulse> currentMoneyPulse()
{
    const PulseKey key = currentPulseKey();
    PulseCache &cache = pulseCache();
    // Each answer is a copy: QCoro's co_return moves out of a plain lvalue.
    if (cache.key && *cache.key == key)
        co_return MoneyPulse(cache.pulse);
    if (cache.flight && cache.flight->key == key) {
        const std::shared_ptr<PulseFlight> flight = cache.flight;
        if (!flight->result && !flight->error)
            co_await waitForSignal(flight.get(), &PulseFlight::settled);
        if (flight->error)
            std::rethrow_exception(flight->error);
        co_return MoneyPulse(*flight->result);
    }

    const auto flight = std::make_shared<PulseFlight>();
    flight->key = key;
    cache.flight = flight;
    try {
        QCoro::Task<MoneyPulse> computing = computeMoneyPulse();
        flight->result = co_await std::move(computing);
        static quint64 computed = 0;
        flight->result->serial = ++computed;
    } catch (...) {
        flight->error = std::current_exception();
    }
    // A source swapped meanwhile emptied the cache; a later flight owns it now.
    PulseCache &after = pulseCache();
    if (after.flight == flight) {
        after.flight.reset();
        if (flight->result) {
            after.key = key;
            after.pulse = *flight->result;
        }
    }
    Q_EMIT flight->settled();
    if (flight->error)
        std::rethrow_exception(flight->error);
    co_return MoneyPulse(*flight->result);
}

} // namespace tarvolen

#include "moneypulse.moc"
