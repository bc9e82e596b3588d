#include "../common/testenv.h"
#include "../common/testmain.h"
#include "sync/syncconflict.h"
#include "sync/syncwire.h"

#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QString kGoodPayload = QStringLiteral("AAAAAAAAAAAAAAAA.AAAAAAAAAAAAAAAAAAAAAA==");

QVariantMap goodRow()
{
    return {{QStringLiteral("user_id"), QStringLiteral("u1")},
            {QStringLiteral("team_id"), QVariant()},
            {QStringLiteral("table_name"), QStringLiteral("notes")},
            {QStringLiteral("record_id"), qint64(42)},
            {QStringLiteral("version"), qint64(3)},
            {QStringLiteral("device_id"), QStringLiteral("dev")},
            {QStringLiteral("deleted"), false},
            {QStringLiteral("encrypted_payload"), kGoodPayload},
            {QStringLiteral("updated_at"), QStringLiteral("2026-03-14T09:05:27.123456+00:00")}};
}

QVariantMap with(QVariantMap row, const QString &key, const QVariant &value)
{
    if (!value.isValid())
        row.remove(key);
    else
        row.insert(key, value);
    return row;
}

} // namespace

class TestSyncWire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { env.emplace(); }
    void cleanup() { env.reset(); }

    void readsAGoodRow()
    {
        const auto r = readRemoteSyncRow(goodRow());
        QVERIFY(r);
        QCOMPARE(r->table, QStringLiteral("notes"));
        QCOMPARE(r->recordId, 42);
        QCOMPARE(r->version, 3);
        QVERIFY(!r->deleted);
        QVERIFY(!r->teamId);
        QCOMPARE(*r->payload, kGoodPayload);
    }

    void badRowsAreRefused_data()
    {
        QTest::addColumn<QVariantMap>("row");
        const QVariantMap g = goodRow();
        QTest::newRow("no table") << with(g, QStringLiteral("table_name"), QVariant());
        QTest::newRow("unknown table") << with(g, QStringLiteral("table_name"), QStringLiteral("sync_state"));
        QTest::newRow("table a number") << with(g, QStringLiteral("table_name"), 5);
        QTest::newRow("no record id") << with(g, QStringLiteral("record_id"), QVariant());
        QTest::newRow("record id text") << with(g, QStringLiteral("record_id"), QStringLiteral("42"));
        QTest::newRow("record id fraction") << with(g, QStringLiteral("record_id"), 4.5);
        QTest::newRow("version text") << with(g, QStringLiteral("version"), QStringLiteral("3"));
        QTest::newRow("version at the top of the range") << with(g, QStringLiteral("version"), qint64(9223372036854775807LL));
        QTest::newRow("version above the bound") << with(g, QStringLiteral("version"), qint64(9007199254740992LL));
        QTest::newRow("version below zero") << with(g, QStringLiteral("version"), qint64(-1));
        QTest::newRow("team id a number") << with(g, QStringLiteral("team_id"), 7);
        QTest::newRow("payload a number") << with(g, QStringLiteral("encrypted_payload"), 7);
        QTest::newRow("payload one part") << with(g, QStringLiteral("encrypted_payload"), QStringLiteral("AAAA"));
        QTest::newRow("payload three parts") << with(g, QStringLiteral("encrypted_payload"), QString(kGoodPayload + QStringLiteral(".AAAA")));
        QTest::newRow("payload not base64") << with(g, QStringLiteral("encrypted_payload"), QStringLiteral("AA!A.AAAA"));
        QTest::newRow("payload too long")
            << with(g, QStringLiteral("encrypted_payload"), QString(QStringLiteral("AAAA.") + QString(kMaxPayloadChars, QLatin1Char(0x41))));
        QTest::newRow("no payload, not deleted") << with(g, QStringLiteral("encrypted_payload"), QVariant());
        QTest::newRow("no updated_at") << with(g, QStringLiteral("updated_at"), QVariant());
    }
    void badRowsAreRefused()
    {
        QFETCH(QVariantMap, row);
        QString why;
        QVERIFY(!readRemoteSyncRow(row, &why));
        QVERIFY(!why.isEmpty());
    }

    void theHighestVersionAllowedIsRead()
    {
        const auto r = readRemoteSyncRow(with(goodRow(), QStringLiteral("version"), qint64(9007199254740991LL)));
        QVERIFY(r);
        QCOMPARE(r->version, 9007199254740991LL);
    }

    // The meta rides in the payload beside the row and leaves it when read;
    // a malformed one counts as none, the row is read all the same.
    void theMetaTravelsBesideTheRow_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("base"); // -1: none
        QTest::newRow("a base") << R"({"name":"a","~sync":{"base":7}})" << qint64(7);
        QTest::newRow("no meta") << R"({"name":"a"})" << qint64(-1);
        QTest::newRow("meta not an object") << R"({"name":"a","~sync":5})" << qint64(-1);
        QTest::newRow("base text") << R"({"name":"a","~sync":{"base":"7"}})" << qint64(-1);
        QTest::newRow("base above the bound") << R"({"name":"a","~sync":{"base":9223372036854775807}})" << qint64(-1);
    }
    void theMetaTravelsBesideTheRow()
    {
        QFETCH(QString, json);
        QFETCH(qint64, base);
        std::optional<Row> row = syncRowFromJson(json);
        QVERIFY(row);
        const SyncMeta meta = takeSyncMeta(&*row);
        QCOMPARE(meta.base.value_or(-1), base);
        QCOMPARE(row->keys(), QStringList{QStringLiteral("name")});
        // And back: the payload text carries both.
        std::optional<Row> again = syncRowFromJson(syncPayloadJson(*row, SyncMeta{qint64(3)}));
        QVERIFY(again);
        QCOMPARE(takeSyncMeta(&*again).base.value_or(-1), 3);
        QCOMPARE(again->value(QStringLiteral("name")).toString(), QStringLiteral("a"));
    }

    // Two writes of one record made from the same base (name "A", phone "1",
    // both set at time 10): what the merge keeps and who is told.
    void theMergeKeepsTheLaterChangeOfEachField_data()
    {
        QTest::addColumn<QString>("local"); // name,phone,time of the write; "-" a deletion
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("kept"); // name,phone; "-" deleted
        QTest::addColumn<bool>("localLost");
        QTest::addColumn<bool>("remoteLost");
        QTest::addColumn<bool>("localKept");
        QTest::newRow("different fields") << "B,1,20" << "A,2,30" << "B,2" << false << false << true;
        QTest::newRow("same field, remote later") << "B,1,20" << "C,1,30" << "C,1" << true << false << false;
        QTest::newRow("same field, local later") << "B,1,40" << "C,1,30" << "B,1" << false << true << true;
        QTest::newRow("same field, same time: larger device") << "B,1,30" << "C,1,30" << "C,1" << true << false << false;
        QTest::newRow("only remote changed") << "A,1,11" << "C,1,30" << "C,1" << false << false << false;
        QTest::newRow("local delete later than the edit") << "-,-,40" << "C,1,30" << "-" << false << true << true;
        QTest::newRow("remote delete later than the edit") << "B,1,20" << "-,-,30" << "-" << true << false << false;
        QTest::newRow("an edit later than the delete") << "B,1,40" << "-,-,30" << "B,1" << false << true << true;
    }
    void theMergeKeepsTheLaterChangeOfEachField()
    {
        QFETCH(QString, local);
        QFETCH(QString, remote);
        QFETCH(QString, kept);
        QFETCH(bool, localLost);
        QFETCH(bool, remoteLost);
        QFETCH(bool, localKept);
        using namespace syncconflict;
        const Row base{{QStringLiteral("name"), QStringLiteral("A")}, {QStringLiteral("phone"), QStringLiteral("1")}};
        const FieldClocks baseClocks = clocksOfRow(base, {{QStringLiteral("name"), 10}, {QStringLiteral("phone"), 10}}, 10);
        auto side = [&](const QString &spec) -> std::pair<std::optional<Row>, FieldClocks> {
            const QStringList p = spec.split(QLatin1Char(','));
            const qint64 at = p[2].toLongLong();
            if (p[0] == QLatin1String("-"))
                return {std::nullopt, clocksAfterEdit(std::nullopt, baseClocks, at)};
            const Row row{{QStringLiteral("name"), p[0]}, {QStringLiteral("phone"), p[1]}};
            return {row, clocksAfterEdit(row, baseClocks, at)};
        };
        const auto [l, lc] = side(local);
        const auto [r, rc] = side(remote);
        const Merged m = mergeWrites(l, lc, QStringLiteral("a-device"), r, rc, QStringLiteral("b-device"));
        QCOMPARE(m.deleted ? QStringLiteral("-")
                           : m.row.value(QStringLiteral("name")).toString() + QLatin1Char(',') + m.row.value(QStringLiteral("phone")).toString(),
                 kept);
        QCOMPARE(m.localLost, localLost);
        QCOMPARE(m.remoteLost, remoteLost);
        QCOMPARE(m.localKept, localKept);
    }

    void aRecordIsNamedAsItsScreensNameIt_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("label");
        QTest::newRow("client") << "clients" << QVariantMap{{"name", "Иван Петров"}} << "клиент «Иван Петров»";
        QTest::newRow("order") << "notes" << QVariantMap{{"title", "Сайт для пекарни"}} << "заказ «Сайт для пекарни»";
        QTest::newRow("expense") << "expenses" << QVariantMap{{"title", "Бензин"}, {"amount", "1500"}, {"createdAt", "2026-03-14T09:00:00.000"}}
                                 << "расход «Бензин» — 1500 ₽, 14.03";
        QTest::newRow("expense without a title") << "expenses" << QVariantMap{{"category", "Транспорт"}, {"amount", "200"}}
                                                 << "расход «Транспорт» — 200 ₽";
        QTest::newRow("payment") << "payments" << QVariantMap{{"amount", "5000"}, {"paidAt", "2026-04-01"}, {"createdAt", "2026-03-01"}}
                                 << "платёж 5000 ₽, 01.04";
        QTest::newRow("a long message") << "messages" << QVariantMap{{"content", QString(50, QLatin1Char('a'))}}
                                        << QStringLiteral("сообщение «") + QString(39, QLatin1Char('a')) + QChar(0x2026) + QStringLiteral("»");
        QTest::newRow("nothing to name it by") << "clients" << QVariantMap{{"name", "  "}} << "клиент №7";
    }
    void aRecordIsNamedAsItsScreensNameIt()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, row);
        QFETCH(QString, label);
        QCOMPARE(syncconflict::recordLabel(table, 7, row), label);
        QCOMPARE(syncconflict::recordLabel(table, 7, std::nullopt), syncconflict::recordName(table, 7));
    }

    void looseButValidFieldsAreRead()
    {
        QVariantMap row = goodRow();
        row.remove(QStringLiteral("version"));
        row.insert(QStringLiteral("record_id"), 42.0);
        row.insert(QStringLiteral("deleted"), QStringLiteral("true")); // only the JSON value true counts
        auto r = readRemoteSyncRow(row);
        QVERIFY(r);
        QCOMPARE(r->version, 0);
        QCOMPARE(r->recordId, 42);
        QVERIFY(!r->deleted);

        row.insert(QStringLiteral("deleted"), true);
        row.insert(QStringLiteral("encrypted_payload"), QVariant());
        r = readRemoteSyncRow(row);
        QVERIFY(r);
        QVERIFY(r->deleted);
        QVERIFY(!r->payload);
    }

    void theUpsertObjectCarriesAllNineColumns()
    {
        const QJsonObject own = syncUpsertObject(QStringLiteral("u"), std::nullopt, QStringLiteral("clients"), 9, 2,
                                                 QStringLiteral("d"), true, QString(), QStringLiteral("t"));
        QCOMPARE(own.size(), 9);
        QVERIFY(own.value(QStringLiteral("team_id")).isNull());
        QVERIFY(own.value(QStringLiteral("encrypted_payload")).isNull()); // no payload text: JSON null
        QCOMPARE(own.value(QStringLiteral("deleted")).toBool(), true);
        const QJsonObject team = syncUpsertObject(QStringLiteral("u"), QStringLiteral("T"), QStringLiteral("clients"), 9, 2,
                                                  QStringLiteral("d"), false, QStringLiteral("x.y"), QStringLiteral("t"));
        QCOMPARE(team.value(QStringLiteral("team_id")).toString(), QStringLiteral("T"));
        QCOMPARE(team.value(QStringLiteral("encrypted_payload")).toString(), QStringLiteral("x.y"));
    }

    void rowJsonKeepsValuesAsStored()
    {
        const Row row{{QStringLiteral("id"), qint64(9007199254740993LL)},
                      {QStringLiteral("amount"), QStringLiteral("1500.50")},
                      {QStringLiteral("rate"), 0.25},
                      {QStringLiteral("deletedAt"), QVariant()}};
        const QString json = syncRowJson(row);
        QVERIFY(json.contains(QStringLiteral("\"id\":9007199254740993")));
        QVERIFY(json.contains(QStringLiteral("\"deletedAt\":null")));
        const auto back = syncRowFromJson(json);
        QVERIFY(back);
        QCOMPARE(back->value(QStringLiteral("id")).toLongLong(), 9007199254740993LL);
        QCOMPARE(back->value(QStringLiteral("amount")).toString(), QStringLiteral("1500.50"));
        QVERIFY(back->value(QStringLiteral("deletedAt")).isNull());
        QVERIFY(!syncRowFromJson(QStringLiteral("[1,2]")));
        QVERIFY(!syncRowFromJson(QStringLiteral("not json")));
        QVERIFY(!syncRowFromJson(QStringLiteral("\"text\"")));
    }

    void cursorsAreBoundToTheUserAndTheKey_data()
    {
        QTest::addColumn<QString>("readUser");
        QTest::addColumn<QString>("readKey");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same user and key") << QStringLiteral("u1") << QStringLiteral("K1") << true;
        QTest::newRow("another user") << QStringLiteral("u2") << QStringLiteral("K1") << false;
        QTest::newRow("another key") << QStringLiteral("u1") << QStringLiteral("K2") << false;
    }
    void cursorsAreBoundToTheUserAndTheKey()
    {
        QFETCH(QString, readUser);
        QFETCH(QString, readKey);
        QFETCH(bool, kept);
        const QString at = QStringLiteral("2026-03-14T09:05:27.123456+00:00");
        storePullCursor(QStringLiteral("own"), at, QStringLiteral("u1"), QStringLiteral("K1"));
        QCOMPARE(readPullCursor(QStringLiteral("own"), readUser, readKey), kept ? at : kEpochCursor);
        // The key itself is never stored beside the cursor.
        QVERIFY(!Prefs::instance().string(QStringLiteral("sync_pull_cursor_own_bound")).contains(QStringLiteral("K1")));
    }

    void cursorsFallBackAndReset()
    {
        QCOMPARE(readPullCursor(QStringLiteral("own"), QStringLiteral("u"), QStringLiteral("k")), kEpochCursor);
        // A legacy cursor carries no binding: which user read it is unknown.
        Prefs::instance().setValue(kPullCursorKey, QStringLiteral("2026-01-01T00:00:00Z"));
        QCOMPARE(readPullCursor(QStringLiteral("own"), QStringLiteral("u"), QStringLiteral("k")), kEpochCursor);
        storePullCursor(QStringLiteral("team_T"), QStringLiteral("2026-02-01T00:00:00Z"), QStringLiteral("u"), QStringLiteral("k"));
        storePullCursor(QStringLiteral("own"), QStringLiteral("2026-02-02T00:00:00Z"), QStringLiteral("u"), QStringLiteral("k"));
        removePullCursor(QStringLiteral("own"));
        QCOMPARE(readPullCursor(QStringLiteral("own"), QStringLiteral("u"), QStringLiteral("k")), kEpochCursor);
        QVERIFY(!Prefs::instance().contains(kPullCursorKey));
        QCOMPARE(readPullCursor(QStringLiteral("team_T"), QStringLiteral("u"), QStringLiteral("k")),
                 QStringLiteral("2026-02-01T00:00:00Z"));
    }

private:
    std::optional<TestEnv> env;
};

TARVOLEN_TEST_GUILESS_MAIN(TestSyncWire)
#include "tst_syncwire.moc"
