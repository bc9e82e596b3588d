#include "businessfixture.h"

#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"

#include <QStringList>

namespace tarvolen::test {

namespace {
const QStringList kNames = {
    QStringLiteral("Анна Смирнова"), QStringLiteral("Игорь Петров"), QStringLiteral("ООО «Ромашка»"),
    QStringLiteral("Студия Лайм"), QStringLiteral("Мария Кузнецова"), QStringLiteral("Вектор"),
    QStringLiteral("Дмитрий Орлов"), QStringLiteral("Кафе «Пена»"), QStringLiteral("Елена Волкова"),
    QStringLiteral("ИП Соколов"), QStringLiteral("Ольга Морозова"), QStringLiteral("Барбершоп «Усы»"),
    QStringLiteral("Сергей Лебедев"), QStringLiteral("Школа «Старт»"), QStringLiteral("Наталья Зайцева"),
};
const QStringList kTitles = {
    QStringLiteral("Логотип и фирменный стиль"), QStringLiteral("Лендинг для запуска курса"),
    QStringLiteral("Съёмка каталога"), QStringLiteral("Меню для кафе"), QStringLiteral("Рекламный ролик 30 с"),
    QStringLiteral("Вёрстка презентации"), QStringLiteral("Карточки для маркетплейса"),
    QStringLiteral("Сайт-визитка"), QStringLiteral("Ретушь 40 фото"), QStringLiteral("Упаковка чая"),
    QStringLiteral("Баннеры для соцсетей"), QStringLiteral("Интерьер кофейни: планировка"),
};
const QStringList kStatuses = {
    QStringLiteral("Новые"), QStringLiteral("В работе"), QStringLiteral("активна"), QStringLiteral("На проверке"),
    QStringLiteral("Завершено"), QStringLiteral("В работе"), QStringLiteral("Новые"), QStringLiteral("Отменено"),
};
} // namespace

QCoro::Task<BusinessFixture> fillBusiness(QDateTime today, int orders, int clients)
{
    BusinessFixture out;
    QList<qint64> clientIds;
    QStringList clientNames;
    for (int i = 0; i < clients; ++i) {
        const QString name = kNames.at(i % kNames.size()) + (i >= kNames.size() ? QStringLiteral(" %1").arg(i) : QString());
        Row c{{QStringLiteral("name"), name},
              {QStringLiteral("createdAt"), toIsoLocal(today.addDays(-90 + i))}};
        if (i % 3 != 2)
            c.insert(QStringLiteral("phone"), QStringLiteral("+7 9%1 %2-%3-%4")
                                                  .arg(10 + i, 2, 10, QLatin1Char('0')).arg(100 + i * 7).arg(10 + i).arg(20 + i));
        if (i % 2 == 0)
            c.insert(QStringLiteral("email"), QStringLiteral("client%1@example.ru").arg(i));
        if (i % 4 == 1)
            c.insert(QStringLiteral("company"), QStringLiteral("ООО «Проект %1»").arg(i));
        if (i % 5 == 0)
            c.insert(QStringLiteral("dossier"), today.addDays(-30).toString(QStringLiteral("dd.MM.yyyy"))
                                                    + QStringLiteral(" — любит созвоны по утрам\n")
                                                    + today.addDays(-4).toString(QStringLiteral("dd.MM.yyyy"))
                                                    + QStringLiteral(" — просит счёт на ООО"));
        clientIds << co_await insertClient(c);
        clientNames << name;
        ++out.clients;
    }
    for (int i = 0; i < orders; ++i) {
        const QString status = kStatuses.at(i % kStatuses.size());
        Row o{{QStringLiteral("type"), kOrderType},
              {QStringLiteral("title"), kTitles.at(i % kTitles.size())},
              {QStringLiteral("body"), QStringLiteral("Бриф: ") + kTitles.at(i % kTitles.size())},
              {QStringLiteral("status"), status},
              // Up to 60 orders over the last two months (into the next one);
              // a larger business one order a day, back from yesterday.
              {QStringLiteral("createdAt"), toIsoLocal(today.addDays(orders > 60 ? i - orders : -60 + i))}};
        // Every sixth order comes without a client.
        if (i % 6 != 5 && !clientIds.isEmpty()) {
            const int c = i % clientIds.size();
            o.insert(QStringLiteral("clientId"), clientIds.at(c));
            o.insert(QStringLiteral("clientName"), clientNames.at(c));
        }
        const int budget = 8000 + (i * 3700) % 90000;
        o.insert(QStringLiteral("amount"), QString::number(budget));
        if (i % 4 != 3)
            o.insert(QStringLiteral("fee"), QString::number(budget * 8 / 10));
        if (i % 7 != 6)
            o.insert(QStringLiteral("deadline"), toIsoLocal(QDateTime(today.date().addDays(-5 + (i * 3) % 30), QTime(18, 0))));
        if (i % 3 == 0)
            o.insert(QStringLiteral("datetime"), toIsoLocal(QDateTime(today.date().addDays(-20 + i % 10), QTime(12, 0))));
        if (i % 5 == 1)
            o.insert(QStringLiteral("checklist"),
                     QStringLiteral("[{\"text\":\"Бриф и референсы\",\"done\":true},{\"text\":\"Черновик\",\"done\":%1},"
                                    "{\"text\":\"❗ Правки — до 20.03\",\"done\":false,\"title\":\"Правки\","
                                    "\"datetime\":\"2026-03-20T10:00:00.000\",\"priority\":\"высокий\","
                                    "\"memberId\":1,\"memberName\":\"Анна Ветрова\"}]")
                         .arg(i % 2 ? QStringLiteral("true") : QStringLiteral("false")));
        if (i % 4 == 0)
            o.insert(QStringLiteral("location"), QStringLiteral("Москва, ул. Лесная, %1").arg(i + 1));
        if (i % 6 == 2)
            o.insert(QStringLiteral("links"), QStringLiteral("https://example.ru/brief/%1").arg(i));
        o.insert(QStringLiteral("source"), i % 3 == 0 ? QStringLiteral("Avito") : QStringLiteral("Сарафан"));
        const qint64 id = co_await insertNote(o);
        ++out.orders;
        // Payments: a prepay on most, a final on some, a promised one on others.
        if (i % 3 != 2) {
            PaymentFields prepay;
            prepay.kind = QStringLiteral("prepay");
            prepay.paidAt = today.addDays(-10 - i % 9);
            co_await insertPayment(id, budget * 0.3, prepay);
        }
        if (i % 4 == 0) {
            PaymentFields fin;
            fin.kind = QStringLiteral("final");
            fin.paidAt = today.addDays(-2);
            co_await insertPayment(id, budget * 0.7, fin);
        } else if (i % 5 == 2) {
            PaymentFields planned;
            planned.plannedAt = today.addDays(7);
            co_await insertPayment(id, budget * 0.4, planned);
        }
    }
    co_return out;
}

} // namespace tarvolen::test
