// The pulse's reads and its one write against a real database file: the
// advice's snapshot without cancelled orders, the next steps of the radar's
// order, and "Деньги пришли" on a row that went stale.
#include "../common/fakeclock.h"
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "data/datachange.h"
#include "home/nowimportant.h"
#include "home/paymentmark.h"
#include "home/pulseseams.h"
#include "home/ui/homestates.h"
#include "money/expenses.h"
#include "money/moneyfigures.h"
#include "orders/orderstore.h"
#include "platform/appenv.h"
#include "platform/isotime.h"
#include "ui/appearance.h"
#include "ui/overlayhost.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 30));

qint64 addOrder(Database &db, const QString &title, const QString &status, const QString &fee, const QVariant &deadline = {},
                const QVariant &checklist = {})
{
    return db.insert(QStringLiteral("notes"), Row{{"type", QStringLiteral("задача")},
                                                  {"title", title},
                                                  {"body", QString()},
                                                  {"status", status},
                                                  {"fee", fee},
                                                  {"clientName", QStringLiteral("Ромашка")},
                                                  {"deadline", deadline},
                                                  {"checklist", checklist},
                                                  {"createdAt", toIsoLocal(kNow.addDays(-20))}});
}

qint64 addPayment(Database &db, qint64 orderId, const QString &amount, const QVariant &paidAt, const QVariant &plannedAt)
{
    return db.insert(QStringLiteral("payments"), Row{{"id", newRecordId()},
                                                     {"taskId", orderId},
                                                     {"amount", amount},
                                                     {"kind", QStringLiteral("payment")},
                                                     {"paidAt", paidAt},
                                                     {"plannedAt", plannedAt},
                                                     {"createdAt", toIsoLocal(kNow.addDays(-10))}});
}

QVariant paidAtOf(qint64 paymentId)
{
    return firstValue(test::openDb()->rawQuery(QStringLiteral("SELECT paidAt FROM payments WHERE id = ?"), {paymentId}),
                      QStringLiteral("paidAt"));
}

AgendaItem itemOf(qint64 orderId) { return AgendaItem{orderId, "Сайт", "Сдача · Сайт", kNow, AgendaBucket::today, true}; }

} // namespace

class TestPulseLoads : public QObject
{
    Q_OBJECT

    std::optional<test::TestEnv> m_env;

private Q_SLOTS:
    void initTestCase() { setUnderTest(true); }
    void init()
    {
        m_env.emplace();
        test::installFakeClock(kNow);
        PulseSources::reset();
    }
    void cleanup()
    {
        setAgendaSource({});
        m_env.reset();
    }

    void snapshotLeavesCancelledOrdersOut()
    {
        auto db = test::openDb();
        addOrder(*db, "Сайт", "В работе", "50000.0");
        addOrder(*db, "Каталог", "Завершено", "20000.0");
        addOrder(*db, "Баннер", "Отменён", "80000.0");
        addOrder(*db, "Лендинг", "отменили", "7000.0");
        const Rows orders = test::await(listOrders());
        const BusinessSnapshot s = nowImportantSnapshot(orders, {}, 0, 0, kNow);
        QCOMPARE(s.income, 70000.0);
        QCOMPARE(s.moneyInWork, 50000.0);
        QCOMPARE(s.activeCount, 1);
        QCOMPARE(s.rows.size(), 2);
        for (const OrderBalanceRow &r : s.rows)
            QVERIFY(r.title != QStringLiteral("Баннер") && r.title != QStringLiteral("Лендинг"));
        // The whole summary reads the same: the analysis counts only the live orders.
        const NowImportantSummary summary = test::await(loadNextStepSummary());
        QVERIFY(!summary.analysis.summary.isEmpty());
    }

    // The rows and the total count the same own expenses: a cancelled order's cost is a row
    // (no income), and transit that paid an order's costs cuts neither; the net is the money page's.
    void snapshotRowsAddUpToTheTotal()
    {
        auto db = test::openDb();
        const qint64 live = addOrder(*db, "Сайт", "В работе", "60000");
        db->update(QStringLiteral("notes"), Row{{"amount", QStringLiteral("100000")}}, QStringLiteral("id = ?"), {live});
        const qint64 cancelled = addOrder(*db, "Баннер", "Отменено", "80000");
        const Rows orders = test::await(listOrders());
        ExpenseSplitByOrder split;
        split.insert(live, ExpenseSplit{30000, 15000}); // 10 000 of transit left pays part of the own 15 000
        split.insert(cancelled, ExpenseSplit{0, 5000});
        split.insert(0, ExpenseSplit{0, 2000});
        const double own = 15000 + 5000 + 2000;
        const BusinessSnapshot s = nowImportantSnapshot(orders, split, own, 0, kNow);
        double rowsExpense = 0;
        for (const OrderBalanceRow &r : s.rows)
            rowsExpense += r.expense;
        QCOMPARE(s.rows.size(), 2);
        QCOMPARE(rowsExpense + 2000, s.expenses);
        QCOMPARE(s.expenses, 12000.0);
        QCOMPARE(s.income - s.expenses, computeProfitFigures(orders, split, own).profit);
        QCOMPARE(s.income - s.expenses, 48000.0);
    }

    void nextSteps_data()
    {
        QTest::addColumn<QVariant>("checklist");
        QTest::addColumn<QString>("text"); // empty: none
        QTest::newRow("not JSON") << QVariant(QStringLiteral("Вёрстка; тексты")) << QString();
        QTest::newRow("no list") << QVariant() << QString();
        QTest::newRow("all done") << QVariant(QStringLiteral(R"([{"title":"Макет","done":true}])")) << QString();
        QTest::newRow("one open") << QVariant(QStringLiteral(R"([{"title":"Макет","done":true},{"title":" Вёрстка "}])"))
                                  << QStringLiteral("Остался последний шаг: «Вёрстка».");
        QTest::newRow("done as text is open")
            << QVariant(QStringLiteral(R"([{"title":"Макет","done":"true"},{"title":"Вёрстка","done":false},{"title":""}])"))
            << QStringLiteral("Начни с «Макет», потом «Вёрстка». 2 шага до сдачи.");
    }
    void nextSteps()
    {
        QFETCH(QVariant, checklist);
        QFETCH(QString, text);
        auto db = test::openDb();
        const qint64 id = addOrder(*db, "Сайт", "В работе", "1000.0", {}, checklist);
        const Rows orders = test::await(listOrders());
        const std::optional<QString> got = nextChecklistStepText(itemOf(id), orders);
        QCOMPARE(got.value_or(QString()), text);
        QVERIFY(!nextChecklistStepText(std::nullopt, orders));
        QVERIFY(!nextChecklistStepText(itemOf(id + 100), orders));
    }

    void noOrdersNoRadar()
    {
        const NowImportantSummary s = test::await(loadNextStepSummary());
        QVERIFY(!s.nearestItem);
        QCOMPARE(s.urgentCount, 0);
        QVERIFY(!s.nextStepText);
        QVERIFY(!s.timeAdvice);
    }

    void markWritesNowAndUndoes()
    {
        auto db = test::openDb();
        const qint64 order = addOrder(*db, "Сайт", "В работе", "50000.0");
        const qint64 pay = addPayment(*db, order, "12000.0", {}, toIsoLocal(kNow.addDays(2)));
        const PaymentMark mark = test::await(markExpectedPaymentPaid(pay));
        QCOMPARE(mark.outcome, PaymentMarkOutcome::Marked);
        QCOMPARE(mark.amount, 12000.0);
        QCOMPARE(paidAtOf(pay).toString(), toIsoLocal(kNow));
        QCOMPARE(paymentMarkedText(mark.amount), QStringLiteral("Оплата 12 000 ₽ отмечена"));
        QVERIFY(test::await(undoExpectedPaymentMark(pay, mark.paidAt)));
        QVERIFY(paidAtOf(pay).isNull());
    }

    void staleRowKeepsItsMark_data()
    {
        QTest::addColumn<QString>("storedPaidAt");
        QTest::newRow("marked elsewhere") << QStringLiteral("2026-03-10T09:15:00.000");
        // Another build's form this one does not read is still a mark.
        QTest::newRow("unreadable mark") << QStringLiteral("10.03.2026");
    }
    void staleRowKeepsItsMark()
    {
        QFETCH(QString, storedPaidAt);
        auto db = test::openDb();
        const qint64 order = addOrder(*db, "Сайт", "В работе", "50000.0");
        const qint64 pay = addPayment(*db, order, "12000.0", {}, toIsoLocal(kNow.addDays(-1)));
        // The screen loaded it unpaid; the mark came in after.
        db->rawUpdate(QStringLiteral("UPDATE payments SET paidAt = ? WHERE id = ?"), {storedPaidAt, pay});
        QSignalSpy changes(&DataVersion::instance(), &DataVersion::changed);
        const PaymentMark mark = test::await(markExpectedPaymentPaid(pay));
        QCOMPARE(mark.outcome, PaymentMarkOutcome::AlreadyPaid);
        QCOMPARE(paidAtOf(pay).toString(), storedPaidAt);
        QCOMPARE(changes.count(), 0);
        // An undo of a mark this action never wrote clears nothing.
        QVERIFY(!test::await(undoExpectedPaymentMark(pay, kNow)));
        QCOMPARE(paidAtOf(pay).toString(), storedPaidAt);
    }

    void pulledPaymentIsGone()
    {
        auto db = test::openDb();
        const qint64 order = addOrder(*db, "Сайт", "В работе", "50000.0");
        const qint64 pay = addPayment(*db, order, "12000.0", {}, toIsoLocal(kNow.addDays(1)));
        db->rawDelete(QStringLiteral("DELETE FROM payments WHERE id = ?"), {pay});
        QCOMPARE(test::await(markExpectedPaymentPaid(pay)).outcome, PaymentMarkOutcome::Gone);
        QCOMPARE(test::await(markExpectedPaymentPaid(0)).outcome, PaymentMarkOutcome::NoPayment);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM payments")).first().value("n").toInt(), 0);
    }

    void undoLeavesALaterMark()
    {
        auto db = test::openDb();
        const qint64 order = addOrder(*db, "Сайт", "В работе", "50000.0");
        const qint64 pay = addPayment(*db, order, "12000.0", {}, toIsoLocal(kNow));
        const PaymentMark mark = test::await(markExpectedPaymentPaid(pay));
        // Another device marked it again meanwhile with its own time.
        db->rawUpdate(QStringLiteral("UPDATE payments SET paidAt = ? WHERE id = ?"), {QStringLiteral("2026-03-14T11:00:00.000"), pay});
        QVERIFY(!test::await(undoExpectedPaymentMark(pay, mark.paidAt)));
        QCOMPARE(paidAtOf(pay).toString(), QStringLiteral("2026-03-14T11:00:00.000"));
    }

    // Both forms press "Деньги пришли" on a row their last load showed unpaid.
    // The appearance density reaches a pulse that is already on screen.
    void densityFollowsTheSwitch_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::newRow("wide") << false;
        QTest::newRow("narrow") << true;
    }
    void densityFollowsTheSwitch()
    {
        QFETCH(bool, narrow);
        UiDensity::instance().setMode(QStringLiteral("working"));
        std::unique_ptr<PulseStateBase> state;
        if (narrow)
            state = std::make_unique<PulseTabState>();
        else
            state = std::make_unique<PulseScreenState>();
        QTRY_VERIFY(state->pulse().has_value());
        QVERIFY(!state->minimal());
        QSignalSpy changed(state.get(), &PulseStateBase::changed);
        UiDensity::instance().setMode(QStringLiteral("minimal"));
        QVERIFY(state->minimal());
        QCOMPARE(changed.size(), 1);
        if (!narrow) {
            const QVariantMap l = static_cast<PulseScreenState *>(state.get())->layoutFor(1400, 700, 60);
            QCOMPARE(l.value("block3").toDouble(), 0.0);
            QCOMPARE(l.value("block1").toDouble(), 470.0);
        }
        UiDensity::instance().setMode(QStringLiteral("dashboard"));
        QVERIFY(!state->minimal());
        if (!narrow)
            QVERIFY(static_cast<PulseScreenState *>(state.get())->layoutFor(1400, 700, 60).value("block3").toDouble() > 0);
        // A pulse made while the density is minimal starts minimal.
        UiDensity::instance().setMode(QStringLiteral("minimal"));
        PulseTabState later;
        QVERIFY(later.minimal());
        UiDensity::instance().setMode(QStringLiteral("working"));
    }

    // A screen made again with nothing changed computes no pulse and keeps the
    // rows it was given when the findings follow; a change is shown at once.
    void revisitComputesNothingAChangeIsShown()
    {
        auto db = test::openDb();
        addOrder(*db, "Сайт", "В работе", "50000.0", toIsoLocal(kNow));
        int computed = 0;
        // Each computation of the pulse asks its agenda once.
        setAgendaSource([&computed](const Rows &orders, const QDateTime &now) {
            ++computed;
            AgendaFigures f;
            for (const Row &o : orders)
                f.items << QVariantMap{{"bucket", "today"}, {"orderId", o.value("id")}, {"label", o.value("title")},
                                       {"orderTitle", o.value("title")}, {"at", now}};
            return f;
        });
        int made = 0;
        {
            PulseScreenState first;
            QTRY_VERIFY(first.complete());
            QCOMPARE(first.burningNow()->count(), 1);
            made = PulseScreenState::rowsMade();
        }
        QCOMPARE(computed, 1);

        PulseScreenState again;
        QSignalSpy resets(again.burningNow(), &QAbstractItemModel::modelReset);
        QTRY_VERIFY(again.complete());
        QCOMPARE(computed, 1);
        QCOMPARE(again.burningNow()->count(), 1);
        // The rows were set once, not again when the findings came in, and
        // were the ones the first screen made.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(PulseScreenState::rowsMade(), made);

        addOrder(*db, "Лендинг", "В работе", "30000.0", toIsoLocal(kNow));
        notifyDataChanged();
        QTRY_COMPARE(again.burningNow()->count(), 2);
        QCOMPARE(computed, 2);
        const QVariantMap second = again.burningNow()->data(again.burningNow()->index(1), Qt::UserRole + 1).toMap();
        const QVariantMap first = again.burningNow()->data(again.burningNow()->index(0), Qt::UserRole + 1).toMap();
        QVERIFY(QStringList({first.value("label").toString(), second.value("label").toString()}).contains("Лендинг"));
    }

    // The rows of a kept pulse are worded for the day they were made: a
    // screen made the next day words them for that day.
    void rowsFollowTheDay()
    {
        auto db = test::openDb();
        const qint64 order = addOrder(*db, "Сайт", "В работе", "50000.0", toIsoLocal(kNow.addDays(3)));
        addPayment(*db, order, "12000.0", {}, toIsoLocal(kNow.addDays(1)));
        const auto whenOf = [](const PulseScreenState &s) {
            return s.expectedRows()->data(s.expectedRows()->index(0), Qt::UserRole + 1).toMap().value("when").toString();
        };
        {
            PulseScreenState today;
            QTRY_VERIFY(today.pulse().has_value());
            QCOMPARE(today.expectedRows()->count(), 1);
            QCOMPARE(whenOf(today), QStringLiteral("завтра"));
        }
        test::installFakeClock(kNow.addDays(1));
        PulseScreenState tomorrow;
        QTRY_VERIFY(tomorrow.pulse().has_value());
        QCOMPARE(tomorrow.expectedRows()->count(), 1);
        QCOMPARE(whenOf(tomorrow), QStringLiteral("сегодня"));
    }

    void bothFormsMendTheStaleRow_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::newRow("wide") << false;
        QTest::newRow("narrow") << true;
    }
    void bothFormsMendTheStaleRow()
    {
        QFETCH(bool, narrow);
        auto db = test::openDb();
        const qint64 order = addOrder(*db, "Сайт", "В работе", "50000.0", toIsoLocal(kNow.addDays(3)));
        const qint64 pay = addPayment(*db, order, "12000.0", {}, toIsoLocal(kNow.addDays(1)));
        std::unique_ptr<PulseStateBase> state;
        if (narrow)
            state = std::make_unique<PulseTabState>();
        else
            state = std::make_unique<PulseScreenState>();
        QTRY_VERIFY(state->pulse().has_value());
        QCOMPARE(state->pulse()->expectedPayments.size(), 1);
        const int loads = state->loadCount();
        const QString earlier = QStringLiteral("2026-03-13T16:00:00.000");
        db->rawUpdate(QStringLiteral("UPDATE payments SET paidAt = ? WHERE id = ?"), {earlier, pay});
        state->markPaid(double(pay));
        // Nothing written, and the screen reads the rows again.
        QTRY_VERIFY(state->loadCount() > loads);
        QCOMPARE(paidAtOf(pay).toString(), earlier);
        QVERIFY(state->pulse()->expectedPayments.isEmpty());
        QVERIFY(!OverlayHost::instance().property("snackText").toString().contains(QStringLiteral("отмечена")));

        // A fresh row is marked with now, and the undo on the snack bar takes it back.
        const qint64 second = addPayment(*db, order, "3000.0", {}, toIsoLocal(kNow.addDays(2)));
        state->markPaid(double(second));
        QTRY_COMPARE(paidAtOf(second).toString(), toIsoLocal(kNow));
        OverlayHost::instance().triggerSnackAction();
        QTRY_VERIFY(paidAtOf(second).isNull());
        QCOMPARE(paidAtOf(pay).toString(), earlier);
    }
};

TARVOLEN_TEST_MAIN(TestPulseLoads)
#include "tst_pulseloads.moc"
