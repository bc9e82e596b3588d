#pragma once

#include <QCoroTask>
#include <QDateTime>

namespace tarvolen::test {

struct BusinessFixture
{
    int orders = 0;
    int clients = 0;
};

// A small freelance business written through the row functions: `clients`
// clients with contacts and dossiers, and `orders` orders spread over every
// status, with fees, budgets, deadlines around `today`, stages and payments.
// Deterministic: the same call writes the same rows.
QCoro::Task<BusinessFixture> fillBusiness(QDateTime today, int orders = 40, int clients = 15);

} // namespace tarvolen::test
