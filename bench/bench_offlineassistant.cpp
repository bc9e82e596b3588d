// A message read on this computer (no language model in the build), from the
// send to the reply: the pipeline's stages, the message's kind, the offline
// readers and the card, on a profile of 5 000 orders against an empty one,
// the two profiles taking turns in the same rounds.
//   bench_offlineassistant [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"

#include "assistant/conversation/aiproxy.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/draftflow.h"
#include "assistant/understanding/intenthandlers.h"
#include "assistant/understanding/navigation.h"
#include "assistant/understanding/orderedit.h"
#include "assistant/understanding/pipeline.h"
#include "platform/apppaths.h"
#include "platform/isotime.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace tarvolen;

namespace {

constexpr int kOrders = 5000;
constexpr int kClients = 1000;
constexpr double kRatioTarget = 1.3;
constexpr double kMillisTarget = 5.0;

// The forms a user sends most: a brief, a payment, an expense, a reminder, a correction, a change, a phrase none reads.
const QStringList kMessages{
    QStringLiteral("Логотип для Марии Петровой, 45 000, до пятницы"),
    QStringLiteral("Получил оплату 15000 от Марии Петровой за логотип"),
    QStringLiteral("Потратил 2 400 на шрифты для заказа Заказ 7"),
    QStringLiteral("Напомни позвонить Марии в пятницу в 15:00"),
    QStringLiteral("Упаковка для чая, клиент ИП Смирнов, двадцать пять тысяч, сдать 30.12"),
    QStringLiteral("перенеси срок по Заказу 12 на 25 декабря"),
    QStringLiteral("назначь Олега монтажёром на Логотип"),
};

void fillBusiness(Database &db)
{
    db.transaction([](Database &txn) {
        const QDate today = QDate::currentDate();
        for (int c = 0; c < kClients; ++c)
            txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(c)},
                                                   {QStringLiteral("phone"), QStringLiteral("+7 9%1").arg(100000000 + c, 9, 10, QLatin1Char('0'))},
                                                   {QStringLiteral("createdAt"), toIsoLocal(QDateTime(today, QTime(9, 0)))}});
        for (int i = 0; i < kOrders; ++i)
            txn.insert(QStringLiteral("notes"),
                       {{QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                        {QStringLiteral("body"), QString()}, {QStringLiteral("clientName"), QStringLiteral("Клиент %1").arg(i % kClients)},
                        {QStringLiteral("status"), i % 5 == 0 ? QStringLiteral("Завершено") : QStringLiteral("В работе")},
                        {QStringLiteral("amount"), QString::number(10000 + (i % 50) * 1000)},
                        {QStringLiteral("deadline"), toIsoLocal(QDateTime(today.addDays(i % 60 - 20), QTime(18, 0)))},
                        {QStringLiteral("createdAt"), toIsoLocal(QDateTime(today.addDays(-(i % 400)), QTime(10, 0)))}});
    });
}

// One profile: its folder, opened as the app opens it, and a screen state over the app's stages.
struct Profile
{
    QTemporaryDir dir;
    std::unique_ptr<AssistantScreenState> state;
    int next = 0;

    void enter()
    {
        AppPaths::setAppDataDirOverride(dir.path());
        DatabaseService::instance().resetForTest();
        QueryCache::instance().clear();
        (void)test::await(DatabaseService::instance().getDatabase());
    }
    // The questions a message left open are dropped, so each message is read as the first.
    void settle()
    {
        state->draftAwaitingFields.clear();
        state->parkedDrafts.clear();
        state->orderFollowUp.clear();
        state->clearConfirmation();
        state->setPendingDraft({});
    }
    void send()
    {
        state->setInputFieldText(kMessages.at(next++ % kMessages.size()));
        test::await(state->handleAssistantMessage());
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 70;
    test::TestEnv env;
    AiProxyClient::instance().setBaseUrl(QString()); // the default build: no backend
    PipelineTable table;
    installOrderEditHandlers(table);
    installRecordIntentHandlers(table);
    installOrderDrafts(table);
    installNavigationCommands(table);

    Profile empty, business;
    for (Profile *p : {&empty, &business}) {
        p->enter();
        if (p == &business)
            fillBusiness(*test::await(DatabaseService::instance().getDatabase()));
        p->state = std::make_unique<AssistantScreenState>();
        p->state->setTable(&table);
        test::await(p->state->store().loadConversation());
    }
    const auto side = [](const char *name, Profile &p) {
        return bench::Side{name, [&p] { p.send(); }, [&p] { p.enter(); }, [&p] { p.settle(); }};
    };
    bench::Side onEmpty = side("a message, empty profile", empty);
    bench::Side onBusiness = side("a message, 5 000 orders", business);
    bench::interleave({&onEmpty, &onBusiness}, rounds, 2 * int(kMessages.size()));
    std::printf("a message read offline (%lld forms in turn), %d orders and %d clients against none, %d rounds:\n",
                qint64(kMessages.size()), kOrders, kClients, rounds);
    bench::printSide(onEmpty);
    bench::printSide(onBusiness);
    const double millis = onBusiness.wallMedian() * 1e3;
    const bool fast = millis < kMillisTarget;
    std::printf("%-58s %6.2f ms            target <  %.2f  %s\n", "a message at 5 000 orders", millis, kMillisTarget, fast ? "ok" : "FAIL");
    const bool flat = bench::checkRatio("5 000 orders / empty profile (paired rounds)", bench::pairedRatio(onBusiness, onEmpty), kRatioTarget);
    AppPaths::setAppDataDirOverride({});
    return fast && flat ? 0 : 1;
}
