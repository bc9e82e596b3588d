#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QVariantMap>

namespace tarvolen {

struct DemoBusiness
{
    int orders = 0;
    int clients = 0;
    int expenses = 0;
    int sessions = 0;
    int feed = 0;
    int personal = 0;
    int messages = 0;
    int chatMessages = 0;
};

// The demo business: 40 orders over every status with fees, stages and
// payments, 15 clients, the studio's own running costs (or as many orders
// and clients as asked), payments promised around today and dated steps on open orders,
// four weeks of work sessions of every origin, a week of the important feed,
// a team with pay on its slots, payouts and open slots, its chats, and a conversation with the assistant that
// shows each kind of card. Writes into the open database; deterministic for the
// same `now`.
QCoro::Task<DemoBusiness> seedDemoBusiness(QDateTime now, int orders = 40, int clients = 15);

// What a page of the demo business is opened with, as the screens open it:
// the order card with its fullest order, the client card with its fullest
// client, an order list with a few orders. Empty for any other page.
QCoro::Task<QVariantMap> demoPageProperties(QString key);

} // namespace tarvolen
