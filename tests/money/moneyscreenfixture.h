#pragma once

#include "fixture.h"
#include "platform/clock.h"

namespace tarvolen::test {

// A small business on 15 March 2026: two orders with a fee, one without, one
// cancelled whose title still says it is active, payments and expenses.
inline void seedMoneyBusiness(Database &db)
{
    addClient(db, 1, QStringLiteral("Морозовы"));
    addClient(db, 2, QStringLiteral("ООО Вектор"), QStringLiteral("Вектор"));
    addOrder(db, 101, QStringLiteral("Свадьба Морозовых"), QStringLiteral("150000"), QStringLiteral("90000"),
             QStringLiteral("В работе"), QStringLiteral("Морозовы"), QStringLiteral("2026-03-01T00:00:00.000"),
             QStringLiteral("2026-03-31T00:00:00.000"));
    addOrder(db, 102, QStringLiteral("Корпоратив Вектор"), QStringLiteral("60000"), QVariant(), QStringLiteral("Завершено"),
             QStringLiteral("ООО Вектор"), QStringLiteral("2026-02-01T00:00:00.000"), QStringLiteral("2026-02-20T00:00:00.000"));
    addOrder(db, 103, QStringLiteral("Фотосессия"), QStringLiteral("30000"), QStringLiteral("30000"), QStringLiteral("Новые"),
             QString(), QStringLiteral("2026-03-10T00:00:00.000"), QStringLiteral("2026-03-20T00:00:00.000"));
    addOrder(db, 104, QStringLiteral("Банкет — отменили"), QStringLiteral("20000"), QStringLiteral("20000"),
             QStringLiteral("В работе"), QStringLiteral("Морозовы"), QStringLiteral("2026-03-03T00:00:00.000"),
             QStringLiteral("2026-03-25T00:00:00.000"));
    addPayment(db, 201, 101, QStringLiteral("75000"), QStringLiteral("2026-03-05T12:00:00.000"));
    addPayment(db, 202, 102, QStringLiteral("20000"), QStringLiteral("2026-02-21T12:00:00.000"));
    addPayment(db, 203, 101, QStringLiteral("30000"), QVariant(), QStringLiteral("2026-03-10T00:00:00.000"));
    addExpense(db, 301, 101, QStringLiteral("12000"), QString(), QStringLiteral("2026-03-06T10:00:00.000"), QStringLiteral("Транспорт"));
    addExpense(db, 302, 101, QStringLiteral("40000"), QStringLiteral("client"), QStringLiteral("2026-03-07T10:00:00.000"), QStringLiteral("Аренда"));
    addExpense(db, 303, 0, QStringLiteral("25000"), QString(), QStringLiteral("2026-03-02T10:00:00.000"), QStringLiteral("Аренда"));
    addExpense(db, 304, 0, QStringLiteral("3000"), QString(), QStringLiteral("2026-01-15T10:00:00.000"), QStringLiteral("Связь"));
}

inline QDateTime fixtureNow() { return QDateTime(QDate(2026, 3, 15), QTime(12, 0)); }

} // namespace tarvolen::test
