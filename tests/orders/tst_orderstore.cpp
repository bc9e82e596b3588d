#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
const QString kCreated = QStringLiteral("2026-03-01T10:00:00.000");

Row order(const QString &title, const QString &status = QStringLiteral("Новые"))
{
    return {{QStringLiteral("type"), kOrderType},
            {QStringLiteral("title"), title},
            {QStringLiteral("body"), QStringLiteral("бриф")},
            {QStringLiteral("status"), status},
            {QStringLiteral("createdAt"), kCreated}};
}

qint64 add(const Row &values) { return await(insertNote(values)); }

void trash(qint64 id)
{
    await(updateNote(id, {{QStringLiteral("deletedAt"), QStringLiteral("2026-03-02T10:00:00.000")}}));
}

QList<qint64> ids(const Rows &rows)
{
    QList<qint64> out;
    for (const Row &r : rows)
        out << r.value(QStringLiteral("id")).toLongLong();
    return out;
}

Row storedNote(qint64 id)
{
    return openDb()->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {id}).value(0);
}
} // namespace

class TestOrderStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertNoteDefaults_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QString>("stored");
        QTest::newRow("missing") << QVariant() << "активна";
        QTest::newRow("empty") << QVariant(QString()) << "активна";
        QTest::newRow("spaces kept") << QVariant(QStringLiteral("   ")) << "   ";
        QTest::newRow("given") << QVariant(QStringLiteral("Новые")) << "Новые";
    }
    void insertNoteDefaults()
    {
        QFETCH(QVariant, status);
        QFETCH(QString, stored);
        TestEnv env;
        Row values = order(QStringLiteral("Логотип"));
        values.remove(QStringLiteral("status"));
        if (status.isValid())
            values.insert(QStringLiteral("status"), status);
        const qint64 id = add(values);
        QVERIFY(id > 0);
        const Row row = storedNote(id);
        QCOMPARE(row.value(QStringLiteral("status")).toString(), stored);
        // Record ids of synced tables are large, not SQLite's 1, 2, 3.
        QVERIFY(id > (qint64(1) << 40));
    }

    void insertNoteKeepsAnExplicitId()
    {
        TestEnv env;
        Row values = order(QStringLiteral("Сайт"));
        values.insert(QStringLiteral("id"), qint64(777));
        QCOMPARE(add(values), qint64(777));
        QCOMPARE(storedNote(777).value(QStringLiteral("title")).toString(), QStringLiteral("Сайт"));
    }

    void insertWithoutBodyFails()
    {
        TestEnv env;
        Row values = order(QStringLiteral("Без описания"));
        values.remove(QStringLiteral("body"));
        QVERIFY_THROWS_EXCEPTION(DbError, add(values));
    }

    void readsSkipTheTrashAndOtherTypes()
    {
        TestEnv env;
        const qint64 a = add(order(QStringLiteral("A"), QStringLiteral("Отменено")));
        const qint64 b = add(order(QStringLiteral("B"), QStringLiteral("Завершено")));
        const qint64 gone = add(order(QStringLiteral("C")));
        Row note = order(QStringLiteral("заметка"));
        note.insert(QStringLiteral("type"), QStringLiteral("заметка"));
        const qint64 n = add(note);
        trash(gone);

        QCOMPARE(ids(await(listOrders())), (QList<qint64>{b, a}));
        QCOMPARE(ids(await(listNotes())), (QList<qint64>{n, b, a}));
        QVERIFY(!await(getOrder(gone)).has_value());
        QCOMPARE(await(getOrder(n))->value(QStringLiteral("title")).toString(), QStringLiteral("заметка"));
        QVERIFY(!await(findNoteById(gone)).has_value());
        QCOMPARE(await(findNoteById(b))->value(QStringLiteral("title")).toString(), QStringLiteral("B"));
        QVERIFY(!await(findNoteById(12345)).has_value());
    }

    void clientNotesByClientId()
    {
        TestEnv env;
        Row mine = order(QStringLiteral("мой"));
        mine.insert(QStringLiteral("clientId"), qint64(5));
        const qint64 first = add(mine);
        Row event = mine;
        event.insert(QStringLiteral("type"), QStringLiteral("событие"));
        const qint64 second = add(event);
        Row trashed = mine;
        trash(add(trashed));
        Row other = order(QStringLiteral("чужой"));
        other.insert(QStringLiteral("clientId"), qint64(6));
        add(other);
        QCOMPARE(ids(await(listClientNotes(5))), (QList<qint64>{second, first}));
    }

    void updateNoteReachesTrashedRows()
    {
        TestEnv env;
        const qint64 id = add(order(QStringLiteral("старое")));
        trash(id);
        QCOMPARE(await(updateNote(id, {{QStringLiteral("title"), QStringLiteral("новое")}})), 1);
        QCOMPARE(storedNote(id).value(QStringLiteral("title")).toString(), QStringLiteral("новое"));
        QCOMPARE(await(updateNote(999, {{QStringLiteral("title"), QStringLiteral("x")}})), 0);
    }

    void updateNoteRefusesAnEmptyMap()
    {
        TestEnv env;
        const qint64 id = add(order(QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(DbError, await(updateNote(id, {})));
    }

    void keysThatAreNotColumnsNeverReachTheStatement()
    {
        TestEnv env;
        const qint64 id = add(order(QStringLiteral("цель"), QStringLiteral("Новые")));
        // A key carrying SQL would otherwise become part of the statement.
        const Row hostile{{QStringLiteral("title = 'взлом', status"), QStringLiteral("Завершено")}};
        QVERIFY_THROWS_EXCEPTION(DbError, await(updateNote(id, hostile)));
        QVERIFY_THROWS_EXCEPTION(DbError, await(updatePayment(id, hostile)));
        Row insertHostile = order(QStringLiteral("другой"));
        insertHostile.insert(QStringLiteral("body) VALUES ('a'); --"), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, add(insertHostile));
        const Row row = storedNote(id);
        QCOMPARE(row.value(QStringLiteral("title")).toString(), QStringLiteral("цель"));
        QCOMPARE(row.value(QStringLiteral("status")).toString(), QStringLiteral("Новые"));
        QCOMPARE(await(listOrders()).size(), 1);
    }

    void orderMovesThroughTheBoard()
    {
        TestEnv env;
        const qint64 id = add(order(QStringLiteral("путь"), QString()));
        QCOMPARE(canonicalStatus(storedNote(id).value(QStringLiteral("status"))), QStringLiteral("В работе"));
        for (const QString &s : boardStatuses()) {
            QCOMPARE(await(setOrderStatus(id, s)), 1);
            QCOMPARE(storedNote(id).value(QStringLiteral("status")).toString(), s);
        }
        QCOMPARE(await(setOrderStatus(id, QStringLiteral("Отменено"))), 1);
        QVERIFY(isCancelledStatus(storedNote(id).value(QStringLiteral("status"))));
        // Cancelled orders stay in the list; only the trash takes them out.
        QCOMPARE(ids(await(listOrders())), QList<qint64>{id});
        // Stages travel as the checklist text, untouched.
        const QString stages = QStringLiteral(R"([{"text":"Эскиз","done":true},{"text":"Сдача","done":false}])");
        await(updateNote(id, {{QStringLiteral("checklist"), stages}}));
        QCOMPARE(await(getOrder(id))->value(QStringLiteral("checklist")).toString(), stages);
    }

    void noteIdSetsFoldStatusesLikeTheBoard()
    {
        TestEnv env;
        const qint64 cancelled = add(order(QStringLiteral("a"), QStringLiteral("отменён клиентом")));
        const qint64 doneWithCancel = add(order(QStringLiteral("b"), QStringLiteral("завершено, отмена оплаты")));
        Row note = order(QStringLiteral("c"), QStringLiteral("Отменено"));
        note.insert(QStringLiteral("type"), QStringLiteral("заметка"));
        const qint64 cancelledNote = add(note);
        const qint64 trashed = add(order(QStringLiteral("d"), QStringLiteral("Отменено")));
        trash(trashed);
        auto db = openDb();
        const NoteIdSets sets = noteIdSets(*db);
        QCOMPARE(sets.live, (QSet<qint64>{cancelled, doneWithCancel, cancelledNote}));
        QCOMPARE(sets.cancelled, (QSet<qint64>{cancelled, cancelledNote}));
    }

    void insertPaymentDefaults()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 27, 123)));
        const qint64 id = await(insertPayment(42, 50000));
        const Row row = openDb()->query(QStringLiteral("payments"), {}, QStringLiteral("id = ?"), {id}).value(0);
        QCOMPARE(row.value(QStringLiteral("taskId")).toLongLong(), qint64(42));
        QCOMPARE(row.value(QStringLiteral("amount")).toString(), QStringLiteral("50000.0"));
        QCOMPARE(row.value(QStringLiteral("kind")).toString(), QStringLiteral("payment"));
        QVERIFY(row.value(QStringLiteral("paidAt")).isNull());
        QVERIFY(row.value(QStringLiteral("plannedAt")).isNull());
        QVERIFY(row.value(QStringLiteral("note")).isNull());
        QCOMPARE(row.value(QStringLiteral("createdAt")).toString(), QStringLiteral("2026-03-14T09:05:27.123"));
        Clock::setInstance(nullptr);
    }

    void insertPaymentWithFields()
    {
        TestEnv env;
        PaymentFields f;
        f.kind = QStringLiteral("prepay");
        f.paidAt = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        f.note = QStringLiteral("аванс");
        const qint64 id = await(insertPayment(7, 12500.5, f));
        const Row row = await(listOrderPayments(7)).value(0);
        QCOMPARE(row.value(QStringLiteral("id")).toLongLong(), id);
        QCOMPARE(row.value(QStringLiteral("amount")).toString(), QStringLiteral("12500.5"));
        QCOMPARE(row.value(QStringLiteral("kind")).toString(), QStringLiteral("prepay"));
        QCOMPARE(row.value(QStringLiteral("paidAt")).toString(), QStringLiteral("2026-03-10T00:00:00.000"));
        QCOMPARE(row.value(QStringLiteral("note")).toString(), QStringLiteral("аванс"));
        QVERIFY_THROWS_EXCEPTION(AppError, await(insertPayment(7, std::numeric_limits<double>::quiet_NaN())));
        QCOMPARE(await(listOrderPayments(7)).size(), 1);
    }

    void orderPaymentsLatestFirst()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 3, 7), QTime(12, 0)));
        PaymentFields received;
        received.paidAt = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        PaymentFields promised;
        promised.plannedAt = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        const qint64 r = await(insertPayment(1, 100, received));
        const qint64 p = await(insertPayment(1, 200, promised));
        const qint64 none = await(insertPayment(1, 300)); // created 7 March
        await(insertPayment(2, 400));
        QCOMPARE(ids(await(listOrderPayments(1))), (QList<qint64>{r, none, p}));
        Clock::setInstance(nullptr);
    }

    void paymentsGroupedByOrder()
    {
        TestEnv env;
        const qint64 live = add(order(QStringLiteral("живой")));
        const qint64 gone = add(order(QStringLiteral("в корзине")));
        trash(gone);
        const qint64 a = await(insertPayment(live, 1));
        const qint64 b = await(insertPayment(gone, 2));
        const qint64 c = await(insertPayment(live, 3));
        const qint64 orphan = await(insertPayment(99, 4));
        const PaymentsByOrder map = await(paymentsByOrder());
        QCOMPARE(map.size(), 3);
        QCOMPARE(ids(map.value(live)), (QList<qint64>{a, c}));
        QCOMPARE(ids(map.value(gone)), QList<qint64>{b});
        QCOMPARE(ids(map.value(99)), QList<qint64>{orphan});
    }

    void paymentEdits()
    {
        TestEnv env;
        PaymentFields promised;
        promised.plannedAt = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
        const qint64 id = await(insertPayment(3, 1000, promised));
        QCOMPARE(await(updatePayment(id, {})), 0);
        QCOMPARE(await(updatePayment(id, {{QStringLiteral("amount"), QStringLiteral("1500.0")}})), 1);
        await(markPaymentPaid(id, QDateTime(QDate(2026, 4, 2), QTime(15, 30))));
        Row row = await(listOrderPayments(3)).value(0);
        QCOMPARE(row.value(QStringLiteral("amount")).toString(), QStringLiteral("1500.0"));
        QCOMPARE(row.value(QStringLiteral("paidAt")).toString(), QStringLiteral("2026-04-02T15:30:00.000"));
        // An invalid time must not clear the received mark.
        QVERIFY_THROWS_EXCEPTION(AppError, await(markPaymentPaid(id, QDateTime())));
        QCOMPARE(await(listOrderPayments(3)).value(0).value(QStringLiteral("paidAt")).toString(),
                 QStringLiteral("2026-04-02T15:30:00.000"));
        await(deletePayment(id));
        QVERIFY(await(listOrderPayments(3)).isEmpty());
    }

    void moveToAnotherClientIsAllOrNothing()
    {
        TestEnv env;
        Row values = order(QStringLiteral("переезд"));
        values.insert(QStringLiteral("clientId"), qint64(1));
        values.insert(QStringLiteral("clientName"), QStringLiteral("Старый"));
        const qint64 a = add(values);
        const qint64 b = add(values);
        auto db = openDb();
        auto moveAll = [&](bool failMidway) {
            db->transaction([&](Database &txn) {
                updateNote(txn, a, {{QStringLiteral("clientId"), qint64(2)}, {QStringLiteral("clientName"), QStringLiteral("Новый")}});
                if (failMidway)
                    updateNote(txn, b, {{QStringLiteral("clientRef"), qint64(2)}}); // not a column
                updateNote(txn, b, {{QStringLiteral("clientId"), qint64(2)}, {QStringLiteral("clientName"), QStringLiteral("Новый")}});
            });
        };
        QVERIFY_THROWS_EXCEPTION(DbError, moveAll(true));
        QVERIFY(await(listClientNotes(2)).isEmpty());
        QCOMPARE(await(listClientNotes(1)).size(), 2);
        moveAll(false);
        QCOMPARE(ids(await(listClientNotes(2))), (QList<qint64>{b, a}));
        QVERIFY(await(listClientNotes(1)).isEmpty());
    }

    void readsSeeWritesAtOnce()
    {
        // listOrders is served from the query cache; a write through these functions must clear it.
        TestEnv env;
        const qint64 id = add(order(QStringLiteral("кэш")));
        QCOMPARE(await(listOrders()).size(), 1);
        await(setOrderStatus(id, QStringLiteral("Завершено")));
        QCOMPARE(await(listOrders()).value(0).value(QStringLiteral("status")).toString(), QStringLiteral("Завершено"));
        await(insertPayment(id, 10));
        QCOMPARE(await(paymentsByOrder()).value(id).size(), 1);
        await(insertPayment(id, 20));
        QCOMPARE(await(paymentsByOrder()).value(id).size(), 2);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestOrderStore)
#include "tst_orderstore.moc"
