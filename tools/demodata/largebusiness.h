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
};

// A business of `orders` orders over the two years before `now` (a client for
// every three or four orders, repeat clients among them), with their
// payments (received, promised, overdue), their expenses and the studio's own
// monthly costs, written through the app's row functions so ids, encryption
// and change marks are the app's own. The same `now`, count and seed write
// the same rows.
QCoro::Task<LargeBusiness> seedLargeBusiness(QDateTime now, int orders, quint32 seed);

} // namespace tarvolen
