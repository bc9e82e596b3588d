#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "clients/clientstore.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
const QString kCreated = QStringLiteral("2026-03-01T10:00:00.000");

qint64 addClient(qint64 id, const QString &name, const QString &phone = {})
{
    Row values{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("createdAt"), kCreated}};
    if (!phone.isNull())
        values.insert(QStringLiteral("phone"), phone);
    return await(insertClient(values));
}

void trashClient(qint64 id)
{
    await(updateClient(id, {{QStringLiteral("deletedAt"), QStringLiteral("2026-03-02T10:00:00.000")}}));
}

qint64 idOf(const std::optional<Row> &row) { return row ? row->value(QStringLiteral("id")).toLongLong() : 0; }
} // namespace

class TestClientStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertAndRead()
    {
        TestEnv env;
        const qint64 generated = await(insertClient({{QStringLiteral("name"), QStringLiteral("Анна")},
                                                     {QStringLiteral("createdAt"), kCreated}}));
        QVERIFY(generated > (qint64(1) << 40));
        addClient(10, QStringLiteral("Борис"));
        addClient(20, QStringLiteral("Вера"));
        trashClient(20);
        const Rows live = await(listClients());
        QCOMPARE(live.size(), 2);
        QCOMPARE(live.value(0).value(QStringLiteral("id")).toLongLong(), generated); // newest id first
        QCOMPARE(live.value(1).value(QStringLiteral("name")).toString(), QStringLiteral("Борис"));
        // The card of a trashed client still opens.
        QCOMPARE(await(getClient(20))->value(QStringLiteral("name")).toString(), QStringLiteral("Вера"));
        QVERIFY(!await(getClient(999)).has_value());
    }

    void insertWithoutNameFails()
    {
        TestEnv env;
        QVERIFY_THROWS_EXCEPTION(DbError, await(insertClient({{QStringLiteral("createdAt"), kCreated}})));
    }

    void updateClientChecksItsMap()
    {
        TestEnv env;
        addClient(1, QStringLiteral("Иван"));
        QCOMPARE(await(updateClient(1, {{QStringLiteral("email"), QStringLiteral("i@example.ru")}})), 1);
        QCOMPARE(await(getClient(1))->value(QStringLiteral("email")).toString(), QStringLiteral("i@example.ru"));
        QVERIFY_THROWS_EXCEPTION(DbError, await(updateClient(1, {})));
        QVERIFY_THROWS_EXCEPTION(DbError, await(updateClient(1, {{QStringLiteral("name = 'x', email"), 1}})));
        QCOMPARE(await(getClient(1))->value(QStringLiteral("name")).toString(), QStringLiteral("Иван"));
    }

    void byPhone_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qint64>("expected"); // 0 = none
        QTest::newRow("+7 and brackets against a leading 8") << QStringLiteral("+7 (999) 123-45-67") << qint64(2);
        QTest::newRow("bare ten digits") << QStringLiteral("9991234567") << qint64(2);
        QTest::newRow("leading 8") << QStringLiteral("89991234567") << qint64(2);
        QTest::newRow("five digits") << QStringLiteral("45-67-8") << qint64(0);
        QTest::newRow("short number compared whole") << QStringLiteral("12-34-56") << qint64(3);
        QTest::newRow("part of a number is no match") << QStringLiteral("123-45-67") << qint64(0);
        QTest::newRow("trashed client") << QStringLiteral("+7 916 000 00 00") << qint64(0);
        QTest::newRow("tie goes to the lowest id") << QStringLiteral("8 903 111 22 33") << qint64(4);
    }
    void byPhone()
    {
        QFETCH(QString, query);
        QFETCH(qint64, expected);
        TestEnv env;
        addClient(1, QStringLiteral("Без телефона"), QStringLiteral("нет"));
        addClient(2, QStringLiteral("Иван"), QStringLiteral("8 (999) 123-45-67"));
        addClient(3, QStringLiteral("Городской"), QStringLiteral("123456"));
        addClient(9, QStringLiteral("Дубль поздний"), QStringLiteral("+79031112233"));
        addClient(4, QStringLiteral("Дубль ранний"), QStringLiteral("89031112233"));
        addClient(5, QStringLiteral("Удалённый"), QStringLiteral("89160000000"));
        trashClient(5);
        QCOMPARE(idOf(await(findClientByPhone(query))), expected);
    }

    void byName_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qint64>("expected"); // 0 = none
        QTest::newRow("spaces and capitals") << QStringLiteral("  иван   ПЕТРОВ ") << qint64(3);
        QTest::newRow("ё against е") << QStringLiteral("Пётр Семёнов") << qint64(4);
        QTest::newRow("surname alone, second pass") << QStringLiteral("Семенов") << qint64(4);
        QTest::newRow("exact name beats a lower id") << QStringLiteral("Иванова") << qint64(6);
        QTest::newRow("first name is not a prefix of a surname") << QStringLiteral("Иван") << qint64(3);
        QTest::newRow("a fragment attaches to nobody") << QStringLiteral("Ива") << qint64(0);
        QTest::newRow("words in any order") << QStringLiteral("петров иван") << qint64(3);
        QTest::newRow("one unknown word") << QStringLiteral("Иван Сидоров") << qint64(0);
        QTest::newRow("punctuation around words") << QStringLiteral("Романова,") << qint64(7);
        QTest::newRow("hyphenated part") << QStringLiteral("Мария") << qint64(7);
        QTest::newRow("dash only") << QStringLiteral("—") << qint64(0);
        QTest::newRow("brackets only") << QStringLiteral("()") << qint64(0);
        QTest::newRow("number in a name") << QStringLiteral("2024") << qint64(8);
        QTest::newRow("trashed") << QStringLiteral("Удалённая") << qint64(0);
        QTest::newRow("blank") << QStringLiteral("   ") << qint64(0);
    }
    void byName()
    {
        QFETCH(QString, query);
        QFETCH(qint64, expected);
        TestEnv env;
        // Inserted out of id order: the tie-break is the id, not the insert order.
        addClient(6, QStringLiteral("Иванова"));
        addClient(2, QStringLiteral("Ольга Иванова"));
        addClient(3, QStringLiteral("Иван Петров"));
        addClient(10, QStringLiteral("Иван Петров"));
        addClient(4, QStringLiteral("Петр Семенов"));
        addClient(7, QStringLiteral("Анна-Мария Романова"));
        addClient(8, QStringLiteral("Студия 2024"));
        addClient(9, QStringLiteral("Удалённая"));
        trashClient(9);
        QCOMPARE(idOf(await(findClientByName(query))), expected);
    }

    void findClientOrder()
    {
        TestEnv env;
        addClient(1, QStringLiteral("Иван Петров"), QStringLiteral("89991234567"));
        addClient(2, QStringLiteral("Мария"), QStringLiteral("89160000000"));

        ClientMatch m = await(findClient(QStringLiteral("Мария"), QStringLiteral("+7 999 123 45 67")));
        QCOMPARE(m.matchedBy, QStringLiteral("phone"));
        QCOMPARE(idOf(m.client), qint64(1)); // the phone wins over the name

        m = await(findClient(QStringLiteral("Мария"), QStringLiteral("8 800 555 35 35")));
        QCOMPARE(m.matchedBy, QStringLiteral("name"));
        QCOMPARE(idOf(m.client), qint64(2));

        m = await(findClient(QStringLiteral("Никто"), QStringLiteral("12")));
        QCOMPARE(m.matchedBy, QStringLiteral("none"));
        QVERIFY(!m.client.has_value());

        m = await(findClient(QString(), QString()));
        QCOMPARE(m.matchedBy, QStringLiteral("none"));
    }

    void dossier()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        addClient(1, QStringLiteral("Иван"));

        QCOMPARE(await(appendClientDossier(1, QStringLiteral("   "))), QString());
        QVERIFY(await(getClient(1))->value(QStringLiteral("dossier")).isNull());

        const QString first = QStringLiteral("05.03.2026 — любит звонки по утрам");
        QCOMPARE(await(appendClientDossier(1, QStringLiteral("  любит звонки по утрам "))), first);

        clock.set(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        QCOMPARE(await(appendClientDossier(1, QStringLiteral("ЛЮБИТ ЗВОНКИ"))), first); // already there
        const QString both = first + QStringLiteral("\n01.12.2026 — платит с задержкой");
        QCOMPARE(await(appendClientDossier(1, QStringLiteral("платит с задержкой"))), both);
        QCOMPARE(await(getClient(1))->value(QStringLiteral("dossier")).toString(), both);

        // A dossier of blanks is replaced by the single line, with no leading break.
        await(updateClient(1, {{QStringLiteral("dossier"), QStringLiteral("  ")}}));
        QCOMPARE(await(appendClientDossier(1, QStringLiteral("новый факт"))), QStringLiteral("01.12.2026 — новый факт"));

        // A client that does not exist: the line is answered, nothing is stored.
        QCOMPARE(await(appendClientDossier(404, QStringLiteral("факт"))), QStringLiteral("01.12.2026 — факт"));
        QVERIFY(!await(getClient(404)).has_value());
        Clock::setInstance(nullptr);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestClientStore)
#include "tst_clientstore.moc"
