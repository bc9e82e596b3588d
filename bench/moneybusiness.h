#pragma once
// The money benchmarks' business: `orders` orders over 400 days, each with
// three payments (two paid) and one expense (every fourth without an order).

#include "data/database.h"
#include "data/recordid.h"
#include "platform/isotime.h"

#include <QDate>
#include <QDateTime>

namespace bench {

using tarvolen::Database;
using tarvolen::newRecordId;
using tarvolen::toIsoLocal;

inline void fillMoneyBusiness(Database &db, int orders)
{
    db.transaction([orders](Database &txn) {
        const QDate today = QDate::currentDate();
        for (int i = 0; i < orders; ++i) {
            const QString created = toIsoLocal(QDateTime(today.addDays(-(i % 400)), QTime(10, 0)));
            const qint64 id = txn.insert(QStringLiteral("notes"),
                {{QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                 {QStringLiteral("body"), QString()}, {QStringLiteral("status"), i % 5 == 0 ? QStringLiteral("Завершено") : QStringLiteral("В работе")},
                 {QStringLiteral("amount"), QString::number(10000 + (i % 50) * 1000) + QStringLiteral(".0")},
                 {QStringLiteral("fee"), QString::number(8000 + (i % 50) * 800) + QStringLiteral(".0")},
                 {QStringLiteral("deadline"), toIsoLocal(QDateTime(today.addDays(i % 60 - 20), QTime(18, 0)))},
                 {QStringLiteral("createdAt"), created}});
            for (int p = 0; p < 3; ++p)
                txn.insert(QStringLiteral("payments"),
                    {{QStringLiteral("id"), newRecordId()}, {QStringLiteral("taskId"), id},
                     {QStringLiteral("amount"), QStringLiteral("3000.0")}, {QStringLiteral("kind"), QStringLiteral("payment")},
                     {QStringLiteral("paidAt"), p < 2 ? QVariant(created) : QVariant()},
                     {QStringLiteral("plannedAt"), created}, {QStringLiteral("createdAt"), created}});
            txn.insert(QStringLiteral("expenses"),
                {{QStringLiteral("taskId"), i % 4 == 0 ? 0 : id}, {QStringLiteral("category"), QStringLiteral("Материалы")},
                 {QStringLiteral("title"), QStringLiteral("Расход %1").arg(i)}, {QStringLiteral("amount"), QStringLiteral("1200.0")},
                 {QStringLiteral("createdAt"), created}});
        }
    });
}

// The baseline of the benchmarks that wait on a money pulse: the rows a pulse
// is built from, read by plain SQL outside the code measured, so a slower
// pulse makes their ratio larger, never smaller.
inline qsizetype readMoneyRows(Database &db)
{
    qsizetype n = 0;
    for (const char *sql : {"SELECT * FROM notes WHERE type = 'задача' AND deletedAt IS NULL ORDER BY id DESC",
                            "SELECT * FROM payments", "SELECT * FROM expenses",
                            "SELECT * FROM clients WHERE deletedAt IS NULL ORDER BY id DESC"})
        n += db.rawQuery(QString::fromUtf8(sql)).size();
    return n;
}

} // namespace bench
