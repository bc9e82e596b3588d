#include "../common/testenv.h"

#include "../common/testmain.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "personal/trash/trash.h"
#include "platform/isotime.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
const QDateTime kNow(QDate(2026, 3, 10), QTime(10, 0));
}

class TestTrash : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestEnv> m_env;
    FakeClock *m_clock = nullptr;

    std::shared_ptr<Database> db() { return await(DatabaseService::instance().getDatabase()); }
    QString created() const { return toIsoLocal(m_clock->now()); }

    qint64 addNote(const QString &title, const QVariant &clientId = {}, const QString &type = QStringLiteral("задача"))
    {
        return db()->insert(QStringLiteral("notes"), {{QStringLiteral("type"), type},
                                                      {QStringLiteral("title"), title},
                                                      {QStringLiteral("body"), title},
                                                      {QStringLiteral("clientId"), clientId},
                                                      {QStringLiteral("clientName"), clientId.isNull() ? QVariant() : QVariant(QStringLiteral("Иванова"))},
                                                      {QStringLiteral("createdAt"), created()}});
    }
    qint64 addClient(const QString &name)
    {
        return db()->insert(QStringLiteral("clients"), {{QStringLiteral("name"), name}, {QStringLiteral("createdAt"), created()}});
    }
    // Two expenses, an assignment, a work session and a payment hang on the order.
    void addDependents(qint64 order)
    {
        auto d = db();
        for (int i = 0; i < 2; ++i)
            d->insert(QStringLiteral("expenses"), {{QStringLiteral("taskId"), order}, {QStringLiteral("amount"), QStringLiteral("500")}, {QStringLiteral("createdAt"), created()}});
        d->insert(QStringLiteral("task_assignees"), {{QStringLiteral("taskId"), order}, {QStringLiteral("memberId"), 1}, {QStringLiteral("createdAt"), created()}});
        d->insert(QStringLiteral("work_sessions"), {{QStringLiteral("taskId"), order}, {QStringLiteral("startedAt"), created()},
                                                    {QStringLiteral("endedAt"), created()}, {QStringLiteral("seconds"), 60}, {QStringLiteral("createdAt"), created()}});
        d->insert(QStringLiteral("payments"), {{QStringLiteral("id"), order * 100}, {QStringLiteral("taskId"), order},
                                               {QStringLiteral("amount"), QStringLiteral("1000.0")}, {QStringLiteral("createdAt"), created()}});
    }
    qint64 count(const QString &table, qint64 order)
    {
        const QString where = table == u"notes" ? QStringLiteral("id = ?") : QStringLiteral("taskId = ?");
        return db()->query(table, {}, where, {order}).size();
    }
    QString deletedAtOf(const QString &table, qint64 id)
    {
        return db()->query(table, {}, QStringLiteral("id = ?"), {id}).value(0).value(QStringLiteral("deletedAt")).toString();
    }
    // A work-session delete of this order fails, as a broken write would.
    void failSessionDeletesOf(qint64 order)
    {
        db()->execute(QStringLiteral("CREATE TRIGGER fail_sessions BEFORE DELETE ON work_sessions WHEN old.taskId = %1 "
                                     "BEGIN SELECT RAISE(ABORT, 'диск отказал'); END")
                          .arg(order));
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = new FakeClock(kNow);
        Clock::setInstance(std::unique_ptr<Clock>(m_clock));
    }
    void cleanup()
    {
        m_env.reset();
        Clock::setInstance(nullptr);
    }

    void eraseOrderTakesItsRowsAndKeepsPayments()
    {
        const qint64 order = addNote(QStringLiteral("Свадьба"));
        const qint64 other = addNote(QStringLiteral("Юбилей"));
        addDependents(order);
        addDependents(other);
        await(trashNote(order));
        QCOMPARE(await(deleteOrderForever(order)), 1);
        for (const QString table : {QStringLiteral("notes"), QStringLiteral("expenses"), QStringLiteral("task_assignees"), QStringLiteral("work_sessions")})
            QVERIFY2(count(table, order) == 0, qPrintable(table));
        QCOMPARE(count(QStringLiteral("payments"), order), 1);
        // The other order is untouched.
        QCOMPARE(count(QStringLiteral("expenses"), other), 2);
        QCOMPARE(count(QStringLiteral("work_sessions"), other), 1);
        QCOMPARE(await(deleteOrderForever(order)), 0);
    }

    void failedEraseLeavesTheOrderWhole()
    {
        const qint64 order = addNote(QStringLiteral("Свадьба"));
        addDependents(order);
        await(trashNote(order));
        failSessionDeletesOf(order);
        QVERIFY_THROWS_EXCEPTION(DbError, await(deleteOrderForever(order)));
        QCOMPARE(count(QStringLiteral("notes"), order), 1);
        QCOMPARE(count(QStringLiteral("expenses"), order), 2);
        QCOMPARE(count(QStringLiteral("task_assignees"), order), 1);
        QCOMPARE(count(QStringLiteral("work_sessions"), order), 1);
        QVERIFY(!deletedAtOf(QStringLiteral("notes"), order).isEmpty());
    }

    void emptyTrashStopsAtTheFailedOrder()
    {
        const qint64 first = addNote(QStringLiteral("Первый"));
        const qint64 broken = addNote(QStringLiteral("Второй"));
        const qint64 third = addNote(QStringLiteral("Третий"));
        const qint64 client = addClient(QStringLiteral("Петров"));
        for (qint64 id : {first, broken, third}) {
            addDependents(id);
            await(trashNote(id));
        }
        await(trashClient(client));
        failSessionDeletesOf(broken);
        QVERIFY_THROWS_EXCEPTION(DbError, await(emptyTrash()));
        QCOMPARE(count(QStringLiteral("notes"), first), 0);
        QCOMPARE(count(QStringLiteral("expenses"), first), 0);
        QCOMPARE(count(QStringLiteral("notes"), broken), 1);
        QCOMPARE(count(QStringLiteral("expenses"), broken), 2);
        QCOMPARE(count(QStringLiteral("work_sessions"), broken), 1);
        QCOMPARE(count(QStringLiteral("notes"), third), 1);
        QCOMPARE(deletedNotes(*db()).size(), 2);
        QCOMPARE(deletedClients(*db()).size(), 1);
    }

    void emptyTrashLeavesNothingTrashed()
    {
        const qint64 live = addNote(QStringLiteral("Живой"));
        const qint64 liveClient = addClient(QStringLiteral("Живой клиент"));
        for (int i = 0; i < 3; ++i)
            await(trashNote(addNote(QStringLiteral("Заказ %1").arg(i))));
        for (int i = 0; i < 2; ++i)
            await(trashClient(addClient(QStringLiteral("Клиент %1").arg(i))));
        QCOMPARE(await(trashCount()), 5);
        await(emptyTrash());
        QCOMPARE(await(trashCount()), 0);
        QCOMPARE(db()->query(QStringLiteral("notes"), {}, QStringLiteral("deletedAt IS NOT NULL")).size(), 0);
        QCOMPARE(db()->query(QStringLiteral("clients"), {}, QStringLiteral("deletedAt IS NOT NULL")).size(), 0);
        QCOMPARE(count(QStringLiteral("notes"), live), 1);
        QCOMPARE(db()->query(QStringLiteral("clients"), {}, QStringLiteral("id = ?"), {liveClient}).size(), 1);
    }

    void erasedClientLeavesItsOrdersNamed()
    {
        const qint64 client = addClient(QStringLiteral("Иванова"));
        const qint64 order = addNote(QStringLiteral("Фотосессия"), client);
        await(trashClient(client));
        QCOMPARE(await(deleteClientForever(client)), 1);
        const Row r = db()->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {order}).value(0);
        QCOMPARE(r.value(QStringLiteral("clientId")).toLongLong(), client);
        QCOMPARE(r.value(QStringLiteral("clientName")).toString(), QStringLiteral("Иванова"));
    }

    // Each move to and from the trash tells the open screens at once, with no
    // wait for the change pulse; a move that changed nothing tells nobody.
    void movesAreAnnouncedAtOnce()
    {
        const qint64 order = addNote(QStringLiteral("Логотип"));
        const qint64 client = addClient(QStringLiteral("Анна Соколова"));
        QSignalSpy spy(&DataVersion::instance(), &DataVersion::changed);
        await(trashNote(order));
        QCOMPARE(spy.count(), 1);
        await(trashClient(client));
        QCOMPARE(spy.count(), 2);
        await(restoreClient(client));
        QCOMPARE(spy.count(), 3);
        await(restoreNote(order));
        QCOMPARE(spy.count(), 4);
        await(trashNote(987654));
        QCOMPARE(spy.count(), 4);
    }

    void listedMostRecentlyTrashedFirst()
    {
        const qint64 ten = addNote(QStringLiteral("В десять"));
        const qint64 eleven = addNote(QStringLiteral("В одиннадцать"));
        await(trashNote(ten));
        m_clock->set(kNow.addSecs(3600));
        await(trashNote(eleven));
        Rows rows = await(deletedNotes());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(QStringLiteral("id")).toLongLong(), eleven);
        QCOMPARE(rows.at(1).value(QStringLiteral("id")).toLongLong(), ten);
        // Trashing again moves the time: now the ten o'clock one is the latest.
        m_clock->set(kNow.addSecs(7200));
        QCOMPARE(await(trashNote(ten)), 1);
        rows = await(deletedNotes());
        QCOMPARE(rows.at(0).value(QStringLiteral("id")).toLongLong(), ten);
        QCOMPARE(rows.at(0).value(QStringLiteral("deletedAt")).toString(), toIsoLocal(kNow.addSecs(7200)));
    }

    void countsPersonalItemsWithOrders()
    {
        QCOMPARE(await(trashCount()), 0);
        await(trashNote(addNote(QStringLiteral("Купить хлеб"), {}, QStringLiteral("заметка"))));
        await(trashNote(addNote(QStringLiteral("Заказ"))));
        await(trashClient(addClient(QStringLiteral("Клиент"))));
        addNote(QStringLiteral("Живая заметка"), {}, QStringLiteral("заметка"));
        QCOMPARE(await(trashCount()), 3);
    }

    void restoreClearsAndLeavesLiveRowsAlone()
    {
        const qint64 order = addNote(QStringLiteral("Заказ"));
        const qint64 client = addClient(QStringLiteral("Клиент"));
        await(trashNote(order));
        await(trashClient(client));
        QCOMPARE(await(restoreNote(order)), 1);
        QCOMPARE(await(restoreClient(client)), 1);
        QVERIFY(db()->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {order}).value(0).value(QStringLiteral("deletedAt")).isNull());
        QVERIFY(await(deletedClients()).isEmpty());
        await(restoreNote(order));
        QVERIFY(await(deletedNotes()).isEmpty());
        QCOMPARE(await(trashNote(987654)), 0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
