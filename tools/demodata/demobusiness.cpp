#include "demobusiness.h"

#include "../../tests/orders/businessfixture.h"
#include "clients/clientstore.h"
#include "money/expenses.h"
#include "data/databaseservice.h"
#include "data/recordid.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "time/worksessions.h"

#include <iterator>

namespace tarvolen {

namespace {
struct BusinessExpense
{
    const char *title, *category;
    int amount, daysAgo;
};
// Kept outside the coroutine: GCC 12 cannot put an initialised array into its frame.
constexpr BusinessExpense kBusiness[] = {{"Аренда студии", "Аренда", 30000, 3},
                                         {"Облако для фото", "Подписки", 990, 10},
                                         {"Мобильная связь", "Связь", 650, 20},
                                         {"Аренда студии", "Аренда", 30000, 34}};
// The row with the most filled fields: the one that shows the most of a card.
Row fullest(const Rows &rows)
{
    Row best;
    qsizetype most = -1;
    for (const Row &r : rows) {
        qsizetype filled = 0;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            filled += it.value().isValid() && !it.value().toString().isEmpty();
        if (filled > most) {
            most = filled;
            best = r;
        }
    }
    return best;
}

// Four weeks of work on the newest orders, every origin among them: the
// timer, focus (whole and interrupted), manual hours and the assistant.
int writeDemoSessions(Database &db, const Rows &orders, const QDateTime &now)
{
    static const char *const stages[] = {"Эскизы", "Согласование", "Вёрстка", nullptr};
    int written = 0;
    const int busy = int(std::min<qsizetype>(orders.size(), 8));
    for (int day = 27; day >= 0; --day) {
        const QDate date = now.date().addDays(-day);
        if (date.dayOfWeek() == 7)
            continue;
        for (int slot = 0; slot < 3; ++slot) {
            const int pick = (day * 3 + slot * 5) % std::max(1, busy);
            if (busy == 0 || (day + slot) % 4 == 3)
                continue;
            const qint64 taskId = orders.at(pick).value(QStringLiteral("id")).toLongLong();
            const int origin = (day + slot * 2) % 5;
            const qint64 seconds = origin == 1 || origin == 2 ? 25 * 60 : (40 + (day * 7 + slot * 13) % 110) * 60;
            const QDateTime end(date, QTime(10 + slot * 3, (day * 11) % 60));
            if (end > now)
                continue;
            const char *stage = stages[(day + slot) % 4];
            WorkSessionExtras x;
            x.endedAt = end;
            switch (origin) {
            case 0: { // the order timer
                const qint64 id = newRecordId();
                db.rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, stageIndex, stageTitle, memberName, "
                                            "startedAt, endedAt, seconds, note, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?)"),
                             {id, taskId, stage ? QVariant((day + slot) % 4) : QVariant(),
                              stage ? QVariant(QString::fromUtf8(stage)) : QVariant(), QStringLiteral("Анна"),
                              toIsoLocal(end.addSecs(-seconds)), toIsoLocal(end), seconds, toIsoLocal(end)});
                break;
            }
            case 1: // focus, whole
                x.memberName = QStringLiteral("Анна");
                recordWorkSessionOn(db, taskId, seconds, stage ? QString::fromUtf8(stage) : QString(), x);
                break;
            case 2: // focus, interrupted
                x.interruptions = 1 + day % 3;
                recordWorkSessionOn(db, taskId, seconds, QString(), x);
                break;
            case 3:
                x.note = kManualHoursNote;
                x.endedAt = QDateTime(date, QTime(18, 0));
                if (x.endedAt > now)
                    x.endedAt = now;
                recordWorkSessionOn(db, taskId, seconds, stage ? QString::fromUtf8(stage) : QString(), x);
                break;
            default:
                x.note = kSpokenNote;
                recordWorkSessionOn(db, taskId, seconds, QString(), x);
                break;
            }
            ++written;
        }
    }
    return written;
}
} // namespace

QCoro::Task<QVariantMap> demoPageProperties(QString key)
{
    QVariantMap out;
    if (key == QLatin1String("orderCard")) {
        const Rows orders = co_await listOrders();
        out.insert(QStringLiteral("order"), fullest(orders));
    } else if (key == QLatin1String("clientCard")) {
        const Rows clients = co_await listClients();
        out.insert(QStringLiteral("client"), fullest(clients));
    } else if (key == QLatin1String("orderList")) {
        const Rows orders = co_await listOrders();
        QVariantList some;
        for (const Row &r : orders.mid(0, 6))
            some << r;
        out.insert(QStringLiteral("title"), QStringLiteral("Заказы"));
        out.insert(QStringLiteral("orders"), some);
    } else if (key == QLatin1String("focusMode")) {
        const Rows orders = co_await listOrders();
        const Row order = fullest(orders);
        const QString title = order.value(QStringLiteral("title")).toString();
        out.insert(QStringLiteral("orderId"), order.value(QStringLiteral("id")).toLongLong());
        out.insert(QStringLiteral("orderTitle"), title.isEmpty() ? QStringLiteral("Заказ") : title);
        out.insert(QStringLiteral("stageTitle"), QStringLiteral("Макеты"));
    }
    co_return out;
}

QCoro::Task<DemoBusiness> seedDemoBusiness(QDateTime now, int orders, int clients)
{
    const test::BusinessFixture f = co_await test::fillBusiness(now, orders, clients);
    for (const BusinessExpense &e : kBusiness) {
        Row row;
        row.insert(QStringLiteral("taskId"), 0);
        row.insert(QStringLiteral("title"), QString::fromUtf8(e.title));
        row.insert(QStringLiteral("category"), QString::fromUtf8(e.category));
        row.insert(QStringLiteral("amount"), QString::number(e.amount));
        row.insert(QStringLiteral("createdAt"), now.addDays(-e.daysAgo).toString(Qt::ISODateWithMs));
        co_await insertExpense(row);
    }
    const Rows live = co_await listOrders();
    auto db = co_await DatabaseService::instance().getDatabase();
    DemoBusiness out;
    db->transaction([&](Database &txn) { out.sessions = writeDemoSessions(txn, live, now); });
    out.orders = f.orders;
    out.clients = f.clients;
    out.expenses = int(std::size(kBusiness));
    co_return out;
}

} // namespace tarvolen
