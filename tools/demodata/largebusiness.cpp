#include "largebusiness.h"

#include "clients/clientstore.h"
#include "money/expenses.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "team/teamrows.h"

#include <QStringList>
#include <random>

namespace tarvolen {

namespace {
const QStringList kFirst = {QStringLiteral("Анна"),  QStringLiteral("Игорь"),   QStringLiteral("Мария"),
                            QStringLiteral("Дмитрий"), QStringLiteral("Елена"), QStringLiteral("Сергей"),
                            QStringLiteral("Ольга"), QStringLiteral("Павел"),   QStringLiteral("Наталья"),
                            QStringLiteral("Артём"), QStringLiteral("Светлана"), QStringLiteral("Кирилл")};
const QStringList kLast = {QStringLiteral("Смирнова"), QStringLiteral("Петров"),  QStringLiteral("Кузнецова"),
                           QStringLiteral("Орлов"),    QStringLiteral("Волкова"), QStringLiteral("Лебедев"),
                           QStringLiteral("Морозова"), QStringLiteral("Соколов"), QStringLiteral("Зайцева"),
                           QStringLiteral("Новиков"),  QStringLiteral("Фёдорова"), QStringLiteral("Белов")};
const QStringList kTitles = {
    QStringLiteral("Логотип и фирменный стиль"), QStringLiteral("Лендинг для запуска курса"),
    QStringLiteral("Съёмка каталога"), QStringLiteral("Меню для кафе"), QStringLiteral("Рекламный ролик 30 с"),
    QStringLiteral("Вёрстка презентации"), QStringLiteral("Карточки для маркетплейса"),
    QStringLiteral("Сайт-визитка"), QStringLiteral("Ретушь 40 фото"), QStringLiteral("Упаковка чая"),
    QStringLiteral("Баннеры для соцсетей"), QStringLiteral("Интерьер кофейни: планировка")};
const QStringList kOpenStatuses = {QStringLiteral("Новые"), QStringLiteral("В работе"), QStringLiteral("На проверке")};
const QStringList kRoles = {QStringLiteral("монтажёр"), QStringLiteral("оператор"),    QStringLiteral("дизайнер"),
                            QStringLiteral("верстальщик"), QStringLiteral("ретушёр"), QStringLiteral("копирайтер")};
const QStringList kKinds = {QStringLiteral("staff"), QStringLiteral("contractor")};
const QStringList kRateKinds = {QStringLiteral("fixed"), QStringLiteral("hour"), QStringLiteral("percent")};
const QStringList kExpenseCategories = {QStringLiteral("Материалы"), QStringLiteral("Подрядчики"),
                                        QStringLiteral("Транспорт"), QStringLiteral("Печать")};

struct PlacedOrder
{
    qint64 id = 0;
    bool closed = false;
    QDateTime created;
};
struct TeamPerson
{
    qint64 id = 0;
    QString name;
    QString role;
};

// The engine's raw output is the same on every standard library; the
// library's distributions are not, so numbers are drawn by modulo.
struct Draw
{
    std::mt19937 engine;
    int below(int n) { return n > 0 ? int(engine() % quint32(n)) : 0; }
    bool chance(int percent) { return below(100) < percent; }
};
// The team draws from a generator of its own, so the rows of the business stay the same.
QCoro::Task<void> seedTeam(QDateTime now, QList<PlacedOrder> placed, int teamMembers, quint32 seed, LargeBusiness &out)
{
    Draw teamDraw;
    teamDraw.engine.seed(seed ^ 0x7ea3u);
    QList<TeamPerson> people;
    for (int m = 0; m < teamMembers; ++m) {
        const QString name = kFirst.at((m * 5 + 1) % kFirst.size()) + QLatin1Char(' ') + kLast.at((m * 7 + 3) % kLast.size());
        const QString role = kRoles.at(m % kRoles.size());
        const QString rateKind = kRateKinds.at(m % kRateKinds.size());
        const QString rateAmount = rateKind == QLatin1String("percent") ? QString::number(10 + 5 * (m % 3))
                                   : rateKind == QLatin1String("hour")  ? QString::number(800 + 200 * (m % 4))
                                                                        : QString::number(5000 + 1000 * m);
        const QString kind = m < teamMembers / 3 ? kKinds.at(0) : kKinds.at(1);
        Row r{{QStringLiteral("name"), name},
              {QStringLiteral("role"), role},
              {QStringLiteral("kind"), kind},
              {QStringLiteral("rateKind"), rateKind},
              {QStringLiteral("rateAmount"), rateAmount},
              {QStringLiteral("rateBase"), QStringLiteral("fee")},
              {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-730 + m * 30))}};
        const qint64 memberId = co_await insertTeamMember(r);
        people.append(TeamPerson{memberId, name, role});
        ++out.members;
    }
    for (const PlacedOrder &o : placed) {
        if (!teamDraw.chance(26))
            continue;
        const TeamPerson who = people.at(teamDraw.below(people.size()));
        const int pay = 2000 + teamDraw.below(27) * 500;
        const qint64 slot = co_await assignMemberToOrder(o.id, who.id, who.name, who.role);
        const Row slotPay{{QStringLiteral("amount"), QString::number(pay)}};
        co_await updateAssignment(slot, slotPay);
        ++out.slots;
        // Most closed orders are paid out, some in part; the rest are what the team is owed.
        if (!o.closed || teamDraw.chance(12))
            continue;
        const int paid = teamDraw.chance(85) ? pay : pay / 2;
        Row e{{QStringLiteral("taskId"), o.id},
              {QStringLiteral("category"), QStringLiteral("Подряд")},
              {QStringLiteral("title"), QString(QStringLiteral("Выплата: ") + who.name)},
              {QStringLiteral("amount"), QString(QString::number(paid) + QStringLiteral(".0"))},
              {QStringLiteral("payer"), QString()},
              {QStringLiteral("memberId"), who.id},
              {QStringLiteral("createdAt"), toIsoLocal(o.created.addDays(14))}};
        co_await insertExpense(e);
        ++out.payouts;
        ++out.expenses;
    }
}

} // namespace

QCoro::Task<LargeBusiness> seedLargeBusiness(QDateTime now, int orders, quint32 seed, int teamMembers)
{
    QList<PlacedOrder> placed;
    LargeBusiness out;
    Draw draw{std::mt19937(seed)};
    const int span = 730;
    const int clientCount = std::max(1, orders * 3 / 10);
    QList<qint64> clientIds;
    QStringList clientNames;
    for (int i = 0; i < clientCount; ++i) {
        const QString name = kFirst.at(draw.below(kFirst.size())) + QLatin1Char(' ') + kLast.at(draw.below(kLast.size()))
                             + QStringLiteral(" %1").arg(i + 1);
        Row c{{QStringLiteral("name"), name},
              {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-span + i * span / clientCount))}};
        if (draw.chance(70))
            c.insert(QStringLiteral("phone"), QStringLiteral("+7 9%1 %2-%3-%4")
                                                  .arg(10 + draw.below(89)).arg(100 + draw.below(899))
                                                  .arg(10 + draw.below(89)).arg(10 + draw.below(89)));
        if (draw.chance(50))
            c.insert(QStringLiteral("email"), QStringLiteral("client%1@example.ru").arg(i + 1));
        if (draw.chance(25))
            c.insert(QStringLiteral("company"), QStringLiteral("ООО «Проект %1»").arg(i + 1));
        clientIds << co_await insertClient(c);
        clientNames << name;
        ++out.clients;
    }
    for (int i = 0; i < orders; ++i) {
        // Oldest first, evenly over the span; the newest still open.
        const int daysAgo = span - 1 - int(qint64(i) * span / std::max(1, orders));
        const QDateTime created = QDateTime(now.date().addDays(-daysAgo), QTime(9 + draw.below(9), draw.below(60)));
        const bool recent = daysAgo < 45;
        const QString status = recent ? kOpenStatuses.at(draw.below(kOpenStatuses.size()))
                                      : (draw.chance(8) ? QStringLiteral("Отменено") : QStringLiteral("Завершено"));
        const int budget = 5000 + draw.below(180) * 500;
        Row o{{QStringLiteral("type"), kOrderType},
              {QStringLiteral("title"), kTitles.at(draw.below(kTitles.size()))},
              {QStringLiteral("body"), QStringLiteral("Бриф заказа %1").arg(i + 1)},
              {QStringLiteral("status"), status},
              {QStringLiteral("amount"), QString::number(budget)},
              {QStringLiteral("createdAt"), toIsoLocal(created)}};
        if (draw.chance(80))
            o.insert(QStringLiteral("fee"), QString::number(budget * 8 / 10));
        // Repeat clients: most orders go to the older half of the list.
        if (!draw.chance(10)) {
            const int reach = std::max(1, int(qint64(i + 1) * clientCount / orders));
            const int c = draw.chance(60) ? draw.below(reach) : std::min(clientCount - 1, reach - 1 + draw.below(3));
            o.insert(QStringLiteral("clientId"), clientIds.at(c));
            o.insert(QStringLiteral("clientName"), clientNames.at(c));
        }
        o.insert(QStringLiteral("deadline"), toIsoLocal(QDateTime(created.date().addDays(7 + draw.below(30)), QTime(18, 0))));
        o.insert(QStringLiteral("source"), draw.chance(40) ? QStringLiteral("Avito") : QStringLiteral("Сарафан"));
        const qint64 id = co_await insertNote(o);
        ++out.orders;
        placed.append(PlacedOrder{id, status == QStringLiteral("Завершено") || status == QStringLiteral("Отменено"), created});
        PaymentFields prepay;
        prepay.kind = QStringLiteral("prepay");
        prepay.paidAt = created.addDays(1);
        co_await insertPayment(id, budget * 0.3, prepay);
        ++out.payments;
        PaymentFields rest;
        rest.kind = QStringLiteral("final");
        if (status == QStringLiteral("Завершено"))
            rest.paidAt = created.addDays(10 + draw.below(30));
        else if (status != QStringLiteral("Отменено"))
            rest.plannedAt = created.addDays(20 + draw.below(30)); // some already overdue
        if (rest.paidAt.isValid() || rest.plannedAt.isValid()) {
            co_await insertPayment(id, budget * 0.7, rest);
            ++out.payments;
        }
        if (draw.chance(40)) {
            Row e{{QStringLiteral("taskId"), id},
                  {QStringLiteral("category"), kExpenseCategories.at(draw.below(kExpenseCategories.size()))},
                  {QStringLiteral("title"), QStringLiteral("Расход по заказу %1").arg(i + 1)},
                  {QStringLiteral("amount"), QString::number(300 + draw.below(60) * 100)},
                  {QStringLiteral("createdAt"), toIsoLocal(created.addDays(2))}};
            co_await insertExpense(e);
            ++out.expenses;
        }
    }
    // The studio's own costs, month by month.
    for (int month = 0; month < span / 30; ++month) {
        const QString at = toIsoLocal(QDateTime(now.date().addDays(-month * 30), QTime(10, 0)));
        Row rent{{QStringLiteral("taskId"), 0}, {QStringLiteral("category"), QStringLiteral("Аренда")},
                 {QStringLiteral("title"), QStringLiteral("Аренда студии")}, {QStringLiteral("amount"), QStringLiteral("30000")},
                 {QStringLiteral("createdAt"), at}};
        co_await insertExpense(rent);
        Row phone{{QStringLiteral("taskId"), 0}, {QStringLiteral("category"), QStringLiteral("Связь")},
                  {QStringLiteral("title"), QStringLiteral("Мобильная связь")}, {QStringLiteral("amount"), QStringLiteral("650")},
                  {QStringLiteral("createdAt"), at}};
        co_await insertExpense(phone);
        out.expenses += 2;
    }
    if (teamMembers <= 0)
        co_return out;
    co_await seedTeam(now, placed, teamMembers, seed, out);
    co_return out;
}

} // namespace tarvolen
