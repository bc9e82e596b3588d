#pragma once

#include "../common/testenv.h"
#include "data/database.h"

namespace tarvolen::test {

// Rows written straight into the tables, every column as the fixture wants it.
inline void addOrder(Database &db, qint64 id, const QString &title, const QVariant &amount, const QVariant &fee,
                     const QString &status, const QVariant &clientName, const QVariant &datetime = {},
                     const QVariant &deadline = {}, const QVariant &deletedAt = {})
{
    db.insert(QStringLiteral("notes"), Row{{"id", id},
                                           {"type", QStringLiteral("задача")},
                                           {"title", title},
                                           {"body", QString()},
                                           {"amount", amount},
                                           {"fee", fee},
                                           {"status", status},
                                           {"clientName", clientName},
                                           {"datetime", datetime},
                                           {"deadline", deadline},
                                           {"deletedAt", deletedAt},
                                           {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
}

inline void addPayment(Database &db, qint64 id, qint64 orderId, const QString &amount, const QVariant &paidAt,
                       const QVariant &plannedAt = {}, const QString &createdAt = QStringLiteral("2026-01-02T10:00:00.000"))
{
    db.insert(QStringLiteral("payments"), Row{{"id", id},
                                              {"taskId", orderId},
                                              {"amount", amount},
                                              {"paidAt", paidAt},
                                              {"plannedAt", plannedAt},
                                              {"createdAt", createdAt}});
}

inline void addExpense(Database &db, qint64 id, qint64 taskId, const QString &amount, const QString &payer,
                       const QString &createdAt, const QString &category = QStringLiteral("Прочее"))
{
    db.insert(QStringLiteral("expenses"), Row{{"id", id},
                                              {"taskId", taskId},
                                              {"category", category},
                                              {"title", QStringLiteral("расход")},
                                              {"amount", amount},
                                              {"payer", payer},
                                              {"createdAt", createdAt}});
}

inline void addClient(Database &db, qint64 id, const QString &name, const QString &company = {})
{
    db.insert(QStringLiteral("clients"),
              Row{{"id", id}, {"name", name}, {"company", company}, {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
}

} // namespace tarvolen::test
