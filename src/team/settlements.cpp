#include "settlements.h"

#include "teamrows.h"

#include "orders/orderstatus.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {
const QString kSettleId = QStringLiteral("id");
const QString kSettleMemberId = QStringLiteral("memberId");
const QString kSettleTaskId = QStringLiteral("taskId");
const QString kSettleAmount = QStringLiteral("amount");

qint64 settleMemberOf(const Row &r) { return teamIntField(r.value(kSettleMemberId)); }

// "yyyy-MM-ddTHH:mm:ss" with an optional ".zzz" and nothing else: the one
// stored form, local and without a zone, whose text order is its time order.
// Such texts are compared as text; any other form is parsed.
bool isPlainLocalIso(const QString &t)
{
    const qsizetype n = t.size();
    if (n != 19 && n != 23)
        return false;
    static const char shape[] = "dddd-dd-ddTdd:dd:dd.ddd";
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t.at(i);
        if (shape[i] == 'd' ? !(c >= u'0' && c <= u'9') : c != QLatin1Char(shape[i]))
            return false;
    }
    auto num = [&](int from, int len) { return QStringView(t).mid(from, len).toInt(); };
    return QDate::isValid(num(0, 4), num(5, 2), num(8, 2)) && num(11, 2) < 24 && num(14, 2) < 60 && num(17, 2) < 60;
}
// The same moment as a plain text padded to milliseconds, for comparisons.
QString plainTimeKey(const QString &t) { return t.size() == 19 ? t + QStringLiteral(".000") : t; }
double settleAmountOf(const Row &r) { return teamAmountField(r.value(kSettleAmount)); }
QString settleText(const Row &r, const QString &key) { return r.value(key).toString(); }
} // namespace

TeamLedger readTeamLedger(const Rows &assignments, const Rows &expenses, const Rows &sessions)
{
    TeamLedger l;
    // A row without a member counts in no figure: its other columns are not read.
    l.assignments.reserve(assignments.size());
    for (const Row &a : assignments)
        if (const qint64 m = settleMemberOf(a))
            l.assignments.append({m, teamIntField(a.value(kSettleTaskId)), settleAmountOf(a)});
    l.expenses.reserve(expenses.size());
    for (const Row &e : expenses)
        if (const qint64 m = settleMemberOf(e))
            l.expenses.append({m, teamIntField(e.value(kSettleTaskId)), settleAmountOf(e),
                               e.value(QStringLiteral("payer")).toString().trimmed().toLower() == QLatin1String("client"),
                               e.value(QStringLiteral("createdAt")).toString()});
    l.sessions.reserve(sessions.size());
    for (const Row &w : sessions)
        if (const qint64 m = settleMemberOf(w))
            l.sessions.append({m, teamIntField(w.value(QStringLiteral("seconds"))), w.value(QStringLiteral("startedAt")).toString()});
    return l;
}

bool isArchivedMember(const Row &member) { return !settleText(member, QStringLiteral("archivedAt")).trimmed().isEmpty(); }

bool isStaffMember(const Row &member) { return settleText(member, QStringLiteral("kind")).trimmed() == QLatin1String("staff"); }

Rows activeMembers(const Rows &members)
{
    Rows out;
    for (const Row &m : members)
        if (!isArchivedMember(m))
            out << m;
    return out;
}

Rows archivedMembers(const Rows &members)
{
    Rows out;
    for (const Row &m : members)
        if (isArchivedMember(m))
            out << m;
    return out;
}

MemberSettlements computeMemberSettlements(const Rows &assignments, const Rows &expenses, const Rows &sessions)
{
    return computeMemberSettlements(readTeamLedger(assignments, expenses, sessions));
}

MemberSettlements computeMemberSettlements(const TeamLedger &ledger)
{
    MemberSettlements out;
    QHash<qint64, QSet<qint64>> orders;
    auto entry = [&](qint64 id) -> MemberSettlement & {
        auto it = out.byId.find(id);
        if (it == out.byId.end()) {
            out.ids << id;
            it = out.byId.insert(id, MemberSettlement{});
        }
        return *it;
    };
    for (const TeamSlotFacts &a : ledger.assignments) {
        if (a.memberId == 0)
            continue;
        entry(a.memberId).accrued += a.amount;
        orders[a.memberId].insert(a.taskId);
    }
    for (const TeamExpenseFacts &e : ledger.expenses) {
        if (e.memberId == 0)
            continue;
        MemberSettlement &s = entry(e.memberId);
        s.paid += e.amount;
        if (e.paidByClient)
            s.paidByClient += e.amount;
    }
    for (const TeamSessionFacts &w : ledger.sessions) {
        if (w.memberId == 0)
            continue;
        MemberSettlement &s = entry(w.memberId);
        s.seconds += w.seconds;
        s.sessions += 1;
    }
    for (auto it = out.byId.begin(); it != out.byId.end(); ++it) {
        it->accrued = roundKopecks(it->accrued);
        it->paid = roundKopecks(it->paid);
        it->paidByClient = roundKopecks(it->paidByClient);
        it->orders = int(orders.value(it.key()).size());
    }
    return out;
}

TeamPayoutTotals sumTeamPayouts(const Rows &members, const MemberSettlements &settlements)
{
    TeamPayoutTotals t;
    for (const Row &m : members) {
        ++t.members;
        const MemberSettlement *s = settlements.find(teamIntField(m.value(kSettleId)));
        if (!s)
            continue;
        t.accrued += s->accrued;
        t.paid += s->paid;
        const double debt = s->debt();
        if (debt > 0) {
            t.owed += debt;
            ++t.debtors;
        }
    }
    t.accrued = roundKopecks(t.accrued);
    t.paid = roundKopecks(t.paid);
    t.owed = roundKopecks(t.owed);
    return t;
}

QList<OpenPosition> listOpenPositions(const Rows &assignments, const Rows &expenses, const QHash<qint64, Row> &ordersById,
                                      const Rows &activeMemberRows)
{
    return listOpenPositions(readTeamLedger(assignments, expenses, {}), ordersById, activeMemberRows);
}

QList<OpenPosition> listOpenPositions(const TeamLedger &ledger, const QHash<qint64, Row> &ordersById,
                                      const Rows &activeMemberRows)
{
    QHash<qint64, QString> names;
    for (const Row &m : activeMemberRows) {
        const QVariant n = m.value(QStringLiteral("name"));
        names.insert(teamIntField(m.value(kSettleId)), n.isNull() ? QString() : n.toString());
    }
    struct Sums
    {
        double accrued = 0, paid = 0;
    };
    using Key = QPair<qint64, qint64>;
    QList<Key> keys;
    QHash<Key, Sums> sums;
    auto keyOf = [&](const auto &r) -> std::optional<Key> {
        const qint64 m = r.memberId;
        if (m == 0 || !names.contains(m))
            return std::nullopt;
        const qint64 t = r.taskId;
        if (t < 1)
            return std::nullopt;
        return Key{m, t};
    };
    for (const TeamSlotFacts &a : ledger.assignments) {
        const auto k = keyOf(a);
        if (!k)
            continue;
        auto it = sums.find(*k);
        if (it == sums.end()) {
            keys << *k;
            it = sums.insert(*k, Sums{});
        }
        it->accrued += a.amount;
    }
    for (const TeamExpenseFacts &e : ledger.expenses) {
        const auto k = keyOf(e);
        if (!k)
            continue;
        auto it = sums.find(*k);
        if (it != sums.end())
            it->paid += e.amount;
    }
    QList<OpenPosition> out;
    for (const Key &k : keys) {
        const Sums s = sums.value(k);
        OpenPosition p;
        p.memberId = k.first;
        p.memberName = names.value(k.first);
        p.taskId = k.second;
        p.accrued = roundKopecks(s.accrued);
        p.paid = roundKopecks(s.paid);
        if (p.remainder() <= 0)
            continue;
        auto o = ordersById.constFind(k.second);
        if (o == ordersById.constEnd()) {
            p.orderTitle = QStringLiteral("Заказ");
        } else {
            const QVariant title = o->value(QStringLiteral("title"));
            p.orderTitle = title.isNull() ? QStringLiteral("Заказ") : title.toString();
            const QVariant status = o->value(QStringLiteral("status"));
            p.orderClosed = isCompletedStatus(status) || isCancelledStatus(status);
            p.deadline = orderDeadline(*o);
        }
        out << p;
    }
    std::stable_sort(out.begin(), out.end(), [](const OpenPosition &a, const OpenPosition &b) {
        if (a.orderClosed != b.orderClosed)
            return a.orderClosed;
        if (a.deadline && b.deadline && *a.deadline != *b.deadline)
            return *a.deadline < *b.deadline;
        if (bool(a.deadline) != bool(b.deadline))
            return bool(a.deadline);
        return a.remainder() > b.remainder();
    });
    return out;
}

QHash<qint64, MemberMonthOutput> computeMonthOutput(const Rows &sessions, const QDateTime &monthStart)
{
    return computeMonthOutput(readTeamLedger({}, {}, sessions).sessions, monthStart);
}

QHash<qint64, MemberMonthOutput> computeMonthOutput(const QList<TeamSessionFacts> &sessions, const QDateTime &monthStart)
{
    QHash<qint64, MemberMonthOutput> out;
    const QString startText = toIsoLocal(monthStart);
    const bool plainStart = isPlainLocalIso(startText);
    for (const TeamSessionFacts &w : sessions) {
        const qint64 m = w.memberId;
        if (m == 0)
            continue;
        const QString &text = w.startedAt;
        if (plainStart && isPlainLocalIso(text)) {
            if (plainTimeKey(text) < startText)
                continue;
        } else {
            const QDateTime start = parseIsoDateTime(text);
            if (!start.isValid() || start < monthStart)
                continue;
        }
        MemberMonthOutput &o = out[m];
        o.seconds += w.seconds;
        o.sessions += 1;
    }
    return out;
}

QHash<qint64, QDateTime> latestPayoutDates(const Rows &expenses)
{
    return latestPayoutDates(readTeamLedger({}, expenses, {}).expenses);
}

QHash<qint64, QDateTime> latestPayoutDates(const QList<TeamExpenseFacts> &expenses)
{
    // Plain texts compete as text and only each member's latest is parsed.
    QHash<qint64, QString> latestText;
    QHash<qint64, QDateTime> out;
    for (const TeamExpenseFacts &e : expenses) {
        const qint64 m = e.memberId;
        if (m == 0)
            continue;
        const QString &text = e.createdAt;
        if (isPlainLocalIso(text)) {
            const QString key = plainTimeKey(text);
            auto it = latestText.find(m);
            if (it == latestText.end() || key > *it)
                latestText.insert(m, key);
            continue;
        }
        const QDateTime at = parseIsoDateTime(text);
        if (!at.isValid())
            continue;
        auto it = out.find(m);
        if (it == out.end())
            out.insert(m, at);
        else if (at > *it)
            *it = at;
    }
    for (auto it = latestText.cbegin(); it != latestText.cend(); ++it) {
        const QDateTime at = parseIsoDateTime(it.value());
        auto o = out.find(it.key());
        if (o == out.end())
            out.insert(it.key(), at);
        else if (at > *o)
            *o = at;
    }
    return out;
}

std::optional<qint64> pickDefaultMember(const Rows &members, const MemberSettlements &settlements)
{
    const Rows active = activeMembers(members);
    if (active.isEmpty())
        return std::nullopt;
    std::optional<qint64> best;
    double bestDebt = 0;
    for (const Row &m : active) {
        const qint64 id = teamIntField(m.value(kSettleId));
        const double debt = settlements.value(id).debt();
        if (debt > bestDebt) {
            bestDebt = debt;
            best = id;
        }
    }
    if (best)
        return best;
    return teamIntField(active.first().value(kSettleId));
}

QString memberRateText(const Row &member)
{
    const QString kind = settleText(member, QStringLiteral("rateKind")).trimmed();
    const double amount = teamAmountField(member.value(QStringLiteral("rateAmount")));
    if (kind.isEmpty() || amount <= 0)
        return settleText(member, QStringLiteral("rate")).trimmed();
    if (kind == QLatin1String("percent")) {
        const bool whole = std::floor(amount) == amount;
        const QString number = whole ? QString::number(qint64(amount)) : QString::number(amount, 'f', 1);
        const QString base = settleText(member, QStringLiteral("rateBase")).trimmed() == QLatin1String("budget")
                                 ? QStringLiteral("от бюджета")
                                 : QStringLiteral("от гонорара");
        return number + QStringLiteral("% ") + base;
    }
    const QString money = formatMoney(amount);
    if (kind == QLatin1String("hour"))
        return money + QStringLiteral("/час");
    if (kind == QLatin1String("shift"))
        return money + QStringLiteral("/смена");
    return money;
}

} // namespace tarvolen
