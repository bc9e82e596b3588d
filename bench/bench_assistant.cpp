// The operator's context for one question over a large business (reading the
// rows, building the text, masking it), against reading the rows it is built
// from by plain SQL (a slower pulse inside it shows); the pulse alone, which
// the context computes once and shares with the advisor's check, beside them.
//   bench_assistant [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"
#include "moneybusiness.h"

#include "assistant/conversation/masker.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/operatorcontext.h"
#include "data/recordid.h"
#include "money/moneypulse.h"
#include "platform/isotime.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tarvolen;

namespace {

constexpr int kOrders = 5000;
constexpr int kClients = 1000;

void fillBusiness(Database &db)
{
    db.transaction([](Database &txn) {
        const QDate today = QDate::currentDate();
        for (int c = 0; c < kClients; ++c)
            txn.insert(QStringLiteral("clients"),
                       {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(c)},
                        {QStringLiteral("phone"), QStringLiteral("+7 9%1").arg(100000000 + c, 9, 10, QLatin1Char('0'))},
                        {QStringLiteral("email"), QStringLiteral("c%1@mail.ru").arg(c)},
                        {QStringLiteral("company"), QStringLiteral("ООО Ромашка %1").arg(c)},
                        {QStringLiteral("notes"), QStringLiteral("ИНН 77%1").arg(10000000 + c)},
                        {QStringLiteral("createdAt"), toIsoLocal(QDateTime(today, QTime(9, 0)))}});
        for (int i = 0; i < kOrders; ++i) {
            const QString created = toIsoLocal(QDateTime(today.addDays(-(i % 400)), QTime(10, 0)));
            const qint64 id = txn.insert(QStringLiteral("notes"),
                {{QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                 {QStringLiteral("body"), QString()}, {QStringLiteral("clientName"), QStringLiteral("Клиент %1").arg(i % kClients)},
                 {QStringLiteral("status"), i % 5 == 0 ? QStringLiteral("Завершено") : QStringLiteral("В работе")},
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
                {{QStringLiteral("taskId"), i % 4 == 0 ? 0 : id}, {QStringLiteral("category"), QStringLiteral("Прочее")},
                 {QStringLiteral("title"), QStringLiteral("Расход %1").arg(i)}, {QStringLiteral("amount"), QStringLiteral("1200.0")},
                 {QStringLiteral("payer"), i % 3 == 0 ? QStringLiteral("client") : QString()},
                 {QStringLiteral("createdAt"), created}});
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    test::TestEnv env;
    {
        auto db = test::await(DatabaseService::instance().getDatabase());
        fillBusiness(*db);
    }
    AssistantScreenState state;
    qsizetype contextSize = 0;
    auto db = test::await(DatabaseService::instance().getDatabase());
    bench::Side rows{"its rows by plain SQL", [&] {
                         QueryCache::instance().clear();
                         (void)bench::readMoneyRows(*db);
                     }};
    bench::Side pulse{"computeMoneyPulse", [] {
                          QueryCache::instance().clear();
                          test::await(computeMoneyPulse());
                      }};
    bench::Side context{"operator context (load, build, mask)", [&] {
                            QueryCache::instance().clear();
                            const QString text = test::await(buildOperatorContext(state, QStringLiteral("как дела у Клиент 7?")));
                            PersonalDataMasker masker;
                            contextSize = masker.maskText(text).size();
                        }};
    bench::interleave({&rows, &pulse, &context}, rounds);
    std::printf("operator context over %d orders, %d payments, %d expenses, %d clients (%lld characters), %d rounds:\n",
                kOrders, kOrders * 3, kOrders, kClients, qint64(contextSize), rounds);
    bench::printSide(rows);
    bench::printSide(pulse);
    bench::printSide(context);
    const bool ok = bench::checkRatio("operator context / its rows read", context, rows, 1.5);
    return ok ? 0 : 1;
}
