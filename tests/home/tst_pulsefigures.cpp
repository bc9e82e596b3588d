// What the pulse screens show for a given money pulse: the tables of texts,
// thresholds and colours, computed without a database.
#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "home/nowimportant.h"
#include "home/pulsefigures.h"
#include "home/ui/homestates.h"
#include "platform/clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>
#include <ctime>

using namespace tarvolen;

namespace {

const QDate kSaturday(2026, 3, 14);

QVariantMap agendaMap(qint64 orderId, const QString &title, const QString &label, const QDateTime &at, const QString &bucket)
{
    return {{"orderId", orderId}, {"orderTitle", title}, {"label", label}, {"at", at}, {"bucket", bucket}, {"high", false}};
}

ExpectedPayment payment(const QDate &planned, int overdueDays)
{
    ExpectedPayment p;
    p.paymentId = 7;
    p.orderId = 3;
    p.title = QStringLiteral("Логотип");
    p.amount = 12000;
    p.plannedAt = QDateTime(planned, QTime(10, 0));
    p.overdueDays = overdueDays;
    return p;
}

QList<Receivable> debtors(int n)
{
    QList<Receivable> out;
    for (int i = 0; i < n; ++i)
        out << Receivable{i + 1, QStringLiteral("Заказ %1").arg(i), QString(), 1000.0 * (n - i), 0};
    return out;
}

// Every text of a view, so a test can say none of them reads "nan".
QString allText(const QVariantMap &m) { return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m)).toJson()); }

} // namespace

class TestPulseFigures : public QObject
{
    Q_OBJECT

    FakeClock *m_clock = nullptr; // the process clock owns it

private Q_SLOTS:
    void initTestCase()
    {
        // A zone with a summer-time switch, for the day counts.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        m_clock = &test::useClock(QDateTime(kSaturday, QTime(10, 30)));
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void greeting_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("04:59") << 4 << "" << "Доброй ночи";
        QTest::newRow("05:00") << 5 << "" << "Доброе утро";
        QTest::newRow("11:59") << 11 << "" << "Доброе утро";
        QTest::newRow("12:00") << 12 << "Анна" << "Добрый день, Анна";
        QTest::newRow("17:59") << 17 << "  " << "Добрый день";
        QTest::newRow("18:00") << 18 << " Анна " << "Добрый вечер, Анна";
        QTest::newRow("23:00") << 23 << "" << "Добрый вечер";
    }
    void greeting()
    {
        QFETCH(int, hour);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(pulseGreeting(hour, name), expected);
    }

    void dateLinePlurals_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("tail");
        QTest::newRow("0") << 0 << " · дедлайнов на этой неделе нет";
        for (int n : {1, 21, 101})
            QTest::newRow(qPrintable(QString::number(n))) << n << QStringLiteral(" · %1 дедлайн на этой неделе").arg(n);
        for (int n : {2, 4, 22})
            QTest::newRow(qPrintable(QString::number(n))) << n << QStringLiteral(" · %1 дедлайна на этой неделе").arg(n);
        for (int n : {5, 11, 12, 14, 111, 25})
            QTest::newRow(qPrintable(QString::number(n))) << n << QStringLiteral(" · %1 дедлайнов на этой неделе").arg(n);
    }
    void dateLinePlurals()
    {
        QFETCH(int, count);
        QFETCH(QString, tail);
        QVariantList agenda;
        for (int i = 0; i < count; ++i)
            agenda << agendaMap(i + 1, "З", "Сдача", QDateTime(kSaturday.addDays(-3), QTime(12, 0)), "overdue");
        QCOMPARE(pulseDateLine(kSaturday, agenda), QStringLiteral("Суббота, 14 марта") + tail);
    }

    void weekEnd_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("Sunday: the next midnight") << QDate(2026, 3, 15) << QDateTime(QDate(2026, 3, 16), QTime(0, 0));
        QTest::newRow("Monday: seven days on") << QDate(2026, 3, 16) << QDateTime(QDate(2026, 3, 23), QTime(0, 0));
    }
    void weekEnd()
    {
        QFETCH(QDate, today);
        QFETCH(QDateTime, end);
        QCOMPARE(pulseWeekEnd(today), end);
        // An item at the end is next week's; one a minute before is this week's.
        const QVariantList agenda{agendaMap(1, "A", "A", end, "soon"), agendaMap(2, "B", "B", end.addSecs(-60), "soon")};
        QVERIFY(pulseDateLine(today, agenda).endsWith(QStringLiteral(" · 1 дедлайн на этой неделе")));
    }

    void scopeChip()
    {
        QCOMPARE(pulseScopeChip(false, "Студия"), QStringLiteral("Личное дело"));
        QCOMPARE(pulseScopeChip(true, "Студия"), QStringLiteral("Команда Студия"));
        QCOMPARE(pulseScopeChip(true, QString()), QStringLiteral("Команда"));
    }

    void limitRow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("yearIncome");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<double>("fill");
        QTest::newRow("nothing yet: dimmed, empty green bar") << "npd" << 0.0 << true << "0.0%" << "green" << true << 0.0;
        QTest::newRow("7.5%") << "npd" << 180000.0 << true << "7.5%" << "green" << false << 0.075;
        QTest::newRow("0.0999 keeps one decimal") << "npd" << 239760.0 << true << "10.0%" << "green" << false << 0.0999;
        QTest::newRow("45%") << "npd" << 1080000.0 << true << "45%" << "green" << false << 0.45;
        QTest::newRow("0.8 exactly is amber") << "npd" << 1920000.0 << true << "80%" << "amber" << false << 0.8;
        QTest::newRow("over the limit: red, full bar") << "npd" << 3000000.0 << true << "125%" << "red" << false << 1.0;
        QTest::newRow("ndfl has no limit") << "ndfl" << 500000.0 << false << "" << "" << false << 0.0;
        QTest::newRow("none has no limit") << "none" << 500000.0 << false << "" << "" << false << 0.0;
    }
    void limitRow()
    {
        QFETCH(QString, mode);
        QFETCH(double, yearIncome);
        QFETCH(bool, shown);
        MoneyPulse p;
        p.taxSettings.mode = mode;
        p.taxBaseYear = yearIncome;
        const QVariantMap v = regimeLimitView(p);
        QCOMPARE(v.value("shown").toBool(), shown);
        if (!shown)
            return;
        QFETCH(QString, percent);
        QFETCH(QString, tone);
        QFETCH(bool, dimmed);
        QFETCH(double, fill);
        QCOMPARE(v.value("percent").toString(), percent);
        QCOMPARE(v.value("tone").toString(), tone);
        QCOMPARE(v.value("dimmed").toBool(), dimmed);
        QVERIFY(std::abs(v.value("fill").toDouble() - fill) < 1e-9);
        QCOMPARE(v.value("label").toString(), QStringLiteral("Лимит НПД за год"));
    }
    void regimeNoneReadsOff()
    {
        MoneyPulse p;
        p.taxSettings.mode = "none";
        QCOMPARE(taxCardView(p, m_clock->now()).value("regime").toString(), QStringLiteral("выкл"));
    }

    void nextTaxPayment_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("tone");
        QTest::newRow("past") << -2 << "просрочено" << "amber";
        QTest::newRow("today") << 0 << "сегодня" << "amber";
        QTest::newRow("in 7") << 7 << "через 7 дн" << "amber";
        QTest::newRow("in 8") << 8 << "через 8 дн" << "secondary";
    }
    void nextTaxPayment()
    {
        QFETCH(int, days);
        QFETCH(QString, when);
        QFETCH(QString, tone);
        MoneyPulse p;
        p.taxEstimate.payments << TaxPayment{QStringLiteral("Налог за I квартал"), kSaturday.addDays(days), 1000, {}};
        const QVariantMap v = nextTaxPaymentView(p, m_clock->now());
        QCOMPARE(v.value("when").toString(), when);
        QCOMPARE(v.value("tone").toString(), tone);
        QVERIFY(!nextTaxPaymentView(MoneyPulse{}, m_clock->now()).value("shown").toBool());
    }

    void chatsSortedAndSummed()
    {
        QVariantList chats;
        const QList<int> unread{0, 2, 2, 5, 0};
        for (int i = 0; i < unread.size(); ++i)
            chats << QVariantMap{{"title", QStringLiteral("Чат %1").arg(i)}, {"lastPreview", " Привет "}, {"unread", unread[i]}};
        const QVariantMap v = messagesCardView(chats);
        QCOMPARE(v.value("overline").toString(), QStringLiteral("СООБЩЕНИЯ · 9"));
        const QVariantList rows = v.value("rows").toList();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toMap().value("title").toString(), QStringLiteral("Чат 3"));
        QCOMPARE(rows[1].toMap().value("title").toString(), QStringLiteral("Чат 1"));
        QCOMPARE(rows[2].toMap().value("title").toString(), QStringLiteral("Чат 2"));
        QCOMPARE(rows[0].toMap().value("preview").toString(), QStringLiteral("Привет"));

        const QVariantMap none = messagesCardView({});
        QCOMPARE(none.value("overline").toString(), QStringLiteral("СООБЩЕНИЯ"));
        QVERIFY(none.value("empty").toBool());
        // A row without an unread count counts as 0.
        QCOMPARE(messagesCardView({QVariantMap{{"title", "A"}}}).value("overline").toString(), QStringLiteral("СООБЩЕНИЯ"));
    }

    void chatAvatar_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("one letter") << "я" << "Я";
        QTest::newRow("two of a name") << " ольга " << "ОЛ";
        QTest::newRow("empty") << "  " << "·";
    }
    void chatAvatar()
    {
        QFETCH(QString, title);
        QFETCH(QString, avatar);
        QCOMPARE(chatAvatarText(title), avatar);
    }

    void whatsNew()
    {
        const QList<PulseNewsItem> news{{"Вышла 2.0", QDateTime(kSaturday, QTime(9, 0))}, {"Б", {}}, {"В", {}}, {"Г", {}}};
        // A notice hides the update.
        QVariantMap v = whatsNewView(PulseNotice{"warn", "Плановые работы"}, "2.1", {});
        QCOMPARE(v.value("banner").toString(), QStringLiteral("notice"));
        QCOMPARE(v.value("noticeTone").toString(), QStringLiteral("amber"));
        v = whatsNewView(std::nullopt, "2.1", news);
        QCOMPARE(v.value("banner").toString(), QStringLiteral("update"));
        QCOMPARE(v.value("version").toString(), QStringLiteral("Доступна версия 2.1"));
        QCOMPARE(v.value("news").toList().size(), 3);
        // Nothing at all: no card.
        QVERIFY(!whatsNewView(std::nullopt, QString(), {}).value("shown").toBool());
    }

    void statusShortLabel_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("new") << "Новый" << "Новый";
        // "нов" is tested before the done words, unlike canonicalStatus.
        QTest::newRow("renewed done") << "Обновлён, завершён" << "Новый";
        QTest::newRow("review") << "На проверке" << "На проверке";
        QTest::newRow("cancelled") << "Отменён" << "Отменён";
        QTest::newRow("in work") << "В работе" << "В работе";
        QTest::newRow("empty") << "" << "В работе";
        QTest::newRow("done") << "Завершено" << "Завершён";
        QTest::newRow("ready") << "Готов" << "Завершён";
        QTest::newRow("cancelled but done") << "Отменён, выполнен" << "Завершён";
    }
    void statusShortLabel()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QCOMPARE(tarvolen::statusShortLabel(status), label);
    }

    void statusBreakdownKeepsCountedBuckets()
    {
        MoneyPulse p;
        p.statusCounts = {{"Новые", 2}, {"В работе", 0}, {"На проверке", 1}, {"Завершено", 9}};
        p.openIncomeByStatus = {{"Новые", 0}, {"На проверке", 4000}, {"Завершено", 50000}};
        const QVariantList b = statusBreakdown(p);
        QCOMPARE(b.size(), 2);
        QCOMPARE(b[0].toMap().value("text").toString(), QStringLiteral("Новые 2 · 0 ₽"));
        QCOMPARE(b[1].toMap().value("text").toString(), QStringLiteral("Проверка 1 · 4 000 ₽"));
        QCOMPARE(b[1].toMap().value("colour").toString(), QStringLiteral("#FF5A6A"));
    }

    void profitListWithALoss()
    {
        MoneyPulse p;
        for (double profit : {30000.0, 10000.0, -50000.0})
            p.orderProfits << OrderProfitRow{1, QStringLiteral("Заказ"), QStringLiteral("Ромашка"), 60000, QStringLiteral("В работе"), profit};
        const QVariantList items = profitItems(p);
        QCOMPARE(items.size(), 3);
        const QVariantMap loss = items[2].toMap();
        QCOMPARE(loss.value("value").toDouble(), 50000.0);
        QCOMPARE(loss.value("valueText").toString(), QStringLiteral("-50 000 ₽"));
        QCOMPARE(loss.value("colour").toString(), QStringLiteral("#FF5A6A"));
        QCOMPARE(items[0].toMap().value("valueText").toString(), QStringLiteral("+30 000 ₽"));
        QCOMPARE(items[0].toMap().value("note").toString(), QStringLiteral("В работе · Ромашка"));
        // Seven profitable orders and an eighth, a loss: the loss is not among them.
        MoneyPulse eight;
        for (int i = 0; i < 7; ++i)
            eight.orderProfits << OrderProfitRow{i, QStringLiteral("П%1").arg(i), {}, 1000, {}, 1000.0 * (7 - i)};
        eight.orderProfits << OrderProfitRow{8, QStringLiteral("Убыток"), {}, 0, {}, -100000};
        const QVariantList seven = profitItems(eight);
        QCOMPARE(seven.size(), 7);
        for (const QVariant &v : seven)
            QVERIFY(v.toMap().value("label").toString() != QStringLiteral("Убыток"));
    }

    void debtorEnding_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("ending");
        QTest::newRow("1") << 1 << "";
        QTest::newRow("2") << 2 << "а";
        QTest::newRow("4") << 4 << "а";
        QTest::newRow("5") << 5 << "ов";
        QTest::newRow("11") << 11 << "ов";
        QTest::newRow("12") << 12 << "ов";
        QTest::newRow("14") << 14 << "ов";
        QTest::newRow("21") << 21 << "";
        QTest::newRow("22") << 22 << "а";
        QTest::newRow("111") << 111 << "ов";
    }
    void debtorEnding()
    {
        QFETCH(int, n);
        QFETCH(QString, ending);
        QCOMPARE(tarvolen::debtorEnding(n), ending);
    }

    void receivablesFooter_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("avgDays");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("figure");
        QTest::newRow("five debtors") << 5 << 0.0 << "Нажмите — ещё 2 должника" << "";
        QTest::newRow("eight listed of nine") << 8 << 0.0 << "Нажмите — ещё 5 должников" << "";
        QTest::newRow("four") << 4 << 0.0 << "Нажмите — ещё 1 должник" << "";
        QTest::newRow("all shown") << 3 << 0.0 << "Нажмите — все должники" << "";
        QTest::newRow("average first") << 5 << 12.5 << "Платят в среднем за" << "13 дн";
        QTest::newRow("nobody owes") << 0 << 0.0 << "" << "";
    }
    void receivablesFooter()
    {
        QFETCH(int, rows);
        QFETCH(double, avgDays);
        QFETCH(QString, footer);
        QFETCH(QString, figure);
        MoneyPulse p;
        p.topReceivables = debtors(rows);
        p.receivableTotal = 1000.0 * rows;
        p.debtorCount = rows;
        p.avgPayDelayDays = avgDays;
        const QVariantMap v = receivablesCardView(p);
        QCOMPARE(v.value("footer").toString(), footer);
        QCOMPARE(v.value("footerFigure").toString(), figure);
        QCOMPARE(v.value("shown").toList().size(), std::min(rows, 3));
        QCOMPARE(v.value("tappable").toBool(), rows > 0);
    }

    void receivablesOverdueAboveTotal()
    {
        MoneyPulse p;
        p.receivableTotal = 10000;
        p.overduePromised = 15000;
        p.debtorCount = 1;
        p.topReceivables = {Receivable{4, QStringLiteral("Сайт"), QStringLiteral("Ромашка"), 10000, 3}};
        const QVariantMap v = receivablesCardView(p);
        QCOMPARE(v.value("notDue").toString(), QStringLiteral("0 ₽"));
        QVERIFY(v.value("notDueNote").toString().isEmpty());
        QVERIFY(v.value("notDueDim").toBool());
        QCOMPARE(v.value("overdueNote").toString(), QStringLiteral("обещали оплату 3 дн назад"));
        QCOMPARE(v.value("countText").toString(), QStringLiteral("по 1 заказам"));
        const QVariantMap row = v.value("shown").toList().first().toMap();
        QCOMPARE(row.value("second").toString(), QStringLiteral("просрочка 3 дн"));
        QCOMPARE(row.value("dialogSecond").toString(), QStringLiteral("Сайт · просрочка 3 дн"));
        // Nothing owed: the plain text, no tap.
        const QVariantMap clear = receivablesCardView(MoneyPulse{});
        QVERIFY(!clear.value("hasDebt").toBool());
        QVERIFY(!clear.value("tappable").toBool());
    }

    void incomeCardPeriods()
    {
        MoneyPulse p;
        p.periods[PulsePeriod::Month] = PeriodTotals{80000, 10000, 100000, 0};
        p.periods[PulsePeriod::Week] = PeriodTotals{20000, 30000, 0, 0};
        p.periods[PulsePeriod::Today] = PeriodTotals{0, 0, 0, 0};
        p.receivedThisMonth = 50000;
        p.expectedCashThisMonth = 0;
        QVariantMap month = incomeCardView(p, PulsePeriod::Month, kSaturday);
        QCOMPARE(month.value("overline").toString(), QStringLiteral("ДОХОД ЗА МЕСЯЦ"));
        QVERIFY(month.value("hasTrend").toBool());
        QCOMPARE(month.value("trend").toDouble(), -20.0);
        QCOMPARE(month.value("previousLine").toString(), QStringLiteral("признано по этапам · прошлый месяц: 100 000 ₽"));
        // No expected cash: three metrics share the row.
        QCOMPARE(month.value("metrics").toList().size(), 3);

        const QVariantMap week = incomeCardView(p, PulsePeriod::Week, kSaturday);
        const QVariantList m = week.value("metrics").toList();
        QCOMPARE(week.value("headline").toString(), QStringLiteral("20 000 ₽"));
        QCOMPARE(m[0].toMap().value("value").toString(), QStringLiteral("50 000 ₽")); // received: the month's, unchanged
        QCOMPARE(m[2].toMap().value("value").toString(), QStringLiteral("-10 000 ₽"));
        QCOMPARE(m[2].toMap().value("tone").toString(), QStringLiteral("red"));

        const QVariantMap today = incomeCardView(p, PulsePeriod::Today, kSaturday);
        QVERIFY(!today.value("hasTrend").toBool());
        QVERIFY(today.value("previousLine").toString().isEmpty());

        p.expectedCashThisMonth = 70000;
        const QVariantList four = incomeCardView(p, PulsePeriod::Month, kSaturday).value("metrics").toList();
        QCOMPARE(four.size(), 4);
        QCOMPARE(four[3].toMap().value("value").toString(), QStringLiteral("≈70 000 ₽"));
    }

    void paymentWhen_data()
    {
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<int>("overdue");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("tone");
        QTest::newRow("today") << 0 << 0 << "сегодня" << "amber";
        QTest::newRow("tomorrow") << 1 << 0 << "завтра" << "amber";
        QTest::newRow("in 5") << 5 << 0 << "19 марта" << "amber";
        QTest::newRow("in 7") << 7 << 0 << "21 марта" << "amber";
        QTest::newRow("in 9") << 9 << 0 << "23 марта" << "accent";
        QTest::newRow("3 days ago") << -3 << 3 << "обещали 3 дн назад" << "red";
    }
    void paymentWhen()
    {
        QFETCH(int, daysAhead);
        QFETCH(int, overdue);
        QFETCH(QString, when);
        QFETCH(QString, tone);
        const ExpectedPayment p = payment(kSaturday.addDays(daysAhead), overdue);
        QCOMPARE(paymentWhenText(p, kSaturday), when);
        QCOMPARE(paymentTone(p, kSaturday), tone);
    }

    void dayCountAcrossSummerTime()
    {
        // 29 March 2026 has 23 hours here: counting in seconds would make the
        // Monday payment one day away.
        const QDate saturday(2026, 3, 28);
        const ExpectedPayment p = payment(QDate(2026, 3, 30), 0);
        QCOMPARE(paymentDaysAhead(p, saturday), 2);
        QCOMPARE(paymentWhenText(p, saturday), QStringLiteral("30 марта"));
        ExpectedPayment early = payment(QDate(2026, 3, 29), 0);
        early.plannedAt = QDateTime(QDate(2026, 3, 29), QTime(9, 0));
        QCOMPARE(paymentWhenText(early, saturday), QStringLiteral("завтра"));
    }

    void expectedPaymentsEmptyTexts()
    {
        MoneyPulse p;
        p.receivableTotal = 5000;
        QCOMPARE(incomeCardView(p, PulsePeriod::Month, kSaturday).value("paymentsEmptyText").toString(),
                 QStringLiteral("Ни у одного долга нет обещанной даты — поставьте её в заказе, и касса начнёт считаться вперёд"));
        p.receivableTotal = 0;
        QCOMPARE(incomeCardView(p, PulsePeriod::Month, kSaturday).value("paymentsEmptyText").toString(),
                 QStringLiteral("Все счета закрыты — ждать нечего"));
    }

    void trailingAverages_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("trailing");
        QTest::addColumn<QString>("average");
        QTest::addColumn<bool>("hasIncome");
        QTest::newRow("two late months") << QList<double>{0, 0, 0, 0, 30000, 60000} << QList<double>{0, 0, 0, 0, 10000, 30000}
                                         << "ср. 15 тыс" << true;
        QTest::newRow("six zeros") << QList<double>{0, 0, 0, 0, 0, 0} << QList<double>{0, 0, 0, 0, 0, 0} << "ср. —" << false;
        QTest::newRow("ramp") << QList<double>{3000, 6000, 9000, 0, 0, 0} << QList<double>{3000, 4500, 6000, 5000, 3000, 0}
                              << "ср. 3 тыс" << true;
    }
    void trailingAverages()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, trailing);
        QFETCH(QString, average);
        QFETCH(bool, hasIncome);
        QCOMPARE(tarvolen::trailingAverages(values), trailing);
        MoneyPulse p;
        for (double v : values)
            p.monthlyRecognised << MonthAmount{QStringLiteral("мар"), v};
        const QVariantMap m = monthlyIncomeView(p);
        QCOMPARE(m.value("average").toString(), average);
        QCOMPARE(m.value("hasIncome").toBool(), hasIncome);
    }

    void burningOnlyLater()
    {
        MoneyPulse p;
        p.agenda << agendaMap(1, "Сайт", "Сдача · Сайт", QDateTime(kSaturday.addDays(20), QTime(12, 0)), "upcoming")
                 << agendaMap(2, "Лого", "Сдача · Лого", QDateTime(kSaturday.addDays(25), QTime(12, 0)), "upcoming");
        const QVariantMap v = burningCardView(p, 0, QString(), m_clock->now());
        QCOMPARE(v.value("restText").toString(), QStringLiteral("дальше 2"));
        QVERIFY(v.value("now").toList().isEmpty());
        QVERIFY(v.value("nowPill").toString().isEmpty());
        QCOMPARE(v.value("laterHeader").toString(), QStringLiteral("ДАЛЬШЕ ПО СРОКАМ · 2"));
        QVERIFY(!v.value("empty").toBool());
        QVERIFY(v.value("findings").toString().isEmpty());
        QVERIFY(burningCardView(MoneyPulse{}, 0, {}, m_clock->now()).value("empty").toBool());
    }

    void burningNowMeta_data()
    {
        QTest::addColumn<double>("owed");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("await");
        QTest::newRow("whole fee awaited") << 50000.0 << "Ромашка" << " · ждём 50 000 ₽";
        QTest::newRow("a rouble off still the whole fee") << 49999.5 << "Ромашка" << " · ждём 50 000 ₽";
        QTest::newRow("part received") << 30000.0 << "Ромашка · 50 000 ₽" << " · ждём 30 000 ₽";
        QTest::newRow("not among the receivables") << 0.0 << "Ромашка · 50 000 ₽" << "";
    }
    void burningNowMeta()
    {
        QFETCH(double, owed);
        QFETCH(QString, meta);
        QFETCH(QString, await);
        MoneyPulse p;
        p.agenda << agendaMap(9, "Сайт", "Сдача · Сайт", QDateTime(kSaturday.addDays(-2), QTime(12, 0)), "overdue");
        p.orderProfits << OrderProfitRow{9, "Сайт", "Ромашка", 50000, "В работе", 50000};
        if (owed > 0)
            p.topReceivables << Receivable{9, "Сайт", "Ромашка", owed, 2};
        const QVariantMap v = burningCardView(p, 0, {}, m_clock->now());
        const QVariantMap row = v.value("now").toList().first().toMap();
        QCOMPARE(row.value("meta").toString(), meta);
        QCOMPARE(row.value("await").toString(), await);
        QCOMPARE(row.value("due").toString(), QStringLiteral("просроч. 2 дн"));
        QCOMPARE(v.value("nowPill").toString(), QStringLiteral("1 сейчас"));
    }

    void discrepancies_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "1 расхождение: Оплата без заказа";
        QTest::newRow("12") << 12 << "12 расхождений: Оплата без заказа";
        QTest::newRow("22") << 22 << "22 расхождения: Оплата без заказа";
        QTest::newRow("11") << 11 << "11 расхождений: Оплата без заказа";
    }
    void discrepancies()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(discrepancyText(count, QStringLiteral("Оплата без заказа")), text);
    }

    void heatMap_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("ahead");
        QTest::newRow("Monday") << QDate(2026, 3, 16) << QDate(2026, 2, 23) << 6;
        QTest::newRow("Sunday") << QDate(2026, 3, 22) << QDate(2026, 2, 23) << 0;
    }
    void heatMap()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(int, ahead);
        const QList<QDate> days = heatmapDays(today);
        QCOMPARE(days.size(), 28);
        QCOMPARE(days.first(), first);
        QCOMPARE(days.first().dayOfWeek(), 1);
        MoneyPulse p;
        p.workSecondsThisMonth = 3600;
        p.workSecondsByDay.insert(today.toString("yyyy-MM-dd"), 5400);
        const QVariantMap v = workCardView(p, today);
        const QVariantList tips = v.value("heatTips").toList();
        int future = 0;
        for (const QVariant &t : tips)
            future += t.toString().endsWith(QStringLiteral(" · впереди")) ? 1 : 0;
        QCOMPARE(future, ahead);
        QCOMPARE(tips[27 - ahead].toString(), QString::number(today.day()) + QStringLiteral(" марта · 1 ч 30 мин"));
        QCOMPARE(tips[0].toString(), QStringLiteral("23 февраля · не работали"));
        QCOMPARE(v.value("heatValues").toList()[27 - ahead].toDouble(), 5400.0);
        QCOMPARE(v.value("scale").toString(), QStringLiteral("до 1 ч 30 мин"));
        QCOMPARE(workCardView(MoneyPulse{}, today).value("scale").toString(), QStringLiteral("нет отметок"));
    }

    void focusDepth_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("interrupted");
        QTest::addColumn<QString>("depth");
        QTest::newRow("4 with 1 broken") << 4 << 1 << "75%";
        QTest::newRow("more broken than held") << 4 << 5 << "0%";
        QTest::newRow("negative broken") << 2 << -1 << "100%";
    }
    void focusDepth()
    {
        QFETCH(int, sessions);
        QFETCH(int, interrupted);
        QFETCH(QString, depth);
        QCOMPARE(focusDepthText(sessions, interrupted), depth);
    }

    void workCardForms()
    {
        MoneyPulse p;
        QVERIFY(!workCardFull(p));
        p.focusSessionsThisMonth = 1;
        QVERIFY(workCardFull(p));
        const QVariantMap v = workCardView(p, kSaturday);
        const QVariantList stats = v.value("stats").toList();
        // Rate and share of 0 are left out; the work figure always shows.
        QCOMPARE(stats.size(), 1);
        QCOMPARE(stats[0].toMap().value("value").toString(), QStringLiteral("0 сек"));
        QCOMPARE(v.value("month").toString(), QStringLiteral("за март"));
        p.busiestOrders = {TimedOrder{5000, 1800, "Баннер"}, TimedOrder{0, 900, "Визитки"}, TimedOrder{100, 0, "Пусто"}};
        const QVariantList orders = workCardView(p, kSaturday).value("orders").toList();
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders[0].toMap().value("rate").toString(), QStringLiteral("≈10 000 ₽/ч"));
        QCOMPARE(orders[1].toMap().value("rate").toString(), QStringLiteral("—"));
        QCOMPARE(orders[1].toMap().value("fraction").toDouble(), 0.5);
    }

    void blockLayout_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("minimal");
        QTest::addColumn<bool>("workFull");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<double>("block1");
        QTest::addColumn<double>("block2");
        QTest::addColumn<double>("block3");
        // Header 60: a tall area shares what is left after the gaps, 42 : 38.
        QTest::newRow("779 scrolls") << 779.0 << false << true << false << 500.0 << 400.0 << 170.0;
        QTest::newRow("780 fills") << 780.0 << false << true << true << (780.0 - 60 - 14 - 16 - 16 - 170 - 20) * 42 / 80
                                   << (780.0 - 60 - 14 - 16 - 16 - 170 - 20) * 38 / 80 << 170.0;
        QTest::newRow("780 empty work card") << 780.0 << false << false << true << (780.0 - 60 - 14 - 16 - 16 - 62 - 20) * 42 / 80
                                             << (780.0 - 60 - 14 - 16 - 16 - 62 - 20) * 38 / 80 << 62.0;
        QTest::newRow("minimal, short") << 700.0 << true << true << false << 470.0 << 360.0 << 0.0;
        QTest::newRow("minimal, tall") << 900.0 << true << true << true << (900.0 - 60 - 14 - 16 - 20) * 42 / 80
                                       << (900.0 - 60 - 14 - 16 - 20) * 38 / 80 << 0.0;
    }
    void blockLayout()
    {
        QFETCH(double, height);
        QFETCH(bool, minimal);
        QFETCH(bool, workFull);
        QFETCH(bool, tall);
        QFETCH(double, block1);
        QFETCH(double, block2);
        QFETCH(double, block3);
        const PulseBlockLayout l = pulseBlockLayout(height, 60, minimal, workFull);
        QCOMPARE(l.tall, tall);
        QCOMPARE(l.scrolls, !tall);
        QCOMPARE(l.block1, block1);
        QCOMPARE(l.block2, block2);
        QCOMPARE(l.block3, block3);
        QCOMPARE(l.bottom, tall ? 20.0 : 24.0);
    }

    // A block never gets less than its content needs: the column scrolls instead.
    void blockLayoutKeepsLeastHeights_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("least1");
        QTest::addColumn<double>("least2");
        QTest::addColumn<double>("block1");
        QTest::addColumn<double>("block2");
        QTest::addColumn<bool>("scrolls");
        const double rest = 900.0 - 60 - 14 - 16 - 16 - 170 - 20;
        QTest::newRow("shares hold both") << 900.0 << 100.0 << 100.0 << rest * 42 / 80 << rest * 38 / 80 << false;
        QTest::newRow("block 1 needs more") << 900.0 << 400.0 << 100.0 << 400.0 << rest * 38 / 80 << true;
        QTest::newRow("block 2 needs more") << 900.0 << 100.0 << 380.0 << rest * 42 / 80 << 380.0 << true;
        QTest::newRow("short area keeps its heights") << 700.0 << 100.0 << 100.0 << 500.0 << 400.0 << true;
        QTest::newRow("short area, more needed") << 700.0 << 560.0 << 420.0 << 560.0 << 420.0 << true;
    }
    void blockLayoutKeepsLeastHeights()
    {
        QFETCH(double, height);
        QFETCH(double, least1);
        QFETCH(double, least2);
        QFETCH(double, block1);
        QFETCH(double, block2);
        QFETCH(bool, scrolls);
        const PulseBlockLayout l = pulseBlockLayout(height, 60, false, true, false, least1, least2);
        QCOMPARE(l.block1, block1);
        QCOMPARE(l.block2, block2);
        QCOMPARE(l.scrolls, scrolls);
    }

    void workCardStacks()
    {
        QVERIFY(pulseWorkCardStacked(1179));
        QVERIFY(!pulseWorkCardStacked(1180));
        // Stacking makes the card taller and takes the height from the blocks above.
        const PulseBlockLayout one = pulseBlockLayout(900, 60, false, true, false);
        const PulseBlockLayout two = pulseBlockLayout(900, 60, false, true, true);
        QVERIFY(!one.workStacked);
        QVERIFY(two.workStacked);
        QCOMPARE(two.block3 - one.block3, 130.0);
        QCOMPARE(two.block1 + two.block2, one.block1 + one.block2 - 130.0);
        // The short card of an unused timer never stacks.
        const PulseBlockLayout empty = pulseBlockLayout(900, 60, false, false, true);
        QVERIFY(!empty.workStacked);
        QCOMPARE(empty.block3, 62.0);
    }

    void sideColumn()
    {
        QVERIFY(!pulseIsWide(1379));
        QVERIFY(pulseIsWide(1380));
    }

    void tabAgendaCap_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("more");
        QTest::newRow("5") << 5 << "";
        QTest::newRow("6") << 6 << "Ещё 1 — в «Важном»";
    }
    void tabAgendaCap()
    {
        QFETCH(int, items);
        QFETCH(QString, more);
        MoneyPulse p;
        for (int i = 0; i < items; ++i)
            p.agenda << agendaMap(i + 1, "Т", QStringLiteral("Сдача %1").arg(i), QDateTime(kSaturday.addDays(20 + i), QTime(9, 0)), "upcoming");
        const QVariantMap burning = pulseTabView(p, PulsePeriod::Month, m_clock->now(), {}).value("burning").toMap();
        QCOMPARE(burning.value("rows").toList().size(), 5);
        QCOMPARE(burning.value("more").toString(), more);
        // Upcoming items only: no badge on "Что горит".
        QVERIFY(burning.value("badge").toString().isEmpty());
    }

    void tabTexts()
    {
        for (int n : {1, 21, 101})
            QCOMPARE(ordersDativeWord(n), QStringLiteral("заказу"));
        for (int n : {11, 12, 5})
            QCOMPARE(ordersDativeWord(n), QStringLiteral("заказам"));
        MoneyPulse p;
        p.periods[PulsePeriod::Month] = PeriodTotals{1000, 5000, 0, 0};
        const QVariantMap v = pulseTabView(p, PulsePeriod::Month, m_clock->now(), {});
        QCOMPARE(v.value("income").toMap().value("netTone").toString(), QStringLiteral("red"));
        QCOMPARE(v.value("income").toMap().value("caption").toString(), QStringLiteral("признано по этапам"));
        QVERIFY(!v.value("income").toMap().value("hasTrend").toBool());
        // No promises and nothing owed: the block is absent.
        QVERIFY(!v.value("expected").toMap().value("shown").toBool());
        QCOMPARE(v.value("unpaid").toMap().value("caption").toString(), QStringLiteral("все оплаты закрыты"));
        QVERIFY(!v.value("rhythm").toMap().value("shown").toBool());
    }

    void tabPaymentWhen_data()
    {
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<int>("overdue");
        QTest::addColumn<QString>("tone");
        QTest::newRow("today") << 0 << 0 << "amber";
        QTest::newRow("yesterday") << -1 << 1 << "red";
        QTest::newRow("8 ahead") << 8 << 0 << "accent";
        QTest::newRow("7 ahead") << 7 << 0 << "amber";
    }
    void tabPaymentWhen()
    {
        QFETCH(int, daysAhead);
        QFETCH(int, overdue);
        QFETCH(QString, tone);
        MoneyPulse p;
        p.expectedPayments << payment(kSaturday.addDays(daysAhead), overdue);
        const QVariantMap row = pulseTabView(p, PulsePeriod::Month, m_clock->now(), {}).value("expected").toMap().value("rows").toList().first().toMap();
        QCOMPARE(row.value("tone").toString(), tone);
        if (daysAhead == 0)
            QCOMPARE(row.value("caption").toString(), QStringLiteral("сегодня · Логотип"));
    }

    void notANumberNeverShows()
    {
        const double nan = std::nan("");
        const double inf = std::numeric_limits<double>::infinity();
        MoneyPulse p;
        p.totalIncome = nan;
        p.receivableTotal = nan;
        p.overduePromised = inf;
        p.receivedThisMonth = nan;
        p.expectedCashThisMonth = inf;
        p.periods[PulsePeriod::Month] = PeriodTotals{nan, inf, nan, 0};
        p.monthlyRecognised = {MonthAmount{"мар", nan}};
        p.orderProfits << OrderProfitRow{1, "A", "", nan, "", nan};
        p.expectedPayments << payment(kSaturday, 0);
        p.expectedPayments.last().amount = nan;
        p.taxBaseYear = nan;
        p.taxSettings.mode = "npd";
        const QString text = allText(incomeCardView(p, PulsePeriod::Month, kSaturday)) + allText(monthlyIncomeView(p))
                             + allText(receivablesCardView(p)) + allText(ordersCardView(p)) + allText(taxCardView(p, m_clock->now()))
                             + allText(pulseTabView(p, PulsePeriod::Month, m_clock->now(), {}));
        QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
    }

    void eyebrow() { QCOMPARE(summaryEyebrow(QDate(2026, 12, 14)), QStringLiteral("СВОДКА · ПОНЕДЕЛЬНИК, 14 ДЕКАБРЯ")); }

    void adviceOrderAndCap()
    {
        NowImportantSummary s;
        const QList<AdviceTone> tones{AdviceTone::Good, AdviceTone::Warn, AdviceTone::Bad, AdviceTone::Info,
                                      AdviceTone::Bad, AdviceTone::Warn, AdviceTone::Good, AdviceTone::Info};
        for (int i = 0; i < tones.size(); ++i)
            s.analysis.advice << Advice{tones[i], QStringLiteral("a%1").arg(i), AdviceTopic::Flow};
        s.timeAdvice = TimeAdvice{AdviceTone::Warn, QStringLiteral("time")};
        const QList<NowAdviceEntry> e = nowAdviceEntries(s);
        QCOMPARE(e.size(), 6);
        QStringList texts;
        for (const NowAdviceEntry &a : e)
            texts << a.text;
        // Bad first in their order, then warn with the time advice ahead of its tone.
        QCOMPARE(texts, (QStringList{"a2", "a4", "time", "a1", "a5", "a3"}));
        QCOMPARE(e[2].icon, QStringLiteral("timer"));
        QCOMPARE(e[0].icon, QStringLiteral("waves"));
    }

    void radarStates_data()
    {
        QTest::addColumn<int>("bucket"); // -1: none
        QTest::addColumn<int>("urgent");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("border");
        QTest::addColumn<QString>("urgentText");
        QTest::newRow("nothing") << -1 << 0 << "" << "" << false << "";
        QTest::newRow("overdue") << int(AgendaBucket::overdue) << 2 << "просрочено · горит" << "#FF5A6A" << true << "2 горит";
        QTest::newRow("today") << int(AgendaBucket::today) << 1 << "сегодня горит" << "#F5A623" << true << "1 горит";
        QTest::newRow("soon, nothing urgent") << int(AgendaBucket::soon) << 0 << "на этой неделе" << "#F5A623" << false << "";
        QTest::newRow("upcoming") << int(AgendaBucket::upcoming) << 0 << "ближайшее" << "#6E59F0" << false << "";
    }
    void radarStates()
    {
        QFETCH(int, bucket);
        QFETCH(int, urgent);
        NowImportantSummary s;
        s.urgentCount = urgent;
        if (bucket >= 0) {
            s.nearestItem = AgendaItem{5, "Сайт", "Сдача · Сайт", QDateTime(kSaturday, QTime(12, 0)), AgendaBucket(bucket), true};
            s.nextStepText = QStringLiteral("Остался последний шаг: «Вёрстка».");
        }
        const QVariantMap v = radarCardView(s);
        QCOMPARE(v.value("empty").toBool(), bucket < 0);
        if (bucket < 0)
            return;
        QFETCH(QString, phrase);
        QFETCH(QString, colour);
        QFETCH(bool, border);
        QFETCH(QString, urgentText);
        QCOMPARE(v.value("phrase").toString(), phrase);
        QCOMPARE(v.value("colour").toString(), colour);
        QCOMPARE(v.value("border").toBool(), border);
        QCOMPARE(v.value("urgent").toString(), urgentText);
        QCOMPARE(v.value("nextStep").toString(), QStringLiteral("Остался последний шаг: «Вёрстка»."));
    }

    void overdueBeforeEarlierToday()
    {
        // The radar takes the first overdue item even when a today item comes first.
        const QDateTime now = m_clock->now();
        QList<AgendaItem> agenda{AgendaItem{1, "A", "Сегодня", QDateTime(kSaturday, QTime(8, 0)), AgendaBucket::today, true},
                                 AgendaItem{2, "B", "Вчера", QDateTime(kSaturday.addDays(-1), QTime(18, 0)), AgendaBucket::overdue, true}};
        Q_UNUSED(now);
        const std::optional<AgendaItem> item = mostUrgentAgendaItem(agenda);
        QVERIFY(item);
        QCOMPARE(item->orderId, 2);
    }

    void questionIsOneLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("asked");
        QTest::newRow("spaces") << "   \t " << "";
        QTest::newRow("lines") << "  сколько\nзаработал\r\nв марте  " << "сколько заработал в марте";
        QTest::newRow("long paste") << QString(10000, QLatin1Char('a')) << QString(10000, QLatin1Char('a'));
    }
    void questionIsOneLine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, asked);
        QCOMPARE(oneLineQuestion(typed), asked);
        QVERIFY(!oneLineQuestion(typed).contains(QLatin1Char('\n')));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestPulseFigures)
#include "tst_pulsefigures.moc"
