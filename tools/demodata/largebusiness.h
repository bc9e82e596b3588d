#pragma once

#include <QCoroTask>
#include <QDateTime>

namespace tarvolen {

struct LargeBusiness
{
    int orders = 0;
    int clients = 0;
    int payments = 0;
    int expenses = 0;
    int members = 0;
    int slots = 0;   // a member's place on an order, with its pay
    int payouts = 0; // expenses paid to a member
};

// A business of `orders` orders over the two years before `now` (a client for
// every three or four orders, repeat clients among them), with their
// payments (received, promised, overdue), their expenses and the studio's own
// monthly costs, written through the app's row functions so ids, encryption
// and change marks are the app's own. The same `now`, count and seed write
// the same rows. With `teamMembers` above 0 the studio also has a team: that
// many people (staff and contractors, each with a rate), one of them on about
// a quarter of the orders with the pay of the place, and most of the pay of
// the closed orders paid out; the rows without a team stay the same.
QCoro::Task<LargeBusiness> seedLargeBusiness(QDateTime now, int orders, quint32 seed, int teamMembers = 0);

} // namespace tarvolen
