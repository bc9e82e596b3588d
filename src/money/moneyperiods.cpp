#include "moneyperiods.h"

#include "orderfinance.h"
#include "platform/clock.h"
#include "platform/isotime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolen {

namespace {

QDateTime periodNow(const QDateTime &now) { return now.isValid() ? now : Clock::instance().now(); }

// Promised, not received: no parsable paidAt, and a parsable plannedAt.
QDateTime promisedAt(const PaymentFacts &p)
{
    if (p.paid())
        return {};
    return p.plannedAt;
}

} // namespace

void addMonthAmounts(MonthMap &target, const QString &key, double amount)
{
    for (auto &entry : target) {
        if (entry.first == key) {
            entry.second += amount;
            return;
        }
    }
    target.append({key, amount});
}

double monthAmount(const MonthMap &map, const QString &key)
{
    for (const auto &entry : map)
        if (entry.first == key)
            return entry.second;
    return 0;
}

qint64 wholeDaysBetween(const QDateTime &from, const QDateTime &to)
{
    return from.msecsTo(to) / 86400000; // C++ division truncates toward zero
}

double clampRatio(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 0;
    const double r = double(part) / double(whole);
    return std::clamp(r, 0.0, 1.0);
}

double breakEvenRevenue(double fixedCosts, double marginPercent)
{
    if (!(fixedCosts > 0))
        return 0;
    if (marginPercent > 0)
        return fixedCosts / (marginPercent / 100.0);
    return std::numeric_limits<double>::infinity();
}

double averagePayDelayDays(const QList<PaymentFacts> &payments)
{
    double sum = 0;
    int count = 0;
    for (const PaymentFacts &p : payments) {
        const QDateTime &paidAt = p.paidAt;
        if (!paidAt.isValid())
            continue;
        QDateTime start = p.plannedAt;
        if (!start.isValid())
            start = p.createdAt;
        if (!start.isValid())
            continue;
        sum += double(std::clamp<qint64>(wholeDaysBetween(start, paidAt), 0, 3650));
        ++count;
    }
    return count ? sum / count : 0.0;
}

double averagePayDelayDays(const Rows &payments) { return averagePayDelayDays(paymentFacts(payments)); }

OverdueBuckets bucketOverduePromises(const QList<PaymentFacts> &payments, const QDateTime &nowIn)
{
    // Row dates are fixed-offset values; a local-time bound would ask the
    // zone on every comparison.
    const QDateTime now = asInstant(nowIn);
    OverdueBuckets b;
    for (const PaymentFacts &p : payments) {
        const QDateTime planned = promisedAt(p);
        // A promise is overdue only once its moment has passed; one due later
        // today is not late yet (the same rule as sumOverduePromises).
        if (!planned.isValid() || planned >= now)
            continue;
        const qint64 days = wholeDaysBetween(planned, now);
        const double amount = p.amount;
        if (days <= 7)
            b.upTo7Days += amount;
        else if (days <= 30)
            b.days8To30 += amount;
        else
            b.over30Days += amount;
    }
    return b;
}

OverdueBuckets bucketOverduePromises(const Rows &payments, const QDateTime &now)
{
    return bucketOverduePromises(paymentFacts(payments), now);
}

MonthMap receivedByMonth(const QList<PaymentFacts> &payments, const QDateTime &now)
{
    const QDateTime tomorrow = localInstant(periodNow(now).date().addDays(1));
    MonthMap out;
    for (const PaymentFacts &p : payments) {
        const QDateTime &paidAt = p.paidAt;
        if (!paidAt.isValid() || paidAt >= tomorrow)
            continue;
        const QString key = QString::number(paidAt.date().year()) + QLatin1Char('-')
                            + QStringLiteral("%1").arg(paidAt.date().month(), 2, 10, QLatin1Char('0'));
        addMonthAmounts(out, key, p.amount);
    }
    return out;
}

MonthMap receivedByMonth(const Rows &payments, const QDateTime &now) { return receivedByMonth(paymentFacts(payments), now); }

double sumOverduePromises(const QList<PaymentFacts> &payments, const QDateTime &nowIn)
{
    const QDateTime now = asInstant(nowIn);
    double sum = 0;
    for (const PaymentFacts &p : payments) {
        const QDateTime planned = promisedAt(p);
        if (planned.isValid() && planned < now)
            sum += p.amount;
    }
    return sum;
}

double sumOverduePromises(const Rows &payments, const QDateTime &now)
{
    return sumOverduePromises(paymentFacts(payments), now);
}

double sumPromisedBetween(const QList<PaymentFacts> &payments, const QDateTime &fromIn, const QDateTime &toIn)
{
    const QDateTime from = asInstant(fromIn), to = asInstant(toIn);
    double sum = 0;
    for (const PaymentFacts &p : payments) {
        const QDateTime planned = promisedAt(p);
        if (planned.isValid() && planned >= from && planned < to)
            sum += p.amount;
    }
    return sum;
}

double sumPromisedBetween(const Rows &payments, const QDateTime &from, const QDateTime &to)
{
    return sumPromisedBetween(paymentFacts(payments), from, to);
}

QString monthKey(const QDate &d)
{
    const int y = d.year(), m = d.month();
    if (y < 0 || y > 9999 || m < 1 || m > 12)
        return QStringLiteral("%1-%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    // Called for every month of every order: written digit by digit.
    const char16_t text[7] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                              char16_t(u'0' + y % 10),   u'-',                           char16_t(u'0' + m / 10),
                              char16_t(u'0' + m % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 7);
}

QString monthKey(const QDateTime &date) { return monthKey(date.date()); }

MonthParts splitAcrossMonthParts(const QDateTime &start, const QDateTime &end, double amount)
{
    MonthParts out;
    if (!(amount > 0) || !std::isfinite(amount) || !start.isValid())
        return out;
    const QDate s = start.date();
    const QDate e = end.isValid() ? end.date() : s;
    if (!(e > s)) {
        out.append({s.year(), s.month(), amount});
        return out;
    }
    const qint64 days = s.daysTo(e) + 1;
    // Walk month by month rather than day by day: a far deadline stays cheap.
    struct Count
    {
        int year, month;
        qint64 days;
    };
    QVarLengthArray<Count, 16> counts;
    // Months counted by year and number: QDate::addMonths costs more than all the rest.
    int year = s.year(), month = s.month();
    for (;;) {
        const QDate monthStart(year, month, 1);
        if (!(monthStart <= e))
            break;
        const QDate monthEnd(year, month, monthStart.daysInMonth());
        const QDate first = std::max(s, monthStart);
        const QDate last = std::min(e, monthEnd);
        counts.append({year, month, first.daysTo(last) + 1});
        if (++month > 12) {
            month = 1;
            if (++year == 0) // the calendar has no year 0
                year = 1;
        }
    }
    double running = 0;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        if (i + 1 < counts.size()) {
            const double part = double(counts[i].days) * amount / double(days);
            running += part;
            out.append({counts[i].year, counts[i].month, part});
        } else {
            out.append({counts[i].year, counts[i].month, amount - running});
        }
    }
    return out;
}

MonthMap splitAcrossMonths(const QDateTime &start, const QDateTime &end, double amount)
{
    MonthMap out;
    for (const MonthPart &part : splitAcrossMonthParts(start, end, amount))
        out.append({monthKey(QDate(part.year, part.month, 1)), part.amount});
    return out;
}

double recognisedInPeriod(const QDateTime &start, const QDateTime &end, const QDateTime &periodStart,
                          const QDateTime &periodEnd, double amount)
{
    return recognisedInPeriod(splitAcrossMonths(start, end, amount), periodStart, periodEnd);
}

namespace {
// The first day of the month a key of monthKey() names.
QDate monthOfKey(const QString &key)
{
    const auto digit = [&key](int i) { return int(key.at(i).unicode()) - '0'; };
    const auto isDigitAt = [&key](int i) { return key.at(i).unicode() >= '0' && key.at(i).unicode() <= '9'; };
    if (key.size() == 7 && key.at(4) == u'-' && isDigitAt(0) && isDigitAt(1) && isDigitAt(2) && isDigitAt(3) && isDigitAt(5)
        && isDigitAt(6))
        return QDate(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(5) * 10 + digit(6), 1);
    return QDate(key.left(4).toInt(), key.mid(5, 2).toInt(), 1);
}
} // namespace

double recognisedInPeriod(const MonthMap &parts, const QDateTime &periodStart, const QDateTime &periodEnd)
{
    if (parts.isEmpty() || !periodStart.isValid() || !periodEnd.isValid())
        return 0;
    const QDate from = periodStart.date();
    const QDate to = periodEnd.date();
    double sum = 0;
    for (const auto &[key, part] : parts) {
        const QDate first = monthOfKey(key);
        const QDate last = first.addMonths(1).addDays(-1);
        if (!(first > to) && !(last < from))
            sum += part;
    }
    return sum;
}

double recognisedShare(double amount, const QDateTime &start, const QDateTime &end, const QDateTime &rangeStart,
                       const QDateTime &rangeEnd)
{
    if (!(amount > 0) || !start.isValid() || !rangeStart.isValid() || !rangeEnd.isValid())
        return 0;
    const QDate s = start.date();
    const QDate e = end.isValid() ? end.date() : s;
    const QDate rs = rangeStart.date();
    const QDate re = rangeEnd.date();
    if (re < rs)
        return 0;
    if (e > s) {
        const qint64 total = s.daysTo(e) + 1;
        const QDate os = std::max(s, rs);
        const QDate oe = std::min(e, re);
        const qint64 overlap = os.daysTo(oe) + 1;
        if (overlap <= 0)
            return 0;
        return overlap < total ? amount * double(overlap) / double(total) : amount;
    }
    return s >= rs && s <= re ? amount : 0.0;
}

double sumRecognisedInRange(const QList<RecognitionItem> &items, const QDateTime &from, const QDateTime &to)
{
    const QDateTime rangeEnd = to.addDays(-1);
    double sum = 0;
    for (const RecognitionItem &item : items)
        sum += recognisedShare(item.amount, item.start, item.end, from, rangeEnd);
    return sum;
}

} // namespace tarvolen
