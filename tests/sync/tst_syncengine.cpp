// The engine against the backend stand-in: a second device of the same user
// is played by rows the test writes into sync_metadata itself.
#include "../common/cloudgwfixture.h"
#include "devicedriver.h"
#include "../common/fakeclock.h"
#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/backupservice.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "data/schema.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/payloadcipher.h"
#include "sync/remoteconfig.h"
#include "platform/random.h"
#include "sync/syncconflict.h"
#include "sync/syncengine.h"
#include "sync/cloud/realtime.h"
#include "sync/syncwire.h"
#include "sync/workspaces.h"
#include "platform/prefs.h"
#include "team/teamservice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

class ManualTimer final : public SyncTimer
{
public:
    void start(int ms) override
    {
        starts.append(ms);
        active = true;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void fire()
    {
        active = false;
        Q_EMIT fired();
    }
    QList<int> starts;
    bool active = false;
};

const QString kOtherDevice = QStringLiteral("0123456789abcdef19a2b3c4d5e");

// The middle of every range: the retry ladder without its spread.
class MiddleRandom final : public Random
{
public:
    QByteArray bytes(int count) override { return QByteArray(count, '\0'); }
    quint64 below(quint64 bound) override { return bound / 2; }
};

qint64 addClient(Database &db, const QString &name)
{
    return db.insert(QStringLiteral("clients"), {{QStringLiteral("name"), name}, {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
}

} // namespace

class TestSyncEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env.emplace();
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
        RemoteConfig::instance().resetForTest();
        TeamService::instance().resetForTest();
        PayloadCipher::instance().resetForTest();
        SyncEngine::instance().resetForTest();
        SyncEngine::instance().setTimersForTest(&debounce, &retry);
        debounce.starts.clear();
        retry.starts.clear();
        await(PayloadCipher::instance().loadPayloadKey());
        await(CloudBackend::instance().initBackend());
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        uid = CloudBackend::instance().currentUserId();
        key = PayloadCipher::instance().ownKeyBase64();
        db = openDb();
        lostEvents.clear();
        SyncEventHooks hooks;
        hooks.recordLostEdit = [this](QString, QString, QString refType, qint64 refId, QString dedupKey) -> QCoro::Task<void> {
            lostEvents.append(refType + u'|' + QString::number(refId) + u'|' + dedupKey);
            co_return;
        };
        SyncEngine::instance().setEventHooks(hooks);
    }
    void cleanup()
    {
        db.reset();
        SyncEngine::instance().resetForTest();
        CloudBackend::instance().resetForTest();
        TeamService::instance().resetForTest();
        PayloadCipher::instance().resetForTest();
        gw.stop();
        env.reset();
    }

    void pushSendsOnlyCiphertextAndClearsDirty()
    {
        const qint64 id = addClient(*db, QStringLiteral("Ирина Лофт"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        const auto rows = gw.sql(QStringLiteral("select * from public.sync_metadata where table_name = 'clients'"));
        QCOMPARE(rows.size(), 1);
        const QString payload = rows[0].value(QStringLiteral("encrypted_payload")).toString();
        QVERIFY(!payload.contains(QStringLiteral("Ирина")));
        const auto plain = PayloadCipher::instance().decryptPayload(payload, key);
        QVERIFY(plain);
        QCOMPARE(syncRowFromJson(*plain)->value(QStringLiteral("name")).toString(), QStringLiteral("Ирина Лофт"));
        QCOMPARE(rows[0].value(QStringLiteral("record_id")).toLongLong(), id);
        QCOMPARE(syncdb::countPending(*db), 0);
        QCOMPARE(SyncEngine::instance().phase(), SyncEngine::Phase::Idle);
        QVERIFY(SyncEngine::instance().lastOkAt().isValid());
    }

    void aRemoteRowAppliesOnlyWithAHigherVersion_data()
    {
        QTest::addColumn<int>("localVersion");
        QTest::addColumn<int>("remoteVersion");
        QTest::addColumn<bool>("applied");
        QTest::newRow("higher remote wins") << 1 << 2 << true;
        QTest::newRow("equal keeps local") << 2 << 2 << false;
        QTest::newRow("lower keeps local") << 3 << 2 << false;
    }
    void aRemoteRowAppliesOnlyWithAHigherVersion()
    {
        QFETCH(int, localVersion);
        QFETCH(int, remoteVersion);
        QFETCH(bool, applied);
        const qint64 id = addClient(*db, QStringLiteral("Локальный"));
        db->rawUpdate(QStringLiteral("UPDATE sync_state SET version = ?, dirty = 0 WHERE tableName = 'clients' AND recordId = ?"), {localVersion, id});
        writeRemote(QStringLiteral("clients"), id, remoteVersion,
                    QStringLiteral("{\"id\":%1,\"name\":\"Удалённый\",\"createdAt\":\"2026-01-01T00:00:00.000\"}").arg(id));
        await(SyncEngine::instance().pullChanges());
        const QString name = db->query(QStringLiteral("clients"), {}, QStringLiteral("id = ?"), {id}).value(0).value(QStringLiteral("name")).toString();
        QCOMPARE(name, applied ? QStringLiteral("Удалённый") : QStringLiteral("Локальный"));
        const Row state = *syncdb::syncStateOf(*db, QStringLiteral("clients"), id);
        QCOMPARE(state.value(QStringLiteral("version")).toInt(), applied ? remoteVersion : localVersion);
        QCOMPARE(state.value(QStringLiteral("dirty")).toInt(), 0);
    }

    void aPulledRowOverADirtyOneIsLoggedAsAConflict()
    {
        const qint64 id = addClient(*db, QStringLiteral("Локальный"));
        writeRemote(QStringLiteral("clients"), id, 5, QStringLiteral("{\"id\":%1,\"name\":\"Облако\",\"createdAt\":\"x\"}").arg(id));
        QSignalSpy shown(&SyncEngine::instance(), &SyncEngine::lostEditsChanged);
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QVERIFY(countLogLines(QStringLiteral("конфликт: clients %1 локальная v1, облако v5").arg(id)) == 1);
        // The replaced edit is not silent: the page and the feed name the record.
        QTRY_COMPARE(shown.size(), 1);
        // Named as its screens name it, by the value this device held.
        QCOMPARE(SyncEngine::instance().lostEditsText(),
                 QStringLiteral("Изменено на другом устройстве: клиент «Локальный». Ваша правка здесь заменена более новой версией."));
        QCOMPARE(lostEvents.size(), 1);
        // Keyed by the local edit it replaced, as the push names it.
        QCOMPARE(lostEvents[0], QStringLiteral("sync|0|lost-clients-%1-1").arg(id));
    }

    void manyReplacedEditsKeepToOneLine()
    {
        QList<qint64> ids;
        for (int i = 0; i < 7; ++i) {
            ids.append(addClient(*db, QStringLiteral("Локальный %1").arg(i)));
            writeRemote(QStringLiteral("clients"), ids.last(), 5,
                        QStringLiteral("{\"id\":%1,\"name\":\"Облако\",\"createdAt\":\"x\"}").arg(ids.last()));
        }
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        const QString line = SyncEngine::instance().lostEditsText();
        QVERIFY2(line.startsWith(QStringLiteral("Изменено на другом устройстве: клиент «Локальный ")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral(", и ещё 2. Ваша правка здесь заменена более новой версией.")), qPrintable(line));
        QCOMPARE(line.count(QStringLiteral("клиент «")), 5);
        // One pull's notices are one entry in the feed, which opens the sync page.
        QTRY_COMPARE(lostEvents.size(), 1);
        QVERIFY2(lostEvents[0].startsWith(QStringLiteral("sync|0|lost-clients-")) && lostEvents[0].endsWith(QStringLiteral("+6")),
                 qPrintable(lostEvents[0]));
    }

    // Two devices edit one record offline; the one with the lower version
    // pushes last and does not win, and learns that its edit lost.
    void aLowerVersionPushedLastDoesNotWin()
    {
        SyncEngine &e = SyncEngine::instance();
        const qint64 id = addClient(*db, QStringLiteral("Общий"));
        QVERIFY(await(e.runSyncCycle()));
        // Offline here: one edit (v2). The other device made two (v3) and pushed first,
        // unheard here, so no realtime row brings the winner before this push.
        leaveRealtime();
        db->update(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Здесь")}}, QStringLiteral("id = ?"), {id});
        updateRemote(QStringLiteral("clients"), id, 3, kOtherDevice,
                     QStringLiteral("{\"id\":%1,\"name\":\"Там\",\"createdAt\":\"x\"}").arg(id));
        QCOMPARE(await(e.pushChanges()), 1);
        const QVariantMap server = remoteRow(QStringLiteral("clients"), id);
        QCOMPARE(server.value(QStringLiteral("version")).toLongLong(), 3);
        QCOMPARE(server.value(QStringLiteral("device_id")).toString(), kOtherDevice);
        QCOMPARE(remoteName(server), QStringLiteral("Там"));
        // Not in step until the winner is here: the write stays pending.
        QCOMPARE(syncdb::countPending(*db), 1);
        // The next cycle brings the winner here, and the page says which record.
        QVERIFY(await(e.runSyncCycle()));
        QCOMPARE(localName(id), QStringLiteral("Там"));
        QCOMPARE(syncdb::countPending(*db), 0);
        QCOMPARE(e.lostEditsText(),
                 QStringLiteral("Изменено на другом устройстве: клиент «Здесь». Ваша правка здесь заменена более новой версией."));
        QTRY_COMPARE(lostEvents.size(), 1);
        QVERIFY(countLogLines(QStringLiteral("правка заменена версией другого устройства: clients %1 v2").arg(id)) == 1);
    }

    // An answer that comes back slowly (its request went straight through)
    // says nothing about this device's clock: the offset its edits are
    // stamped with stays, so a slow link decides no conflict.
    void aSlowAnswerMovesNoClockOffset()
    {
        CuttableProxy proxy(quint16(gw.url().port()));
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({proxy.url(), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        addClient(*db, QStringLiteral("медленно"));
        proxy.holdRepliesTo("on_conflict");
        QTimer::singleShot(2600, &proxy, [&proxy] { proxy.releaseReplies(); });
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(syncdb::countPending(*db), 0);
        QCOMPARE(Prefs::instance().string(QStringLiteral("sync_clock_offset_ms")).toLongLong(), 0);
    }

    // Another device takes this device's write, renames the record and its
    // row arrives by realtime while the push of that write still waits for
    // its answer. What the next edit here is made from is that row, not the
    // write the answer confirms: a third device's later rename then still
    // wins over a name this device never touched, and a deletion here says
    // it was made from the rename, so that device is told of no replaced edit.
    void aRowArrivingWhileThePushWaitsStaysTheBase_data()
    {
        QTest::addColumn<bool>("deleteAfter");
        QTest::newRow("then a third device renames, an e-mail changes here") << false;
        QTest::newRow("then the record is deleted here") << true;
    }
    void aRowArrivingWhileThePushWaitsStaysTheBase()
    {
        QFETCH(bool, deleteAfter);
        CuttableProxy proxy(quint16(gw.url().port()));
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({proxy.url(), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        uid = CloudBackend::instance().currentUserId();
        SyncEngine &e = SyncEngine::instance();
        const qint64 id = addClient(*db, QStringLiteral("Общий"));
        QVERIFY(await(e.runSyncCycle()));
        leaveRealtime(); // the other devices' rows come only as this test hands them over
        db->update(QStringLiteral("clients"), {{QStringLiteral("phone"), QStringLiteral("111")}}, QStringLiteral("id = ?"), {id});
        proxy.holdRepliesTo("on_conflict");
        QCoro::Task<int> push = e.pushChanges();
        QTRY_COMPARE(remoteRow(QStringLiteral("clients"), id).value(QStringLiteral("version")).toLongLong(), 2);
        // Made from the v2 just stored: its clocks, the name renamed a moment later.
        Row row;
        SyncMeta meta;
        QVERIFY(readRemote(QStringLiteral("clients"), id, &row, &meta));
        QVERIFY(meta.at);
        const qint64 madeAt = *meta.at;
        const QString renamed = withEdit(row, meta, 2, madeAt + 1000, QStringLiteral("name"), QStringLiteral("Переименован"));
        updateRemote(QStringLiteral("clients"), id, 3, kOtherDevice, renamed);
        await(e.onRealtimeChange(remoteRowMap(QStringLiteral("clients"), id, 3, renamed)));
        QCOMPARE(localName(id), QStringLiteral("Переименован"));
        proxy.releaseReplies();
        QCOMPARE(await(std::move(push)), 1);
        QCOMPARE(syncconflict::baseVersion(*db, QStringLiteral("clients"), id).value_or(-1), 3);
        if (deleteAfter) {
            db->remove(QStringLiteral("clients"), QStringLiteral("id = ?"), {id});
            QVERIFY(await(e.runSyncCycle()));
            const QVariantMap gone = remoteRow(QStringLiteral("clients"), id);
            QVERIFY(gone.value(QStringLiteral("deleted")).toBool());
            QVERIFY(readRemote(QStringLiteral("clients"), id, &row, &meta));
            QCOMPARE(meta.base.value_or(-1), 3);
            return;
        }
        // Offline here, the e-mail changes; a third device renames again from v3, before that.
        QVERIFY(readRemote(QStringLiteral("clients"), id, &row, &meta));
        const QString again = withEdit(row, meta, 3, madeAt + 2000, QStringLiteral("name"), QStringLiteral("Ещё раз"));
        updateRemote(QStringLiteral("clients"), id, 4, QStringLiteral("fedcba9876543210fedcba98765"), again);
        QTest::qWait(5);
        db->update(QStringLiteral("clients"), {{QStringLiteral("email"), QStringLiteral("a@b.c")}}, QStringLiteral("id = ?"), {id});
        QVERIFY(await(e.runSyncCycle()));
        QCOMPARE(localName(id), QStringLiteral("Ещё раз"));
        QCOMPARE(remoteName(remoteRow(QStringLiteral("clients"), id)), QStringLiteral("Ещё раз"));
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id = ?"), {id}).value(0).value(QStringLiteral("email")).toString(),
                 QStringLiteral("a@b.c"));
        QVERIFY(readRemote(QStringLiteral("clients"), id, &row, &meta));
        QVERIFY2(meta.replaced.isEmpty(), "the third device's rename is named as replaced");
        QCOMPARE(e.lostEditsText(), QString());
    }

    // A clock two hours ahead: a slow first answer tells the offset only
    // roughly, a quick one after it tells it closely, and the close one is
    // kept, so two edits a moment apart are not ordered by the rough one.
    void aQuickAnswerTellsTheOffsetCloserThanASlowOne()
    {
        class AheadClock final : public Clock
        {
        public:
            QDateTime now() const override { return QDateTime::currentDateTime().addSecs(7200); }
            qint64 microsSinceEpoch() const override { return (QDateTime::currentMSecsSinceEpoch() + 7'200'000) * 1000; }
        };
        useClock<AheadClock>();
        CuttableProxy proxy(quint16(gw.url().port()));
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({proxy.url(), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        const qint64 id = addClient(*db, QStringLiteral("часы"));
        proxy.holdRepliesTo("on_conflict");
        QTimer::singleShot(1800, &proxy, [&proxy] { proxy.releaseReplies(); });
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        db->update(QStringLiteral("clients"), {{QStringLiteral("phone"), QStringLiteral("1")}}, QStringLiteral("id = ?"), {id});
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        const qint64 offset = Prefs::instance().string(QStringLiteral("sync_clock_offset_ms")).toLongLong();
        QVERIFY2(qAbs(offset + 7'200'000) < 300, qPrintable(QString::number(offset)));
    }

    // Equal versions from two devices: the server and this device keep the
    // same one, the larger device id, whichever pushes last.
    void equalVersionsTieBreakAlikeOnServerAndDevice_data()
    {
        QTest::addColumn<bool>("otherLarger");
        QTest::newRow("the other device's id is larger") << true;
        QTest::newRow("this device's id is larger") << false;
    }
    void equalVersionsTieBreakAlikeOnServerAndDevice()
    {
        QFETCH(bool, otherLarger);
        SyncEngine &e = SyncEngine::instance();
        const qint64 id = addClient(*db, QStringLiteral("Общий"));
        QVERIFY(await(e.runSyncCycle()));
        const QString own = e.deviceId();
        QVERIFY(!own.isEmpty());
        // Below or above every id the app makes.
        const QString other = otherLarger ? QStringLiteral("~~") : QStringLiteral("!!");
        QCOMPARE(otherLarger, other.toUtf8() > own.toUtf8());
        db->update(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Здесь")}}, QStringLiteral("id = ?"), {id});
        updateRemote(QStringLiteral("clients"), id, 2, other, QStringLiteral("{\"id\":%1,\"name\":\"Там\",\"createdAt\":\"x\"}").arg(id));
        const QVariantMap otherRow = remoteRow(QStringLiteral("clients"), id);
        await(e.pushChanges());
        QVERIFY(await(e.runSyncCycle()));
        const QString winner = otherLarger ? QStringLiteral("Там") : QStringLiteral("Здесь");
        const QVariantMap server = remoteRow(QStringLiteral("clients"), id);
        QCOMPARE(server.value(QStringLiteral("version")).toLongLong(), 2);
        QCOMPARE(server.value(QStringLiteral("device_id")).toString(), otherLarger ? other : own);
        QCOMPARE(remoteName(server), winner);
        QCOMPARE(localName(id), winner);
        QCOMPARE(e.lostEditsText().isEmpty(), !otherLarger);
        // A late copy of the row that lost (a realtime delivery) changes nothing.
        if (!otherLarger) {
            QVERIFY(!await(e.applyRemoteRecord(otherRow)));
            QCOMPARE(localName(id), winner);
        }
    }

    // The same rule in a table: what a pulled row does to the local one.
    void theTieRule_data()
    {
        QTest::addColumn<qint64>("localVersion");
        QTest::addColumn<QString>("localDevice"); // empty: not known
        QTest::addColumn<qint64>("remoteVersion");
        QTest::addColumn<QString>("remoteDevice");
        QTest::addColumn<bool>("remoteWins");
        QTest::newRow("higher remote") << qint64(1) << QStringLiteral("b") << qint64(2) << QStringLiteral("a") << true;
        QTest::newRow("lower remote") << qint64(3) << QStringLiteral("a") << qint64(2) << QStringLiteral("b") << false;
        QTest::newRow("equal, larger remote") << qint64(2) << QStringLiteral("a") << qint64(2) << QStringLiteral("b") << true;
        QTest::newRow("equal, smaller remote") << qint64(2) << QStringLiteral("b") << qint64(2) << QStringLiteral("a") << false;
        QTest::newRow("equal, same device") << qint64(2) << QStringLiteral("a") << qint64(2) << QStringLiteral("a") << false;
        QTest::newRow("equal, origin not known") << qint64(2) << QString() << qint64(2) << QStringLiteral("z") << false;
        QTest::newRow("bytes, not letters") << qint64(2) << QStringLiteral("Z") << qint64(2) << QStringLiteral("a") << true;
    }
    void theTieRule()
    {
        QFETCH(qint64, localVersion);
        QFETCH(QString, localDevice);
        QFETCH(qint64, remoteVersion);
        QFETCH(QString, remoteDevice);
        QFETCH(bool, remoteWins);
        const std::optional<QString> local = localDevice.isEmpty() ? std::nullopt : std::optional<QString>(localDevice);
        QCOMPARE(syncconflict::remoteWins(localVersion, local, remoteVersion, remoteDevice), remoteWins);
    }

    void anOlderPayloadKeepsTheNewerColumns()
    {
        const qint64 id = addClient(*db, QStringLiteral("Было"));
        db->rawUpdate(QStringLiteral("UPDATE clients SET phone = '+7 900', dossier = 'досье' WHERE id = ?"), {id});
        db->rawUpdate(QStringLiteral("UPDATE sync_state SET dirty = 0 WHERE recordId = ?"), {id});
        // No phone and no dossier: written by a version without them.
        writeRemote(QStringLiteral("clients"), id, 9, QStringLiteral("{\"id\":%1,\"name\":\"Стало\",\"unknownColumn\":1}").arg(id));
        await(SyncEngine::instance().pullChanges());
        const Row row = db->query(QStringLiteral("clients"), {}, QStringLiteral("id = ?"), {id}).value(0);
        QCOMPARE(row.value(QStringLiteral("name")).toString(), QStringLiteral("Стало"));
        QCOMPARE(row.value(QStringLiteral("phone")).toString(), QStringLiteral("+7 900"));
        QCOMPARE(row.value(QStringLiteral("dossier")).toString(), QStringLiteral("досье"));
    }

    void poisonRowsAreCountedAndThePullMovesOn_data()
    {
        QTest::addColumn<QString>("plaintext");
        QTest::newRow("not an object") << QStringLiteral("[1,2,3]");
        QTest::newRow("not json") << QStringLiteral("<html>");
        QTest::newRow("a constraint fails") << QStringLiteral("{\"id\":777}"); // clients.name NOT NULL
        QTest::newRow("a moved payload") << QStringLiteral("{\"id\":778,\"name\":\"x\",\"createdAt\":\"x\"}");
    }
    void poisonRowsAreCountedAndThePullMovesOn()
    {
        QFETCH(QString, plaintext);
        writeRemote(QStringLiteral("clients"), 777, 1, plaintext);
        writeRemote(QStringLiteral("clients"), 1001, 1, QStringLiteral("{\"id\":1001,\"name\":\"после\",\"createdAt\":\"x\"}"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id = 1001")).size(), 1);
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id = 777")).size(), 0);
        // The next cycle does not meet it again.
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
    }

    void anOwnKeyThatReadsNoneOfTheAccountStopsPushing()
    {
        const QString foreignKey = PayloadCipher::randomKeyBase64();
        writeRemote(QStringLiteral("clients"), 50, 1, QStringLiteral("{\"id\":50,\"name\":\"a\",\"createdAt\":\"x\"}"), foreignKey);
        writeRemote(QStringLiteral("clients"), 51, 1, QStringLiteral("{\"id\":51,\"name\":\"b\",\"createdAt\":\"x\"}"), foreignKey);
        writeRemote(QStringLiteral("clients"), 52, 1, QStringLiteral("{\"id\":52,\"name\":\"c\",\"createdAt\":\"x\"}"), foreignKey);
        addClient(*db, QStringLiteral("мой"));
        QVERIFY(!await(SyncEngine::instance().runSyncCycle()));
        QVERIFY(SyncEngine::instance().keyMismatch());
        QCOMPARE(SyncEngine::instance().phase(), SyncEngine::Phase::Error);
        QCOMPARE(gw.sql(QStringLiteral("select count(*) as n from public.sync_metadata where device_id <> $1"), {kOtherDevice}).value(0).value(QStringLiteral("n")).toInt(), 0);
        QCOMPARE(syncdb::countPending(*db), 1);
        // Still refused on the next cycle, with nothing new to read.
        QVERIFY(!await(SyncEngine::instance().runSyncCycle()));
        // The account's key arrives: the pull starts over and the push goes.
        QVERIFY(await(PayloadCipher::instance().restorePayloadKey(foreignKey)));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QVERIFY(!SyncEngine::instance().keyMismatch());
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id IN (50, 51, 52)")).size(), 3);
        QCOMPARE(syncdb::countPending(*db), 0);
    }

    // A device with the wrong key meets a long history: refused, and none of it kept.
    void aRefusedKeyOverManyPagesKeepsNoRows()
    {
        const QString payload = PayloadCipher::instance().encryptPayload(QStringLiteral("{\"name\":\"x\"}"), PayloadCipher::randomKeyBase64());
        gw.sql(QStringLiteral("insert into public.sync_metadata (user_id, table_name, record_id, version, device_id, deleted, encrypted_payload) "
                              "select $1::uuid, 'clients', g, 1, $2, false, $3 from generate_series(1, 1200) g"),
               {uid, kOtherDevice, payload});
        addClient(*db, QStringLiteral("не уйдёт"));
        QVERIFY(!await(SyncEngine::instance().runSyncCycle()));
        QVERIFY(SyncEngine::instance().keyMismatch());
        QCOMPARE(syncdb::countPending(*db), 1);
        QCOMPARE(SyncEngine::instance().skippedCount(), 0);
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM sync_poison")), QStringLiteral("n")).toInt(), 0);
    }

    // Devices caught up, then one row under another key: the others still send.
    void oneUnreadableRowAmongCaughtUpDevicesDoesNotStopPushing_data()
    {
        QTest::addColumn<bool>("olderStore"); // kept from before the key was ever noted as read
        QTest::newRow("key read before") << false;
        QTest::newRow("an older store") << true;
    }
    void oneUnreadableRowAmongCaughtUpDevicesDoesNotStopPushing()
    {
        QFETCH(bool, olderStore);
        writeRemote(QStringLiteral("clients"), 60, 1, QStringLiteral("{\"id\":60,\"name\":\"a\",\"createdAt\":\"x\"}"));
        writeRemote(QStringLiteral("clients"), 61, 1, QStringLiteral("{\"id\":61,\"name\":\"b\",\"createdAt\":\"x\"}"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        if (olderStore)
            Prefs::instance().remove(QStringLiteral("sync_own_key_read"));
        // Below the others: a local insert takes the id after the highest.
        writeRemote(QStringLiteral("clients"), 40, 1, QStringLiteral("{\"id\":40,\"name\":\"c\",\"createdAt\":\"x\"}"), PayloadCipher::randomKeyBase64());
        const qint64 mine = addClient(*db, QStringLiteral("моя правка"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QVERIFY(!SyncEngine::instance().keyMismatch());
        QCOMPARE(syncdb::countPending(*db), 0);
        QCOMPARE(remoteCount(QStringLiteral("record_id = %1").arg(mine)), 1);
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        // And the next edit goes too.
        addClient(*db, QStringLiteral("ещё одна"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(syncdb::countPending(*db), 0);
    }

    void theRefusedJudgementNeedsASampleAndClearsOnAReadableRow()
    {
        const QString foreignKey = PayloadCipher::randomKeyBase64();
        SyncEngine &e = SyncEngine::instance();
        // Ids below the local ones: a local insert takes the id after the highest.
        for (int id : {82, 81})
            writeRemote(QStringLiteral("clients"), id, 1, QStringLiteral("{\"id\":%1,\"name\":\"x\",\"createdAt\":\"x\"}").arg(id), foreignKey);
        addClient(*db, QStringLiteral("первая"));
        // Two rows of the account are too few to judge the key: they are poison rows.
        QVERIFY(await(e.runSyncCycle()));
        QVERIFY(!e.keyMismatch());
        QCOMPARE(syncdb::countPending(*db), 0);
        QCOMPARE(e.skippedCount(), 2);
        // A third: the history sampled holds three rows of others and none reads.
        writeRemote(QStringLiteral("clients"), 80, 1, QStringLiteral("{\"id\":80,\"name\":\"x\",\"createdAt\":\"x\"}"), foreignKey);
        addClient(*db, QStringLiteral("вторая"));
        QVERIFY(!await(e.runSyncCycle()));
        QVERIFY(e.keyMismatch());
        QCOMPARE(syncdb::countPending(*db), 1);
        // A row of another device that reads: the judgement is gone, the edit goes.
        writeRemote(QStringLiteral("clients"), 79, 1, QStringLiteral("{\"id\":79,\"name\":\"x\",\"createdAt\":\"x\"}"));
        QVERIFY(await(e.runSyncCycle()));
        QVERIFY(!e.keyMismatch());
        QCOMPARE(syncdb::countPending(*db), 0);
        QVERIFY(!Prefs::instance().contains(QStringLiteral("sync_own_key_refused")));
    }

    // A store that holds the old judgement against the account's own key.
    void aStoredRefusalOfTheRightKeyRecovers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a new pulled row reads") << QStringLiteral("pull");
        QTest::newRow("a realtime row reads") << QStringLiteral("realtime");
        QTest::newRow("the history reads") << QStringLiteral("history");
    }
    void aStoredRefusalOfTheRightKeyRecovers()
    {
        QFETCH(QString, how);
        SyncEngine &e = SyncEngine::instance();
        writeRemote(QStringLiteral("clients"), 90, 1, QStringLiteral("{\"id\":90,\"name\":\"x\",\"createdAt\":\"x\"}"));
        await(e.pullChanges());
        Prefs::instance().remove(QStringLiteral("sync_own_key_read"));
        Prefs::instance().setValue(QStringLiteral("sync_own_key_refused"), workspaceKeyHash(key));
        addClient(*db, QStringLiteral("не ушла"));
        await(e.pushChanges());
        QVERIFY(e.keyMismatch());
        QCOMPARE(syncdb::countPending(*db), 1);
        if (how == QLatin1String("pull")) {
            writeRemote(QStringLiteral("clients"), 89, 1, QStringLiteral("{\"id\":89,\"name\":\"x\",\"createdAt\":\"x\"}"));
        } else if (how == QLatin1String("realtime")) {
            QVERIFY(await(e.applyRemoteRecord(remoteRowMap(QStringLiteral("clients"), 88, 1, QStringLiteral("{\"id\":88,\"name\":\"x\",\"createdAt\":\"x\"}")))));
            QVERIFY(!e.keyMismatch());
        }
        QVERIFY(await(e.runSyncCycle()));
        QVERIFY(!e.keyMismatch());
        QCOMPARE(syncdb::countPending(*db), 0);
    }

    void aMalformedRowIsCounted_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::newRow("not two Base64 parts") << QStringLiteral("not base64 at all");
        QTest::newRow("three parts") << QStringLiteral("AAAA.AAAA.AAAA");
        QTest::newRow("no payload") << QString();
    }
    void aMalformedRowIsCounted()
    {
        QFETCH(QString, payload);
        gw.sql(QStringLiteral("insert into public.sync_metadata (user_id, table_name, record_id, version, device_id, deleted, encrypted_payload) "
                              "values ($1::uuid, 'clients', 95, 1, $2, false, $3)"),
               {uid, kOtherDevice, payload.isNull() ? QVariant() : QVariant(payload)});
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
    }

    void aRowByRealtimeAndAgainByPullCountsOnce()
    {
        const QString bad = QStringLiteral("{\"id\":777}"); // clients.name NOT NULL
        writeRemote(QStringLiteral("clients"), 777, 1, bad);
        QVERIFY(!await(SyncEngine::instance().applyRemoteRecord(remoteRowMap(QStringLiteral("clients"), 777, 1, bad))));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        await(SyncEngine::instance().pullChanges());
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        // Realtime again after the pull.
        await(SyncEngine::instance().applyRemoteRecord(remoteRowMap(QStringLiteral("clients"), 777, 1, bad)));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
    }

    void aNewerVersionSupersedesAPoisonRow_data()
    {
        QTest::addColumn<QString>("newer");
        QTest::addColumn<int>("skipped");
        QTest::newRow("the newer applies") << QStringLiteral("{\"id\":777,\"name\":\"исправлено\",\"createdAt\":\"x\"}") << 0;
        QTest::newRow("the newer is poison too") << QStringLiteral("[]") << 1;
    }
    void aNewerVersionSupersedesAPoisonRow()
    {
        QFETCH(QString, newer);
        QFETCH(int, skipped);
        writeRemote(QStringLiteral("clients"), 777, 1, QStringLiteral("{\"id\":777}"));
        await(SyncEngine::instance().pullChanges());
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        gw.sql(QStringLiteral("update public.sync_metadata set version = 2, encrypted_payload = $1 where record_id = 777"),
               {PayloadCipher::instance().encryptPayload(newer, key)});
        await(SyncEngine::instance().pullChanges());
        QCOMPARE(SyncEngine::instance().skippedCount(), skipped);
        // The older version, delivered late, does not come back.
        await(SyncEngine::instance().applyRemoteRecord(remoteRowMap(QStringLiteral("clients"), 777, 1, QStringLiteral("{\"id\":777}"))));
        QCOMPARE(SyncEngine::instance().skippedCount(), skipped);
    }

    void theCountSurvivesARestart()
    {
        writeRemote(QStringLiteral("clients"), 777, 1, QStringLiteral("{\"id\":777}"));
        writeRemote(QStringLiteral("clients"), 778, 1, QStringLiteral("[1]"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 2);
        restart();
        QCOMPARE(SyncEngine::instance().skippedCount(), 0);
        await(SyncEngine::instance().refreshPendingCount());
        QCOMPARE(SyncEngine::instance().skippedCount(), 2);
        // The cursor is past them: a cycle neither loses nor doubles them.
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 2);
    }

    // A pull from the start meets every row the workspace still has: kept rows
    // of another account, or ones gone from the backend, are not counted on.
    void aPullFromTheStartKeepsOnlyTheRowsItMeets()
    {
        writeRemote(QStringLiteral("clients"), 777, 1, QStringLiteral("{\"id\":777}"));
        writeRemote(QStringLiteral("clients"), 778, 1, QStringLiteral("[1]"));
        await(SyncEngine::instance().pullChanges());
        QCOMPARE(SyncEngine::instance().skippedCount(), 2);
        gw.sql(QStringLiteral("delete from public.sync_metadata where record_id = 778"));
        removePullCursor(QStringLiteral("own"));
        await(SyncEngine::instance().pullChanges());
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
    }

    // A copy of a file that holds kept rows is one this build restores.
    void theKeptRowsTableIsAKnownShape()
    {
        writeRemote(QStringLiteral("clients"), 777, 1, QStringLiteral("{\"id\":777}"));
        await(SyncEngine::instance().pullChanges());
        QVERIFY(tableExists(*db, QStringLiteral("sync_poison")));
        QCOMPARE(schemaDifferences(*db), QStringList());
    }

    // A workspace switch swaps the synced tables only: the kept rows stay with their workspace.
    void thePoisonRowsBelongToTheirWorkspace()
    {
        writeRemote(QStringLiteral("clients"), 777, 1, QStringLiteral("{\"id\":777}"));
        await(SyncEngine::instance().pullChanges());
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        TeamService::State team;
        team.teamId = QStringLiteral("5d2c1a3e-0000-4000-8000-00000000beef");
        team.teamRole = QStringLiteral("owner");
        team.teamKey = PayloadCipher::randomKeyBase64();
        team.activeWorkspace = QStringLiteral("team");
        TeamService::instance().setState(team);
        await(SyncEngine::instance().refreshPendingCount());
        QCOMPARE(SyncEngine::instance().skippedCount(), 0);
        team.activeWorkspace = QStringLiteral("own");
        TeamService::instance().setState(team);
        await(SyncEngine::instance().refreshPendingCount());
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
    }

    void aRetryAfterAKeyChangeAppliesTheRowAndClearsTheCount()
    {
        const QString accountKey = PayloadCipher::randomKeyBase64();
        writeRemote(QStringLiteral("clients"), 70, 1, QStringLiteral("{\"id\":70,\"name\":\"под ключом аккаунта\",\"createdAt\":\"x\"}"), accountKey);
        writeRemote(QStringLiteral("clients"), 71, 1, QStringLiteral("{\"id\":71,\"name\":\"b\",\"createdAt\":\"x\"}"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id = 70")).size(), 0);
        restart();
        QVERIFY(await(PayloadCipher::instance().restorePayloadKey(accountKey))); // the account key is entered
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id = 70")).size(), 1);
        QCOMPARE(SyncEngine::instance().skippedCount(), 0);
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM sync_poison")), QStringLiteral("n")).toInt(), 0);
    }

    // A build that reads more than the last one: the kept rows are tried again, once.
    void anAppUpdateRetriesTheKeptRows()
    {
        // A local rule of this build refuses the row: a constraint failure.
        db->execute(QStringLiteral("CREATE TRIGGER test_block BEFORE INSERT ON clients WHEN NEW.id = 800 BEGIN SELECT RAISE(ABORT, 'нет'); END"));
        writeRemote(QStringLiteral("clients"), 800, 1, QStringLiteral("{\"id\":800,\"name\":\"x\",\"createdAt\":\"x\"}"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        db->execute(QStringLiteral("DROP TRIGGER test_block"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().skippedCount(), 1); // the same build and key: not tried again
        SyncEngine::instance().setAppVersionForTest(QStringLiteral("99.0"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id = 800")).size(), 1);
        QCOMPARE(SyncEngine::instance().skippedCount(), 0);
        QCOMPARE(syncdb::syncStateOf(*db, QStringLiteral("clients"), 800)->value(QStringLiteral("dirty")).toInt(), 0);
    }

    // A restored copy may bring many kept rows: they are tried a page at a
    // time, each slice committed on its own, with the loop served between.
    void manyKeptRowsAreRetriedInPages()
    {
        const int n = 1200;
        writeRemote(QStringLiteral("clients"), 4000, 1, QStringLiteral("{\"id\":4000,\"name\":\"первый\",\"createdAt\":\"x\"}"));
        await(SyncEngine::instance().pullChanges()); // past the first pull, which starts with no kept rows
        SyncEngine::instance().setAppVersionForTest(QStringLiteral("99.0"));
        db->transaction([&](Database &txn) {
            syncdb::ensurePoisonTable(txn);
            for (int id = 5001; id <= 5000 + n; ++id) {
                const QVariantMap raw = remoteRowMap(QStringLiteral("clients"), id, 1, QStringLiteral("{\"id\":%1,\"name\":\"к%1\",\"createdAt\":\"x\"}").arg(id));
                syncdb::keepPoisonRow(txn, workspaceScope(), QStringLiteral("clients"), id, 1, QStringLiteral("не применено"),
                                      QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(raw)).toJson(QJsonDocument::Compact)));
            }
        });
        const auto applied = [this] {
            return firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM clients WHERE id > 5000")), QStringLiteral("n")).toInt();
        };
        QList<int> seen;
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] { seen.append(applied()); });
        tick.start();
        await(SyncEngine::instance().pullChanges());
        tick.stop();
        QCOMPARE(applied(), n);
        QCOMPARE(SyncEngine::instance().skippedCount(), 0);
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM sync_poison")), QStringLiteral("n")).toInt(), 0);
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [n](int v) { return v > 0 && v < n; }), "the loop was not served while the rows were tried");
    }

    // What a backup may bring in kept rows: the newest, each no longer than a
    // received row, at most 10,000 and 32 MiB of them.
    void aRestoredCopyBringsBoundedKeptRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("chars");
        QTest::addColumn<bool>("newestTooLong");
        QTest::addColumn<int>("kept");
        QTest::newRow("within the bounds") << 50 << 100 << false << 50;
        QTest::newRow("beyond the count") << 10100 << 100 << false << 10000;
        QTest::newRow("beyond the size") << 150 << 250000 << false << 134;
        QTest::newRow("longer than a received row") << 20 << 100 << true << 20;
    }
    void aRestoredCopyBringsBoundedKeptRows()
    {
        QFETCH(int, rows);
        QFETCH(int, chars);
        QFETCH(bool, newestTooLong);
        QFETCH(int, kept);
        db->transaction([&](Database &txn) {
            syncdb::ensurePoisonTable(txn);
            for (int i = 1; i <= rows; ++i)
                syncdb::keepPoisonRow(txn, workspaceScope(), QStringLiteral("clients"), i, 1, QStringLiteral("не применено"), QString(chars, QLatin1Char('x')));
            if (newestTooLong)
                syncdb::keepPoisonRow(txn, workspaceScope(), QStringLiteral("clients"), rows + 1, 1, QStringLiteral("не применено"),
                                      QString(kMaxPayloadChars + 4097, QLatin1Char('x')));
        });
        db->rawQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString staged = env->filePath(QStringLiteral("staged.db"));
        const BackupService::Validation v = BackupService::prepareCandidate(DatabaseService::instance().databasePath(), staged, {});
        QVERIFY2(!v.error, qPrintable(v.error.value_or(QString()) + v.detail));
        auto copy = SqliteConnection::open(staged, SqliteConnection::ReadOnly);
        const Row r = copy->rawQuery(QStringLiteral("SELECT count(*) AS n, min(recordId) AS oldest, max(recordId) AS newest FROM sync_poison")).value(0);
        QCOMPARE(r.value(QStringLiteral("n")).toInt(), kept);
        QCOMPARE(r.value(QStringLiteral("oldest")).toInt(), rows - kept + 1);
        QCOMPARE(r.value(QStringLiteral("newest")).toInt(), rows);
        QCOMPARE(v.droppedRows, rows - kept + (newestTooLong ? 1 : 0));
    }

    void oneUnreadableRowAmongReadableOnesIsAPoisonRow()
    {
        writeRemote(QStringLiteral("clients"), 60, 1, QStringLiteral("{\"id\":60,\"name\":\"a\",\"createdAt\":\"x\"}"), PayloadCipher::randomKeyBase64());
        writeRemote(QStringLiteral("clients"), 61, 1, QStringLiteral("{\"id\":61,\"name\":\"b\",\"createdAt\":\"x\"}"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QVERIFY(!SyncEngine::instance().keyMismatch());
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
    }

    void pagesOfExactlyFiveHundredAreFollowed()
    {
        // Two full pages: the pull asks again after each, and the cursor ends at the last row.
        gw.sql(QStringLiteral("insert into public.sync_metadata (user_id, table_name, record_id, version, device_id, deleted, encrypted_payload) "
                              "select $1::uuid, 'notes', g, 1, $2, true, null from generate_series(1, 1000) g"),
               {uid, kOtherDevice});
        await(SyncEngine::instance().pullChanges());
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM sync_state WHERE tableName = 'notes' AND deleted = 1")),
                            QStringLiteral("n")).toInt(), 1000);
        const QString cursor = readPullCursor(QStringLiteral("own"), uid, key);
        const QString last = gw.sql(QStringLiteral("select to_json(max(updated_at)) #>> '{}' as t from public.sync_metadata")).value(0).value(QStringLiteral("t")).toString();
        QCOMPARE(cursor, last);
    }

    // Each page is committed whole before the screens are told, once per page.
    void aPullRefreshesOncePerPageAndShowsProgress()
    {
        gw.sql(QStringLiteral("insert into public.sync_metadata (user_id, table_name, record_id, version, device_id, deleted, encrypted_payload) "
                              "select $1::uuid, 'notes', g, 1, $2, true, null from generate_series(1, 1000) g"),
               {uid, kOtherDevice});
        QList<int> seen;
        QStringList progress;
        QList<bool> many;
        const QMetaObject::Connection c = connect(&DataVersion::instance(), &DataVersion::changed, this, [&] {
            seen.append(firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM sync_state WHERE tableName = 'notes'")),
                                   QStringLiteral("n")).toInt());
            progress.append(SyncEngine::instance().pullProgress());
        });
        const QMetaObject::Connection m = connect(&SyncEngine::instance(), &SyncEngine::pullProgressChanged, this,
                                                  [&] { many.append(SyncEngine::instance().pullingMany()); });
        await(SyncEngine::instance().pullChanges());
        disconnect(c);
        disconnect(m);
        QCOMPARE(seen, (QList<int>{500, 1000}));
        QCOMPARE(progress, (QStringList{QStringLiteral("получено 500"), QStringLiteral("получено 1000")}));
        QVERIFY(SyncEngine::instance().pullProgress().isEmpty());
        // Long from its first full page on (the backgrounds stand still), over when it ends.
        QCOMPARE(many, (QList<bool>{false, true, true, false}));
    }

    void aPoisonRowInsideAPageLeavesTheOthersApplied()
    {
        writeRemote(QStringLiteral("clients"), 1001, 1, QStringLiteral("{\"id\":1001,\"name\":\"до\",\"createdAt\":\"x\"}"));
        writeRemote(QStringLiteral("clients"), 777, 1, QStringLiteral("{\"id\":777}")); // clients.name NOT NULL
        writeRemote(QStringLiteral("clients"), 1002, 1, QStringLiteral("{\"id\":1002,\"name\":\"после\",\"createdAt\":\"x\"}"));
        await(SyncEngine::instance().pullChanges());
        QCOMPARE(SyncEngine::instance().skippedCount(), 1);
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id IN (1001, 1002)")).size(), 2);
        QCOMPARE(db->query(QStringLiteral("clients"), {}, QStringLiteral("id = 777")).size(), 0);
        QVERIFY(!syncdb::syncStateOf(*db, QStringLiteral("clients"), 777));
    }

    void pullProgressText_data()
    {
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("total"); // -1: the answer gave none
        QTest::addColumn<QString>("text");
        QTest::newRow("no total") << 500 << -1 << QStringLiteral("получено 500");
        QTest::newRow("with total") << 500 << 1200 << QStringLiteral("получено 500 из 1200");
        QTest::newRow("nothing yet") << 0 << -1 << QStringLiteral("получено 0");
    }
    void pullProgressText()
    {
        QFETCH(int, received);
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(SyncEngine::pullProgressText(received, total < 0 ? std::nullopt : std::optional<int>(total)), text);
    }

    void orphansArePagedPastAndStayDirty()
    {
        // 300 dirty rows whose records are gone, older than a real change.
        db->transaction([](Database &txn) {
            for (int i = 1; i <= 300; ++i)
                txn.insert(QStringLiteral("sync_state"), {{QStringLiteral("tableName"), QStringLiteral("expenses")},
                                                          {QStringLiteral("recordId"), 90000 + i},
                                                          {QStringLiteral("version"), 1},
                                                          {QStringLiteral("dirty"), 1},
                                                          {QStringLiteral("deleted"), 0},
                                                          {QStringLiteral("updatedAt"), QStringLiteral("2000-01-01T00:00:00.000Z")}});
        });
        const qint64 id = addClient(*db, QStringLiteral("новый"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(gw.sql(QStringLiteral("select count(*) as n from public.sync_metadata where table_name = 'clients' and record_id = $1"), {id})
                     .value(0).value(QStringLiteral("n")).toInt(), 1);
        QCOMPARE(syncdb::countPending(*db), 300);
    }

    void aRefusedRowIsFoundBySplittingAndTheRestIsSent()
    {
        for (int i = 0; i < 6; ++i)
            addClient(*db, QStringLiteral("клиент %1").arg(i));
        // Larger than the backend takes once encrypted.
        const qint64 big = addClient(*db, QString(200'000, QLatin1Char('x')));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(gw.sql(QStringLiteral("select count(*) as n from public.sync_metadata")).value(0).value(QStringLiteral("n")).toInt(), 6);
        QCOMPARE(syncdb::countPending(*db), 1);
        QVERIFY(syncdb::syncStateOf(*db, QStringLiteral("clients"), big)->value(QStringLiteral("dirty")).toInt() == 1);
        QVERIFY(countLogLines(QStringLiteral("отправка отклонена (400): clients %1").arg(big)) == 1);
    }

    void aFailedCycleWalksTheRetryLadder()
    {
        test::useRandom<MiddleRandom>();
        auto restore = qScopeGuard([] { Random::setInstance(nullptr); });
        SyncEngine &e = SyncEngine::instance();
        for (int i = 0; i < 7; ++i)
            e.scheduleSyncRetry();
        QCOMPARE(retry.starts, (QList<int>{10000, 20000, 45000, 90000, 180000, 300000, 300000}));
        QVERIFY(await(e.runSyncCycle()));
        QVERIFY(!retry.isActive());
        QCOMPARE(e.retryAttempt(), 0);
        retry.starts.clear();
        gw.stop(); // the backend goes away
        QVERIFY(!await(e.runSyncCycle()));
        QCOMPARE(e.phase(), SyncEngine::Phase::Error);
        QCOMPARE(retry.starts, QList<int>{10000});
    }

    // Devices back from one outage spread over a quarter of the step either side.
    void retriesAreSpreadByJitter_data()
    {
        QTest::addColumn<quint64>("drawn");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("lowest draw, first step") << quint64(0) << 0 << 7500;
        QTest::newRow("highest draw, first step") << quint64(5000) << 0 << 12500;
        QTest::newRow("lowest draw, last step") << quint64(0) << 9 << 225000;
        QTest::newRow("highest draw, last step") << quint64(150000) << 9 << 375000;
    }
    void retriesAreSpreadByJitter()
    {
        QFETCH(quint64, drawn);
        QFETCH(int, attempt);
        QFETCH(int, delayMs);
        test::useRandom<ScriptedRandom>(QList<quint64>{drawn});
        auto restore = qScopeGuard([] { Random::setInstance(nullptr); });
        QCOMPARE(SyncEngine::retryDelayMs(attempt), delayMs);
    }

    void burstsOfChangesFoldIntoOneDebouncedCycle()
    {
        SyncEngine &e = SyncEngine::instance();
        await(e.startSync()); // listens to the data version from here on
        debounce.starts.clear();
        QSignalSpy cycles(&e, &SyncEngine::cycleFinished);
        for (int i = 0; i < 10; ++i) {
            addClient(*db, QStringLiteral("правка %1").arg(i));
            notifyDataChanged();
        }
        QCOMPARE(debounce.starts, QList<int>(10, 4000));
        QVERIFY(debounce.isActive());
        QCOMPARE(cycles.size(), 0);
        debounce.fire();
        QTRY_COMPARE(cycles.size(), 1);
        QCOMPARE(syncdb::countPending(*db), 0);
    }

    void anEditDuringACycleSchedulesTheNextOne()
    {
        SyncEngine &e = SyncEngine::instance();
        await(e.startSync());
        debounce.starts.clear();
        auto cycle = e.runSyncCycle();
        QVERIFY(e.cycleRunning());
        addClient(*db, QStringLiteral("во время цикла"));
        notifyDataChanged();
        QVERIFY(!debounce.isActive()); // not while the lock is held
        QVERIFY(await(std::move(cycle)));
        QVERIFY(debounce.isActive());
        QCOMPARE(debounce.starts.last(), 4000);
    }

    void theRemoteSwitchRefusesTheCycle()
    {
        gw.sql(QStringLiteral("insert into public.app_config(key, value, platform) values ('feature.sync', '0', '')"));
        await(RemoteConfig::instance().refreshRemoteConfig());
        addClient(*db, QStringLiteral("ждёт"));
        QVERIFY(!await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(SyncEngine::instance().phase(), SyncEngine::Phase::Off);
        QVERIFY(retry.starts.isEmpty());
        QCOMPARE(syncdb::countPending(*db), 1);
    }

    // Kept last: the hung cycles end only when their requests time out.
    void aHungCycleLosesItsLockAfterThreeMinutesOfMonotonicTime()
    {
        QTcpServer silent; // accepts and never answers
        QList<QTcpSocket *> held;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = silent.nextPendingConnection())
                held.append(s);
        });
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), gw.anonKey()});
        await(CloudBackend::instance().initBackend()); // the stored session: no sign-up needed
        qint64 now = 1'000'000;
        SyncEngine &e = SyncEngine::instance();
        e.setMonotonicClockForTest([&now] { return now; });
        runDetached([&e]() -> QCoro::Task<void> { co_await e.runSyncCycle(); });
        QTRY_VERIFY(e.cycleRunning());
        // The wall clock jumping back or ahead means nothing to the lock.
        installFakeClockFar();
        now += 179'000;
        QVERIFY(await(e.runSyncCycle())); // still held: the running cycle does the work
        QCOMPARE(countLogLines(QStringLiteral("цикл завис дольше 3 минут")), 0);
        now += 2'000;
        runDetached([&e]() -> QCoro::Task<void> { co_await e.runSyncCycle(); });
        QTRY_COMPARE(countLogLines(QStringLiteral("цикл завис дольше 3 минут, сбрасываю замок")), 1);
        QVERIFY(e.cycleRunning());
        e.setMonotonicClockForTest({});
    }

    // Every device rejoins the channel at once after an outage: the catch-up
    // cycle waits the first retry's spread, not a moment.
    void aReconnectWaitsAJitteredWhile()
    {
        test::useRandom<ScriptedRandom>(QList<quint64>{0});
        auto restore = qScopeGuard([] { Random::setInstance(nullptr); });
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        RealtimeClient &rt = CloudBackend::instance().cloudClient()->realtime();
        auto joined = [&rt] {
            for (RealtimeChannel *c : rt.findChildren<RealtimeChannel *>())
                if (c->status() == RealtimeChannel::Status::Subscribed)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(joined(), 10000);
        retry.starts.clear();
        retry.active = false;
        rt.dropConnection();
        QTRY_VERIFY_WITH_TIMEOUT(!retry.starts.isEmpty(), 15000);
        QCOMPARE(retry.starts.last(), 7500); // the lowest draw of the first step
        QVERIFY(!SyncEngine::instance().cycleRunning());
    }

private:
    // A restart of the app: the database closed and opened again, the engine fresh.
    void restart()
    {
        db.reset();
        DatabaseService::instance().closeDatabase();
        SyncEngine::instance().resetForTest();
        SyncEngine::instance().setTimersForTest(&debounce, &retry);
        db = openDb();
    }
    // Offline for the realtime channel: rows others push are not delivered
    // until the next cycle pulls them (and joins the channel again).
    void leaveRealtime()
    {
        RealtimeClient &rt = CloudBackend::instance().cloudClient()->realtime();
        for (RealtimeChannel *c : rt.findChildren<RealtimeChannel *>())
            rt.removeChannel(c);
    }
    int remoteCount(const QString &where)
    {
        return gw.sql(QStringLiteral("select count(*) as n from public.sync_metadata where ") + where).value(0).value(QStringLiteral("n")).toInt();
    }
    // A row as the realtime channel hands it over.
    QVariantMap remoteRowMap(const QString &table, qint64 id, int version, const QString &plaintext) const
    {
        return {{QStringLiteral("user_id"), uid},
                {QStringLiteral("team_id"), QVariant()},
                {QStringLiteral("table_name"), table},
                {QStringLiteral("record_id"), id},
                {QStringLiteral("version"), version},
                {QStringLiteral("device_id"), kOtherDevice},
                {QStringLiteral("deleted"), false},
                {QStringLiteral("encrypted_payload"), PayloadCipher::instance().encryptPayload(plaintext, key)},
                {QStringLiteral("updated_at"), QStringLiteral("2026-03-14T09:00:00.000000+00:00")}};
    }
    static void installFakeClockFar() { installFakeClock(QDateTime(QDate(2031, 1, 1), QTime(0, 0))); }
    void updateRemote(const QString &table, qint64 id, int version, const QString &device, const QString &plaintext)
    {
        const QString payload = PayloadCipher::instance().encryptPayload(plaintext, key);
        gw.sql(QStringLiteral("update public.sync_metadata set version = $4::bigint, device_id = $5, encrypted_payload = $6 "
                              "where user_id = $1::uuid and table_name = $2 and record_id = $3::bigint"),
               {uid, table, id, version, device, payload});
    }
    QVariantMap remoteRow(const QString &table, qint64 id)
    {
        return gw.sql(QStringLiteral("select * from public.sync_metadata where user_id = $1::uuid and table_name = $2 and record_id = $3::bigint"),
                      {uid, table, id})
            .value(0);
    }
    QString remoteName(const QVariantMap &row)
    {
        const auto plain = PayloadCipher::instance().decryptPayload(row.value(QStringLiteral("encrypted_payload")).toString(), key);
        return plain ? syncRowFromJson(*plain)->value(QStringLiteral("name")).toString() : QString();
    }
    // The server's row of a record as its row and meta.
    bool readRemote(const QString &table, qint64 id, Row *row, SyncMeta *meta)
    {
        const auto plain = PayloadCipher::instance().decryptPayload(remoteRow(table, id).value(QStringLiteral("encrypted_payload")).toString(), key);
        std::optional<Row> r = plain ? syncRowFromJson(*plain) : std::nullopt;
        if (!r)
            return false;
        *meta = takeSyncMeta(&*r);
        *row = *r;
        return true;
    }
    // The plaintext another device sends when it changes one field of the
    // version `base` it holds at `at`, keeping the clocks of the others.
    static QString withEdit(Row row, SyncMeta meta, qint64 base, qint64 at, const QString &column, const QVariant &value)
    {
        row.insert(column, value);
        meta.base = base;
        meta.at = at;
        meta.fieldAt.insert(column, at);
        meta.replaced.clear();
        return syncPayloadJson(row, meta);
    }
    QString localName(qint64 id)
    {
        return db->query(QStringLiteral("clients"), {}, QStringLiteral("id = ?"), {id}).value(0).value(QStringLiteral("name")).toString();
    }
    void writeRemote(const QString &table, qint64 id, int version, const QString &plaintext, QString withKey = {})
    {
        const QString payload = PayloadCipher::instance().encryptPayload(plaintext, withKey.isEmpty() ? key : withKey);
        gw.sql(QStringLiteral("insert into public.sync_metadata (user_id, table_name, record_id, version, device_id, deleted, encrypted_payload) "
                              "values ($1::uuid, $2, $3::bigint, $4::bigint, $5, false, $6)"),
               {uid, table, id, version, kOtherDevice, payload});
    }

    std::optional<TestEnv> env;
    CloudGwFixture gw;
    ManualTimer debounce;
    ManualTimer retry;
    QStringList lostEvents; // refType|refId|dedupKey of each lost-edit event
    QString uid;
    QString key;
    std::shared_ptr<Database> db;
};

TARVOLEN_TEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_syncengine.moc"
