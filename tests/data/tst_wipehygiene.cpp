#include "../common/testmain.h"
#include "storefixtures.h"

#include "data/schema.h"
#include "data/wipeservice.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

qint64 addClient(Database &db, const QVariantMap &fields)
{
    Row r = fields;
    r.insert(QStringLiteral("createdAt"), kCreated);
    return db.insert(QStringLiteral("clients"), r);
}

QCoro::Task<std::optional<bool>> yes() { co_return true; }
QCoro::Task<std::optional<bool>> dismissed() { co_return std::nullopt; }

} // namespace

class TestWipeHygiene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wipeMarksEverySyncedRowDeletedAndDirty()
    {
        TestEnv env;
        auto db = openDb();
        addRows(*db, 6, 4);
        const qint64 order = firstValue(db->rawQuery(QStringLiteral("SELECT MAX(id) AS id FROM notes")), QStringLiteral("id")).toLongLong();
        db->insert(QStringLiteral("expenses"), {{QStringLiteral("taskId"), order}, {QStringLiteral("amount"), QStringLiteral("500")}, {QStringLiteral("createdAt"), kCreated}});
        db->insert(QStringLiteral("chat_messages"), {{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("text"), QStringLiteral("привет")}, {QStringLiteral("createdAt"), kCreated}});
        db->insert(QStringLiteral("life_days"), {{QStringLiteral("date"), QStringLiteral("2026-01-01")}});
        // The order's sum goes with it: counted as part of the order, not as a record.
        db->rawUpdate(QStringLiteral("UPDATE notes SET amount = '1000' WHERE id = ?"), {order});
        db->rawUpdate(QStringLiteral("UPDATE sync_state SET dirty = 0"));

        QCOMPARE(await(confirmWipeBusinessData(dismissed)), std::optional<QString>());
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 6);

        const int version = DataVersion::instance().value();
        QCOMPARE(await(confirmWipeBusinessData(yes)), std::optional<QString>(QStringLiteral("Стёрто записей: 11. База чистая.")));
        QCOMPARE(DataVersion::instance().value(), version + 1);
        db = openDb();
        for (const QString &t : syncedTables())
            QCOMPARE(countRows(*db, t), 0);
        QCOMPARE(countRows(*db, QStringLiteral("chat_messages")), 0);
        QCOMPARE(countRows(*db, QStringLiteral("life_days")), 1); // personal days stay
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM sync_state WHERE deleted = 1 AND dirty = 1")), QStringLiteral("n")).toInt(), 12);
        QCOMPARE(await(confirmWipeBusinessData(yes)), std::optional<QString>(QStringLiteral("Данных дела и не было — база уже чистая")));
    }

    void duplicates_data()
    {
        QTest::addColumn<QVariantMap>("first");
        QTest::addColumn<QVariantMap>("second");
        QTest::addColumn<bool>("merged");
        auto c = [](const QString &name, const QString &phone) {
            QVariantMap m{{QStringLiteral("name"), name}};
            if (!phone.isNull())
                m.insert(QStringLiteral("phone"), phone);
            return m;
        };
        QTest::newRow("names differ in case and blanks") << c("Анна Петрова", QString()) << c("  анна петрова ", QString()) << true;
        QTest::newRow("+7 against 8, punctuation") << c("Иван", "+7 (912) 345-67-89") << c("Ваня", "8 912 345 67 89") << true;
        QTest::newRow("same name, other phone") << c("Иван", "+79123456789") << c("Иван", "+79990001122") << false;
        QTest::newRow("same name, one without phone") << c("Иван", QString()) << c("Иван", "+79123456789") << false;
        QTest::newRow("empty names never match") << c("", QString()) << c("  ", QString()) << false;
    }

    void duplicates()
    {
        QFETCH(QVariantMap, first);
        QFETCH(QVariantMap, second);
        QFETCH(bool, merged);
        TestEnv env;
        auto db = openDb();
        addClient(*db, first);
        addClient(*db, second);
        QCOMPARE(mergeDuplicateClients(*db), merged ? 1 : 0);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT id FROM clients WHERE deletedAt IS NULL")).size(), merged ? 1 : 2);
    }

    void mergeKeepsEverythingAndTrashesTheDuplicate()
    {
        TestEnv env;
        auto db = openDb();
        const qint64 keep = addClient(*db, {{QStringLiteral("name"), QStringLiteral("Ольга")},
                                            {QStringLiteral("phone"), QStringLiteral("89123456789")},
                                            {QStringLiteral("email"), QStringLiteral("olga@example.ru")},
                                            {QStringLiteral("notes"), QStringLiteral("создан автоматически из задачи")},
                                            {QStringLiteral("dossier"), QStringLiteral("01.02.2026 — любит утренние съёмки")}});
        const qint64 trashed = addClient(*db, {{QStringLiteral("name"), QStringLiteral("Ольга Н.")}, {QStringLiteral("phone"), QStringLiteral("+7 912 345-67-89")},
                                               {QStringLiteral("deletedAt"), kCreated}});
        const qint64 dup = addClient(*db, {{QStringLiteral("name"), QStringLiteral("Оля")},
                                           {QStringLiteral("phone"), QStringLiteral("+7 912 345-67-89")},
                                           {QStringLiteral("email"), QStringLiteral("olya@mail.ru")},
                                           {QStringLiteral("company"), QStringLiteral("Студия О")},
                                           {QStringLiteral("notes"), QStringLiteral("платит вовремя")},
                                           {QStringLiteral("dossier"), QStringLiteral("05.03.2026 — просит договор")}});
        const qint64 order = db->insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("body"), QStringLiteral("съёмка")},
                                                                  {QStringLiteral("clientId"), dup}, {QStringLiteral("clientName"), QStringLiteral("Оля")},
                                                                  {QStringLiteral("createdAt"), kCreated}});
        QCOMPARE(mergeDuplicateClients(*db), 1);

        const Row s = db->rawQuery(QStringLiteral("SELECT * FROM clients WHERE id = ?"), {keep}).first();
        QCOMPARE(s.value(QStringLiteral("email")).toString(), QStringLiteral("olga@example.ru")); // its own e-mail stays
        QCOMPARE(s.value(QStringLiteral("company")).toString(), QStringLiteral("Студия О"));
        QCOMPARE(s.value(QStringLiteral("notes")).toString(), QStringLiteral("платит вовремя"));
        QCOMPARE(s.value(QStringLiteral("dossier")).toString(), QStringLiteral("01.02.2026 — любит утренние съёмки\n05.03.2026 — просит договор"));

        const Row d = db->rawQuery(QStringLiteral("SELECT * FROM clients WHERE id = ?"), {dup}).first();
        QVERIFY(!d.value(QStringLiteral("deletedAt")).isNull()); // in the trash, restorable
        QCOMPARE(d.value(QStringLiteral("email")).toString(), QStringLiteral("olya@mail.ru"));
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT deleted FROM sync_state WHERE tableName = 'clients' AND recordId = ?"), {dup}), QStringLiteral("deleted")).toInt(), 0);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT clientId FROM notes WHERE id = ?"), {order}).first().value(QStringLiteral("clientId")).toLongLong(), keep);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT deletedAt FROM clients WHERE id = ?"), {trashed}).first().value(QStringLiteral("deletedAt")).toString(), kCreated);
    }

    void orphanExpensesGoTheOthersStay()
    {
        TestEnv env;
        auto db = openDb();
        const qint64 live = db->insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("body"), QStringLiteral("a")}, {QStringLiteral("createdAt"), kCreated}});
        const qint64 trashed = db->insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("body"), QStringLiteral("b")},
                                                                    {QStringLiteral("deletedAt"), kCreated}, {QStringLiteral("createdAt"), kCreated}});
        for (qint64 task : {live, trashed, qint64(0), qint64(987654)})
            db->insert(QStringLiteral("expenses"), {{QStringLiteral("taskId"), task}, {QStringLiteral("amount"), QStringLiteral("100")}, {QStringLiteral("createdAt"), kCreated}});
        QCOMPARE(deleteOrphanExpenses(*db), 1);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT id FROM expenses WHERE taskId = 987654")).size(), 0);
        QCOMPARE(countRows(*db, QStringLiteral("expenses")), 3);
    }

    void hygieneReportsOncePerRun()
    {
        TestEnv env;
        resetStartupHygieneForTest();
        auto db = openDb();
        addClient(*db, {{QStringLiteral("name"), QStringLiteral("Пётр")}});
        addClient(*db, {{QStringLiteral("name"), QStringLiteral("пётр")}});
        db->insert(QStringLiteral("expenses"), {{QStringLiteral("taskId"), 4242}, {QStringLiteral("createdAt"), kCreated}});
        QStringList said;
        setChatAppender([&said](const QString &role, const QString &text) -> QCoro::Task<void> {
            said << role + QLatin1Char(':') + text;
            co_return;
        });
        await(runStartupHygiene());
        QCOMPARE(said, QStringList{QStringLiteral("bot:Почистил базу: объединил 1 дубл. клиентов, удалил 1 висячих расходов.")});
        addClient(*db, {{QStringLiteral("name"), QStringLiteral("ПЁТР")}});
        await(runStartupHygiene());
        QCOMPARE(said.size(), 1);

        // Nothing to clean: nothing said.
        resetStartupHygieneForTest();
        db->rawDelete(QStringLiteral("DELETE FROM clients"));
        said.clear();
        setChatAppender([&said](const QString &, const QString &text) -> QCoro::Task<void> {
            said << text;
            co_return;
        });
        await(runStartupHygiene());
        QVERIFY(said.isEmpty());
        resetStartupHygieneForTest();
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestWipeHygiene)
#include "tst_wipehygiene.moc"
