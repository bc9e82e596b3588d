#include "../common/testmain.h"
#include "timefixture.h"

#include "time/ordertimer.h"
#include "time/ui/ordertimestate.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QVariantMap orderRow(qint64 id, const QString &title, const QVariant &amount, const QVariant &fee,
                     const QString &checklist = {})
{
    return QVariantMap{{"id", id}, {"title", title}, {"amount", amount}, {"fee", fee}, {"checklist", checklist}};
}

struct SectionFixture : TimeFixture
{
    OrderTimeState section;
    void show(qint64 id, const QVariantMap &order)
    {
        section.setOrder(order);
        section.setOrderId(double(id));
        QTRY_VERIFY(section.loaded());
    }
    void reload() { await(section.loadWorkTime()); }
};

} // namespace

class TestOrderTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timerClock_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("negative") << qint64(-5) << "00:00";
        QTest::newRow("7:05") << qint64(425) << "07:05";
        QTest::newRow("last second of the hour") << qint64(3599) << "59:59";
        QTest::newRow("an hour") << qint64(3600) << "1:00:00";
        QTest::newRow("hours unpadded") << qint64(4025) << "1:07:05";
        QTest::newRow("a day and more") << qint64(90000) << "25:00:00";
    }
    void timerClock()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatTimerClock(seconds), text);
    }

    void manualHours_data()
    {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<qint64>("seconds"); // 0: refused
        QTest::newRow("1 h 30 min") << "1" << "30" << qint64(5400);
        QTest::newRow("both empty") << "" << "" << qint64(0);
        QTest::newRow("zeros") << "0" << "0" << qint64(0);
        QTest::newRow("letters") << "час" << "пять" << qint64(0);
        QTest::newRow("minutes past 60") << "" << "90" << qint64(5400);
        QTest::newRow("negative minutes") << "2" << "-30" << qint64(5400);
        QTest::newRow("all negative") << "-1" << "30" << qint64(0);
        QTest::newRow("spaces around") << " 2 " << " 0 " << qint64(7200);
        QTest::newRow("a fraction is no whole number") << "1.5" << "" << qint64(0);
        QTest::newRow("past 64 bits reads as 0") << "99999999999999999999" << "10" << qint64(600);
        QTest::newRow("hours that overflow the seconds") << "9000000000000000" << "" << qint64(0);
    }
    void manualHours()
    {
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(qint64, seconds);
        const std::optional<qint64> got = manualHoursSeconds(hours, minutes);
        QCOMPARE(got.value_or(0), seconds);
    }

    void manualHoursEndsAtSixOrNow()
    {
        const QDateTime morning(QDate(2026, 3, 14), QTime(10, 0));
        QCOMPARE(manualHoursEnd(QDate(2026, 3, 14), morning), morning);
        QCOMPARE(manualHoursEnd(QDate(2026, 3, 10), morning), QDateTime(QDate(2026, 3, 10), QTime(18, 0)));
        const QDateTime evening(QDate(2026, 3, 14), QTime(21, 0));
        QCOMPARE(manualHoursEnd(QDate(2026, 3, 14), evening), QDateTime(QDate(2026, 3, 14), QTime(18, 0)));
    }

    void stageOptions()
    {
        const QList<TimerStageOption> o = timerStageOptions(
            {QVariantMap{{"text", "❗ Эскизы"}}, QVariantMap{{"done", true}}, QVariantMap{{"title", ""}, {"text", "Сборка"}},
             QVariantMap{{"title", "Печать"}, {"text", "Печать до 20.03"}}});
        QCOMPARE(o.size(), 5);
        QCOMPARE(o[0].title, QStringLiteral("Весь заказ"));
        QVERIFY(!o[0].index);
        QCOMPARE(o[1].title, QStringLiteral("Эскизы"));
        QCOMPARE(o[1].index, 0);
        QCOMPARE(o[2].title, QStringLiteral("Этап 2"));
        QCOMPARE(o[3].title, QString()); // a title key holding a value wins, even empty
        QCOMPARE(o[4].title, QStringLiteral("Печать"));
        QCOMPARE(o[4].index, 3);
    }

    void hourRate_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QVariant>("fee");
        QTest::addColumn<QString>("text");
        QTest::newRow("an hour and a half of 9000") << qint64(5400) << QVariant("9000")
                                                   << "≈ " + formatMoney(6000) + "/час по нашему доходу";
        QTest::newRow("under an hour") << qint64(3599) << QVariant("9000") << "";
        QTest::newRow("no income") << qint64(7200) << QVariant() << "";
    }
    void hourRate()
    {
        QFETCH(qint64, seconds);
        QFETCH(QVariant, fee);
        QFETCH(QString, text);
        SectionFixture f;
        f.addRow(1, 5, at(9, 0), at(10, 0), seconds);
        f.show(5, orderRow(5, "Логотип", fee, fee));
        QCOMPARE(f.section.rateText(), text);
    }

    // A's timer runs: A's card shows the clock and "Стоп", B's shows "Начать
    // работу", and starting B's stops A's.
    void timerMovesBetweenCards()
    {
        SectionFixture f;
        OrderTimeState b;
        f.show(5, orderRow(5, "A", {}, {}));
        b.setOrder(orderRow(6, "B", {}, {}));
        b.setOrderId(6);
        QTRY_VERIFY(b.loaded());
        QVERIFY(!f.section.running());
        QCOMPARE(f.section.figureCaption(), QStringLiteral("Время ещё не записано"));
        await(f.section.toggleWorkTimer());
        QVERIFY(f.section.running());
        QCOMPARE(f.section.figureText(), QStringLiteral("00:00"));
        QCOMPARE(f.section.figureCaption(), QStringLiteral("Идёт запись времени"));
        f.clock->advanceMs(65'000);
        QCOMPARE(f.section.figureText(), QStringLiteral("01:05")); // counted from startedAt, not from ticks
        await(b.loadWorkTime());
        QVERIFY(!b.running());
        await(b.toggleWorkTimer());
        QVERIFY(b.running());
        f.reload();
        QVERIFY(!f.section.running());
        QCOMPARE(f.section.figureText(), QStringLiteral("1 мин"));
        QCOMPARE(f.section.figureCaption(), QStringLiteral("Всего за заказом"));
        QCOMPARE(f.runningRows().size(), 1);
    }

    void stopOfASessionEndedElsewhereShowsItStopped()
    {
        SectionFixture f;
        f.show(5, orderRow(5, "A", {}, {}));
        await(f.section.toggleWorkTimer());
        const qint64 id = keptRunningSessionId();
        f.db->rawUpdate(QStringLiteral("UPDATE work_sessions SET endedAt = ?, seconds = 30 WHERE id = ?"), {at(12, 0, 30), id});
        f.clock->advanceMs(3'600'000);
        await(f.section.toggleWorkTimer()); // the card still held it running
        QVERIFY(!f.section.running());
        QCOMPARE(f.row(id).value("seconds").toLongLong(), 30);
        QCOMPARE(f.section.displayedSeconds(), qint64(30));
    }

    void anotherDevicesRunningSessionIsNotShown()
    {
        SectionFixture f;
        f.addRow(9, 5, at(11, 0), {}, {});
        f.show(5, orderRow(5, "A", {}, {}));
        QVERIFY(!f.section.running());
        QCOMPARE(f.section.displayedSeconds(), qint64(0));
    }

    void runningSessionShowsItsOwnStage()
    {
        SectionFixture f;
        const QString checklist = QStringLiteral(R"([{"text":"Эскизы"},{"text":"Сборка"}])");
        f.show(5, orderRow(5, "A", {}, {}, checklist));
        f.section.chooseStage(2);
        QCOMPARE(f.section.stageLabel(), QStringLiteral("Сборка"));
        QCOMPARE(f.section.manualCaption(), QStringLiteral("Запишем на этап «Сборка»"));
        await(f.section.toggleWorkTimer());
        const Row r = f.row(keptRunningSessionId());
        QCOMPARE(r.value("stageIndex").toInt(), 1);
        QCOMPARE(r.value("stageTitle").toString(), QStringLiteral("Сборка"));
        // Another card of the same order meets the running stage.
        OrderTimeState other;
        other.setOrder(orderRow(5, "A", {}, {}, checklist));
        other.setOrderId(5);
        QTRY_VERIFY(other.running());
        QCOMPARE(other.stageLabel(), QStringLiteral("Сборка"));
        other.chooseStage(0); // not while it runs
        QCOMPARE(other.stageLabel(), QStringLiteral("Сборка"));
        await(f.section.toggleWorkTimer());
        f.section.chooseStage(0);
        QCOMPARE(f.section.stageLabel(), QStringLiteral("Весь заказ"));
        await(f.section.toggleWorkTimer());
        QVERIFY(f.row(keptRunningSessionId()).value("stageTitle").isNull());
        QVERIFY(f.row(keptRunningSessionId()).value("stageIndex").isNull());
    }

    void byStageShowsOnlyRealStages()
    {
        SectionFixture f;
        f.addRow(1, 5, at(9, 0), at(10, 0), 3600);
        f.show(5, orderRow(5, "A", {}, {}));
        QVERIFY(!f.section.showStageTotals());
        f.addRow(2, 5, at(10, 0), at(10, 30), 1800, {}, "Эскизы");
        f.reload();
        QVERIFY(f.section.showStageTotals());
        const QVariantList totals = f.section.stageTotals();
        QCOMPARE(totals.size(), 2);
        QCOMPARE(totals[0].toMap().value("label").toString(), QStringLiteral("Весь заказ"));
        QCOMPARE(totals[1].toMap().value("value").toString(), QStringLiteral("30 мин"));
    }

    void manualEntryWithUndo_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("endedAt");
        QTest::newRow("today ends now") << QDate(2026, 3, 14) << at(12, 0);
        QTest::newRow("a past day ends at 18:00") << QDate(2026, 3, 10) << at(18, 0, 0, 10);
    }
    void manualEntryWithUndo()
    {
        QFETCH(QDate, day);
        QFETCH(QString, endedAt);
        SectionFixture f;
        f.show(5, orderRow(5, "A", {}, {}));
        QCOMPARE(f.section.submitManualHours("0", "", day), QStringLiteral("Укажите часы или минуты"));
        QCOMPARE(f.count(), 0);
        const int version = DataVersion::instance().value();
        QCOMPARE(f.section.submitManualHours("1", "30", day), QString());
        QTRY_COMPARE(f.count(), 1);
        const Row r = f.db->rawQuery(QStringLiteral("SELECT * FROM work_sessions")).first();
        QCOMPARE(r.value("seconds").toLongLong(), 5400);
        QCOMPARE(r.value("endedAt").toString(), endedAt);
        QCOMPARE(r.value("note").toString(), kManualHoursNote);
        QVERIFY(r.value("memberName").isNull());
        QTRY_VERIFY(DataVersion::instance().value() > version);
        QTRY_COMPARE(f.section.displayedSeconds(), qint64(5400));
        QTRY_VERIFY(OverlayHost::instance().snackVisible());
        QCOMPARE(OverlayHost::instance().snackText(), QStringLiteral("Записано 1 ч 30 мин"));
        OverlayHost::instance().triggerSnackAction();
        QTRY_COMPARE(f.count(), 0);
        QTRY_COMPARE(f.section.displayedSeconds(), qint64(0));
        OverlayHost::instance().hideSnack();
    }

    void dayRowText()
    {
        SectionFixture f;
        QCOMPARE(f.section.dayRowText(QDate(2026, 3, 5)), QStringLiteral("День: 5 марта"));
        QCOMPARE(f.section.dayRowText(QDate(2025, 12, 31)), QStringLiteral("День: 31 декабря 2025"));
    }

    // What "Уйти в фокус-режим" opens the focus page with.
    void focusPageGetsTheChosenStage()
    {
        SectionFixture f;
        OrderTimeState::setGreetingNameSource([] { return QStringLiteral(" Анна "); });
        f.show(5, orderRow(5, QString(), {}, {}, QStringLiteral(R"([{"text":"Эскизы"}])")));
        QVariantMap p = f.section.focusPageProperties();
        QCOMPARE(p.value("orderId").toLongLong(), 5);
        QCOMPARE(p.value("orderTitle").toString(), QStringLiteral("Заказ"));
        QCOMPARE(p.value("stageIndex").toInt(), -1);
        QCOMPARE(p.value("stageTitle").toString(), QString());
        QCOMPARE(p.value("memberName").toString(), QStringLiteral("Анна"));
        f.section.chooseStage(1);
        p = f.section.focusPageProperties();
        QCOMPARE(p.value("stageIndex").toInt(), 0);
        QCOMPARE(p.value("stageTitle").toString(), QStringLiteral("Эскизы"));
        OrderTimeState::setGreetingNameSource({});
    }

    void aClosedCardChangesNothing()
    {
        SectionFixture f;
        auto *gone = new OrderTimeState;
        gone->setOrderId(5); // a load starts
        delete gone;
        QTest::qWait(20);
        QCOMPARE(f.count(), 0);
    }

    void withoutAnIdNothingHappens()
    {
        SectionFixture f;
        f.section.setOrder(orderRow(0, "Черновик", {}, {}));
        f.section.toggle();
        QCOMPARE(f.section.submitManualHours("1", "", QDate(2026, 3, 14)), QString());
        QTest::qWait(20);
        QCOMPARE(f.count(), 0);
        QVERIFY(!f.section.loaded());
    }
};

TARVOLEN_TEST_MAIN(TestOrderTime)
#include "tst_ordertime.moc"
