#include "../common/testmain.h"
#include "storefixtures.h"

#include "data/schema.h"
#include "data/wipeservice.h"

#include <QElapsedTimer>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

qint64 addClient(Database &db, const QVariantMap &fields)
{
    Row r = fields;
    r.insert(QStringLiteral("createdAt"), kCreated);
    return db.insert(QStringLiteral("clients"), r);
}

// The merge as it was first written: each client against every kept one,
// keys recomputed each time. The fast one must leave the same rows.
int referenceMerge(Database &db)
{
    const QString autoNote = QStringLiteral("создан автоматически из задачи");
    auto trimmedOf = [](const Row &r, const QString &f) { return r.value(f).toString().trimmed(); };
    const Rows rows = db.query(QStringLiteral("clients"), {}, QStringLiteral("deletedAt IS NULL"), {}, QStringLiteral("id ASC"));
    QList<Row> survivors;
    int merged = 0;
    for (const Row &row : rows) {
        const QString phone = clientPhoneKey(row.value(QStringLiteral("phone")));
        const QString name = clientNameKey(row.value(QStringLiteral("name")));
        int match = -1;
        for (int i = 0; i < survivors.size(); ++i) {
            const QString sPhone = clientPhoneKey(survivors[i].value(QStringLiteral("phone")));
            const QString sName = clientNameKey(survivors[i].value(QStringLiteral("name")));
            if ((!phone.isEmpty() && phone == sPhone) || (!name.isEmpty() && name == sName && phone.isEmpty() && sPhone.isEmpty())) {
                match = i;
                break;
            }
        }
        if (match < 0) {
            survivors.append(row);
            continue;
        }
        Row &survivor = survivors[match];
        Row changes;
        for (const char *f : {"phone", "email", "company", "notes", "amount"}) {
            const QString field = QLatin1String(f);
            const QString mine = trimmedOf(survivor, field);
            const QString theirs = trimmedOf(row, field);
            if ((mine.isEmpty() || mine == autoNote) && !theirs.isEmpty() && theirs != autoNote) {
                changes.insert(field, theirs);
                survivor.insert(field, theirs);
            }
        }
        const QString myDossier = trimmedOf(survivor, QStringLiteral("dossier"));
        const QString theirDossier = trimmedOf(row, QStringLiteral("dossier"));
        if (!theirDossier.isEmpty() && !myDossier.toLower().contains(theirDossier.toLower())) {
            const QString joined = myDossier.isEmpty() ? theirDossier : myDossier + QLatin1Char('\n') + theirDossier;
            changes.insert(QStringLiteral("dossier"), joined);
            survivor.insert(QStringLiteral("dossier"), joined);
        }
        const QVariant survivorId = survivor.value(QStringLiteral("id"));
        const QVariant duplicateId = row.value(QStringLiteral("id"));
        if (!changes.isEmpty())
            db.update(QStringLiteral("clients"), changes, QStringLiteral("id = ?"), {survivorId});
        db.update(QStringLiteral("notes"), {{QStringLiteral("clientId"), survivorId}}, QStringLiteral("clientId = ?"), {duplicateId});
        db.update(QStringLiteral("clients"), {{QStringLiteral("deletedAt"), kCreated}}, QStringLiteral("id = ?"), {duplicateId});
        ++merged;
    }
    return merged;
}

// What a merge leaves: every client's fields (a trashed one only as trashed) and each order's client.
QStringList mergeOutcome(Database &db)
{
    QStringList out;
    for (const Row &c : db.rawQuery(QStringLiteral("SELECT id, name, phone, email, company, notes, amount, dossier, deletedAt IS NULL AS live FROM clients ORDER BY id")))
        out << QStringList{c.value("id").toString(), c.value("name").toString(), c.value("phone").toString(), c.value("email").toString(),
                           c.value("company").toString(), c.value("notes").toString(), c.value("amount").toString(), c.value("dossier").toString(),
                           c.value("live").toString()}.join(QLatin1Char('|'));
    for (const Row &n : db.rawQuery(QStringLiteral("SELECT id, clientId FROM notes ORDER BY id")))
        out << QStringLiteral("order ") + n.value("id").toString() + QStringLiteral(" → ") + n.value("clientId").toString();
    return out;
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

    // Each case is a list of clients "name/phone/email/company/notes/dossier", in id order; "~" trashes one.
    void mergeLeavesWhatTheFirstMergeLeft_data()
    {
        QTest::addColumn<QStringList>("clients");
        QTest::newRow("three of one phone fill one another") << QStringList{"Ольга/8 912 345-67-89///создан автоматически из задачи/",
                                                                            "Оля/+79123456789/olya@mail.ru///05.03 — договор",
                                                                            "О./9123456789//Студия/платит вовремя/05.03 — договор",
                                                                            "Ольга/+7 912 345 67 89/other@mail.ru///01.04 — торопит"};
        QTest::newRow("names without phones, with a phone between") << QStringList{"Анна//a@x.ru///", " анна /+79990001122////", "АННА///Бюро//",
                                                                                   "анна/нет телефона////про неё", "Анна/8 999 000 11 22////"};
        QTest::newRow("a phone without digits is no phone") << QStringList{"Иван/—////", "иван/нет////", "Иван/+7 900 111 22 33////"};
        QTest::newRow("trashed ones are left alone") << QStringList{"~Пётр/8 900 000 00 01////", "Пётр/8 900 000 00 01////", "Пётр/+7 900 000 00 01/p@x.ru///"};
        QTest::newRow("long phones keep their last ten digits") << QStringList{"A/0079001234567////", "B/+7 900 123 45 67////", "C/1234567////", "D/1234567/d@x.ru///"};
        QTest::newRow("no duplicates") << QStringList{"Аня/1////", "Боря/2////", "Вера/////", "вера2/////"};
        // A studio's base, drawn from small pools so that chains of duplicates come up.
        QStringList drawn;
        quint32 seed = 7;
        auto next = [&seed](int n) { seed = seed * 1103515245u + 12345u; return int((seed >> 16) % quint32(n)); };
        const QStringList names{"Анна", "анна ", "Иван", "Пётр", "ПЁТР", "Ольга", ""};
        const QStringList phones{"", "", "8 912 000 00 01", "+7 912 000 00 01", "912 000 00 02", "нет", "0079120000003"};
        const QStringList fills{"", "", "x@y.ru", "создан автоматически из задачи", "заметка"};
        for (int i = 0; i < 160; ++i)
            drawn << QStringList{names[next(names.size())], phones[next(phones.size())], fills[next(fills.size())], fills[next(fills.size())],
                                 fills[next(fills.size())], next(3) == 0 ? QStringLiteral("досье %1").arg(next(4)) : QString()}
                         .join(QLatin1Char('/'));
        QTest::newRow("160 drawn clients") << drawn;
    }
    void mergeLeavesWhatTheFirstMergeLeft()
    {
        QFETCH(QStringList, clients);
        TestEnv env;
        auto db = openDb();
        auto fill = [&] {
            db->rawDelete(QStringLiteral("DELETE FROM clients"));
            db->rawDelete(QStringLiteral("DELETE FROM notes"));
            for (int i = 0; i < clients.size(); ++i) {
                QString spec = clients[i];
                const bool trashed = spec.startsWith(QLatin1Char('~'));
                if (trashed)
                    spec.remove(0, 1);
                const QStringList f = spec.split(QLatin1Char('/'));
                Row r{{QStringLiteral("id"), i + 1}, {QStringLiteral("name"), f.value(0)}};
                const char *cols[] = {"phone", "email", "company", "notes", "dossier"};
                for (int k = 0; k < 5; ++k)
                    if (!f.value(k + 1).isEmpty())
                        r.insert(QLatin1String(cols[k]), f.value(k + 1));
                if (trashed)
                    r.insert(QStringLiteral("deletedAt"), kCreated);
                addClient(*db, r);
                db->insert(QStringLiteral("notes"), {{QStringLiteral("id"), 100 + i}, {QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("body"), QStringLiteral("x")},
                                                     {QStringLiteral("clientId"), i + 1}, {QStringLiteral("createdAt"), kCreated}});
            }
        };
        fill();
        const int expectedMerged = referenceMerge(*db);
        const QStringList expected = mergeOutcome(*db);
        fill();
        QCOMPARE(mergeDuplicateClients(*db), expectedMerged);
        QCOMPARE(mergeOutcome(*db), expected);
    }

    // Once per process on the window's thread: a base of many clients is read by keys, not pair by pair.
    void aLargeBaseIsMergedInLinearTime()
    {
        TestEnv env;
        auto db = openDb();
        db->transaction([](Database &txn) {
            for (int i = 0; i < 8000; ++i)
                txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)},
                                                       {QStringLiteral("phone"), i % 2 ? QStringLiteral("+7 900 %1").arg(i, 7, 10, QLatin1Char('0')) : QString()},
                                                       {QStringLiteral("createdAt"), kCreated}});
            txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("клиент 0")}, {QStringLiteral("createdAt"), kCreated}});
        });
        QElapsedTimer t;
        t.start();
        QCOMPARE(mergeDuplicateClients(*db), 1);
        // Pair by pair this is 32 million key computations, seconds; by keys, milliseconds.
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed()) + QStringLiteral(" ms")));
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
