#pragma once

#include "data/database.h"
#include "money/orderfinance.h" // roundKopecks

#include <QDateTime>
#include <QHash>
#include <QList>
#include <optional>

namespace tarvolen {

// A person's money on the team, computed over rows the caller loaded: what
// their slots accrued, what was paid out to them (every expense with their
// memberId), their time. Every sum, debt and remainder is rounded to kopecks,
// so slots of 0.10 × 3 against a payout of 0.30 close exactly while a true
// sub-rouble debt stays owed.

struct MemberSettlement
{
    double accrued = 0;
    double paid = 0;
    double paidByClient = 0;
    qint64 seconds = 0;
    int sessions = 0;
    int orders = 0;
    double debt() const { return roundKopecks(accrued - paid); }
    double paidOwn() const { return roundKopecks(paid - paidByClient); }
};

// Entries in the order members were first met: slots, then expenses, then sessions.
class MemberSettlements
{
public:
    QList<qint64> ids;
    QHash<qint64, MemberSettlement> byId;
    bool contains(qint64 id) const { return byId.contains(id); }
    MemberSettlement value(qint64 id) const { return byId.value(id); } // zeros without an entry
    const MemberSettlement *find(qint64 id) const
    {
        auto it = byId.constFind(id);
        return it == byId.constEnd() ? nullptr : &*it;
    }
};

struct TeamPayoutTotals
{
    int members = 0;
    double accrued = 0;
    double paid = 0;
    double owed = 0; // positive debts only
    int debtors = 0;
};

struct OpenPosition
{
    qint64 memberId = 0;
    QString memberName;
    qint64 taskId = 0;
    QString orderTitle;
    double accrued = 0;
    double paid = 0;
    bool orderClosed = false;
    std::optional<QDateTime> deadline;
    double remainder() const { return roundKopecks(accrued - paid); }
};

struct MemberMonthOutput
{
    qint64 seconds = 0;
    int sessions = 0;
};

// The columns of the slots, expenses and sessions that the figures below
// read, taken from each row once per load: the figures pass over the same
// rows several times, and a row is a map looked up by column name. Rows
// without a member are left out: no figure counts them.
struct TeamSlotFacts
{
    qint64 memberId = 0;
    qint64 taskId = 0;
    double amount = 0;
};
struct TeamExpenseFacts
{
    qint64 memberId = 0;
    qint64 taskId = 0;
    double amount = 0;
    bool paidByClient = false; // payer "client"
    QString createdAt;
};
struct TeamSessionFacts
{
    qint64 memberId = 0;
    qint64 seconds = 0;
    QString startedAt;
};
struct TeamLedger
{
    QList<TeamSlotFacts> assignments;
    QList<TeamExpenseFacts> expenses;
    QList<TeamSessionFacts> sessions;
};
TeamLedger readTeamLedger(const Rows &assignments, const Rows &expenses, const Rows &sessions);

bool isArchivedMember(const Row &member);
bool isStaffMember(const Row &member);
Rows activeMembers(const Rows &members);
Rows archivedMembers(const Rows &members);

MemberSettlements computeMemberSettlements(const Rows &assignments, const Rows &expenses, const Rows &sessions);
MemberSettlements computeMemberSettlements(const TeamLedger &ledger);
TeamPayoutTotals sumTeamPayouts(const Rows &members, const MemberSettlements &settlements);
// ordersById: order id → notes row. Payable (closed order) first, then by deadline, then the larger remainder.
QList<OpenPosition> listOpenPositions(const Rows &assignments, const Rows &expenses, const QHash<qint64, Row> &ordersById,
                                      const Rows &activeMemberRows);
QList<OpenPosition> listOpenPositions(const TeamLedger &ledger, const QHash<qint64, Row> &ordersById,
                                      const Rows &activeMemberRows);
QHash<qint64, MemberMonthOutput> computeMonthOutput(const Rows &sessions, const QDateTime &monthStart);
QHash<qint64, MemberMonthOutput> computeMonthOutput(const QList<TeamSessionFacts> &sessions, const QDateTime &monthStart);
QHash<qint64, QDateTime> latestPayoutDates(const Rows &expenses);
QHash<qint64, QDateTime> latestPayoutDates(const QList<TeamExpenseFacts> &expenses);
// The active member with the largest debt, else the first active member.
std::optional<qint64> pickDefaultMember(const Rows &members, const MemberSettlements &settlements);

// The member's rate in one line: "1 500 ₽/час", "10% от бюджета", or the
// older free-text rate when no structured one is set.
QString memberRateText(const Row &member);

} // namespace tarvolen
