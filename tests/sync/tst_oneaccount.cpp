// Three devices of one account against the backend stand-in, each a child
// process on a profile of its own behind a proxy the test cuts, one clock two
// hours ahead. After random work on all three, partitions with conflicting
// edits, kills at random moments of a push and of a pull and rows no device
// can read, the ten synced tables are equal on every device, every row any
// device created and nobody deleted is there, and no delete came back.
#include "../common/cloudgwfixture.h"
#include "../common/testmain.h"
#include "devicedriver.h"
#include "sync/payloadcipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>

using namespace tarvolen;
using namespace tarvolen::test;

class TestOneAccount : public QObject
{
    Q_OBJECT

    // Two edits on devices whose clocks are set off, this far apart, are
    // ordered by when they were made: well beyond how far off each device's
    // learned offset may be.
    static constexpr int kApartMs = 300;

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        rig.setGateway(gw.url(), gw.anonKey());
        signUp(QStringLiteral("many@example.test"));
        userId = gw.sql(QStringLiteral("select id::text as id from auth.users where email = 'many@example.test'")).value(0).value(QStringLiteral("id")).toString();
        ownKey = PayloadCipher::randomKeyBase64();
        const qint64 offsets[3] = {2 * 3600, 0, -300}; // one clock two hours ahead
        for (int i = 0; i < 3; ++i) {
            rig.add(QStringLiteral("a%1").arg(i + 1), offsets[i]);
            QVERIFY(bringUp(i));
        }
    }
    void cleanupTestCase()
    {
        qInfo("replaced writes: %d, named on their device: %d, named nowhere: %d", replacedWrites, namedWrites,
              replacedWrites - namedWrites);
        rig.clear();
        gw.stop();
    }

    void randomWorkOnEveryDeviceConverges_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("partitioned");
        QTest::newRow("online") << 11u << false;
        QTest::newRow("one device cut off") << 23u << true;
        QTest::newRow("again online") << 37u << false;
    }
    void randomWorkOnEveryDeviceConverges()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, partitioned);
        if (partitioned)
            rig.proxy(2).cut();
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 3; ++i) {
                const QString out = d(i).call(QStringLiteral("work %1 25 %2").arg(seed * 10 + uint(round)).arg(d(i).name()));
                QVERIFY2(out.startsWith(QLatin1String("ok ")), qPrintable(out));
                record(out);
                if (round == 1)
                    d(i).call(QStringLiteral("sync"));
            }
        }
        if (partitioned)
            rig.proxy(2).restore();
        QVERIFY(converge());
        checkNothingLostNothingBack();
        checkDevicesEqualServer();
    }

    // Two devices edit one field apart: the later edit stays on all three,
    // however often the other saved and whichever pushes last.
    void conflictingEditsKeepTheLaterEdit_data()
    {
        QTest::addColumn<bool>("laterPushesFirst");
        QTest::newRow("later pushes first") << true;
        QTest::newRow("later pushes last") << false;
    }
    void conflictingEditsKeepTheLaterEdit()
    {
        QFETCH(bool, laterPushesFirst);
        const QString id = field(d(0).call(QStringLiteral("add 1 contested")), 1);
        QVERIFY(converge());
        rig.proxy(0).cut();
        rig.proxy(2).cut();
        QCOMPARE(d(2).call(QStringLiteral("set clients ") + id + QStringLiteral(" name first")), QStringLiteral("ok"));
        QCOMPARE(d(2).call(QStringLiteral("set clients ") + id + QStringLiteral(" name twice-edited")), QStringLiteral("ok"));
        QTest::qWait(kApartMs);
        QCOMPARE(d(0).call(QStringLiteral("set clients ") + id + QStringLiteral(" name once-edited")), QStringLiteral("ok"));
        const int first = laterPushesFirst ? 0 : 2;
        const int second = laterPushesFirst ? 2 : 0;
        rig.proxy(first).restore();
        QCOMPARE(d(first).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        rig.proxy(second).restore();
        QCOMPARE(d(second).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(converge());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d(i).call(QStringLiteral("get clients ") + id + QStringLiteral(" name")), QStringLiteral("ok once-edited"));
        checkNamed({{2, QStringLiteral("twice-edited")}, {0, QStringLiteral("once-edited")}}, id, QStringLiteral("once-edited"));
        checkDevicesEqualServer();
    }

    // Ten saves offline against one online: not the count but the time
    // decides; the device whose edit gave way names it.
    void manySavesDoNotBeatALaterEdit_data()
    {
        QTest::addColumn<bool>("offlineFirst");
        QTest::newRow("ten offline saves, then one online") << true;
        QTest::newRow("one online save, then ten offline") << false;
    }
    void manySavesDoNotBeatALaterEdit()
    {
        QFETCH(bool, offlineFirst);
        const QString id = field(d(0).call(QStringLiteral("add 1 time-decides")), 1);
        QVERIFY(converge());
        rig.proxy(0).cut();
        auto offline = [&] {
            for (int k = 1; k <= 10; ++k)
                QCOMPARE(d(0).call(QStringLiteral("set clients %1 name offline-%2").arg(id).arg(k)), QStringLiteral("ok"));
        };
        auto online = [&] {
            QCOMPARE(d(1).call(QStringLiteral("set clients ") + id + QStringLiteral(" name online")), QStringLiteral("ok"));
            QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        };
        if (offlineFirst) {
            offline();
            QTest::qWait(kApartMs);
            online();
        } else {
            online();
            QTest::qWait(kApartMs);
            offline();
        }
        rig.proxy(0).restore();
        QVERIFY(converge());
        const QString expected = offlineFirst ? QStringLiteral("online") : QStringLiteral("offline-10");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d(i).call(QStringLiteral("get clients ") + id + QStringLiteral(" name")), QStringLiteral("ok ") + expected);
        checkNamed({{0, QStringLiteral("offline-10")}, {1, QStringLiteral("online")}}, id, expected);
        checkDevicesEqualServer();
    }

    // Devices whose clocks are off (a1 two hours ahead, a3 five minutes
    // behind, a2 right) edit one client while both are cut off: on one field
    // the edit made later stays on all three, whatever the clocks say, and
    // the device whose edit gave way names it; edits of two fields both stay
    // and nobody is told of a replaced edit.
    void skewedClocksDoNotDecideAConflict_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("secondField");
        QTest::newRow("ahead first, right later, one field") << 0 << "name" << 1 << "name";
        QTest::newRow("right first, ahead later, one field") << 1 << "name" << 0 << "name";
        QTest::newRow("right first, behind later, one field") << 1 << "name" << 2 << "name";
        QTest::newRow("behind first, right later, one field") << 2 << "name" << 1 << "name";
        QTest::newRow("ahead first, behind later, one field") << 0 << "name" << 2 << "name";
        QTest::newRow("behind first, ahead later, one field") << 2 << "name" << 0 << "name";
        QTest::newRow("ahead and behind, two fields") << 0 << "phone" << 2 << "name";
        QTest::newRow("behind and right, two fields") << 2 << "phone" << 1 << "name";
    }
    void skewedClocksDoNotDecideAConflict()
    {
        QFETCH(int, first);
        QFETCH(QString, firstField);
        QFETCH(int, second);
        QFETCH(QString, secondField);
        // Each device has pushed once and learned how far off its clock is.
        for (const int i : {first, second})
            QVERIFY(field(d(i).call(QStringLiteral("add 1 clock-") + d(i).name()), 1).toLongLong() > 0);
        QVERIFY(converge());
        const QString id = field(d(0).call(QStringLiteral("add 1 skewed")), 1);
        QVERIFY(converge());
        rig.proxy(first).cut();
        rig.proxy(second).cut();
        const QString firstValue = QStringLiteral("first-") + d(first).name();
        const QString secondValue = QStringLiteral("second-") + d(second).name();
        QCOMPARE(d(first).call(QStringLiteral("set clients %1 %2 %3").arg(id, firstField, firstValue)), QStringLiteral("ok"));
        QTest::qWait(kApartMs);
        QCOMPARE(d(second).call(QStringLiteral("set clients %1 %2 %3").arg(id, secondField, secondValue)), QStringLiteral("ok"));
        // The later edit reaches the server first: the earlier one comes after it.
        rig.proxy(second).restore();
        QCOMPARE(d(second).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        rig.proxy(first).restore();
        QVERIFY(converge());
        const bool oneField = firstField == secondField;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d(i).call(QStringLiteral("get clients %1 %2").arg(id, secondField)), QStringLiteral("ok ") + secondValue);
            if (!oneField)
                QCOMPARE(d(i).call(QStringLiteral("get clients %1 %2").arg(id, firstField)), QStringLiteral("ok ") + firstValue);
        }
        if (oneField) {
            checkNamed({{first, firstValue}, {second, secondValue}}, id, secondValue);
            QVERIFY2(!d(second).call(QStringLiteral("lost")).contains(QStringLiteral("clients:") + id + QLatin1Char(':')),
                     qPrintable(d(second).name() + QStringLiteral(" names the edit that stayed as replaced")));
        } else {
            for (int i = 0; i < 3; ++i)
                QVERIFY2(!d(i).call(QStringLiteral("lost")).contains(QStringLiteral("clients:") + id + QLatin1Char(':')),
                         qPrintable(d(i).name() + QStringLiteral(" names a merged edit as replaced")));
        }
        checkDevicesEqualServer();
    }

    // A new computer whose clock is ten minutes ahead creates two clients
    // before it has ever sent anything, so before it knows how far off its
    // clock is. Later their names are edited there and on a2 while the two
    // are apart, one client's first there, the other's first on a2: on each
    // the edit made later stays, and the device whose edit gave way names it.
    void aNewDevicesClockAheadDecidesNothing()
    {
        Device &ahead = rig.add(QStringLiteral("ahead"), 600);
        CuttableProxy &link = rig.lastProxy();
        QVERIFY(DeviceRig::bringUp(ahead, QStringLiteral("many@example.test"), ownKey));
        const QStringList ids = field(ahead.call(QStringLiteral("add 2 made-ahead")), 1).split(QLatin1Char(','));
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ahead.call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(converge());
        QCOMPARE(ahead.call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        link.cut();
        rig.proxy(1).cut();
        auto edit = [](Device &dev, const QString &id, const QString &value) {
            return dev.call(QStringLiteral("set clients %1 name %2").arg(id, value)) == QLatin1String("ok");
        };
        QVERIFY(edit(ahead, ids[0], QStringLiteral("earlier")));
        QVERIFY(edit(d(1), ids[1], QStringLiteral("earlier")));
        QTest::qWait(kApartMs);
        QVERIFY(edit(d(1), ids[0], QStringLiteral("later")));
        QVERIFY(edit(ahead, ids[1], QStringLiteral("later")));
        link.restore();
        rig.proxy(1).restore();
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(ahead.call(QStringLiteral("sync")), QStringLiteral("ok 1"));
            QVERIFY(converge());
        }
        for (const QString &id : ids) {
            QCOMPARE(ahead.call(QStringLiteral("get clients %1 name").arg(id)), QStringLiteral("ok later"));
            for (int i = 0; i < 3; ++i)
                QCOMPARE(d(i).call(QStringLiteral("get clients %1 name").arg(id)), QStringLiteral("ok later"));
        }
        QVERIFY2(ahead.call(QStringLiteral("lost")).contains(QStringLiteral("clients:") + ids[0] + QLatin1Char(':')),
                 "ahead: the edit that gave way is named nowhere");
        QVERIFY2(d(1).call(QStringLiteral("lost")).contains(QStringLiteral("clients:") + ids[1] + QLatin1Char(':')),
                 "a2: the edit that gave way is named nowhere");
        ahead.kill();
    }

    // One device changes the phone offline, another the name online: both
    // changes stay, and nobody is told of a replaced edit.
    // A pull that replaces a hundred edits puts one entry in "Важное",
    // naming the records by their names, not a hundred.
    void onePullsNoticesAreOneImportantEntry()
    {
        const QString ids = field(d(0).call(QStringLiteral("add 100 folded")), 1);
        QVERIFY(converge());
        const int before = field(d(1).call(QStringLiteral("feed")).section(QLatin1Char('|'), 0, 0), 1).toInt();
        rig.proxy(1).cut();
        QCOMPARE(d(1).call(QStringLiteral("setall mine ") + ids), QStringLiteral("ok 100"));
        QTest::qWait(kApartMs);
        QCOMPARE(d(0).call(QStringLiteral("setall theirs ") + ids), QStringLiteral("ok 100"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        rig.proxy(1).restore();
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QTRY_VERIFY_WITH_TIMEOUT(field(d(1).call(QStringLiteral("feed")).section(QLatin1Char('|'), 0, 0), 1).toInt() > before, 5000);
        const QString feed = d(1).call(QStringLiteral("feed"));
        QCOMPARE(field(feed.section(QLatin1Char('|'), 0, 0), 1).toInt(), before + 1);
        QVERIFY2(feed.contains(QStringLiteral("100 зап.")) && feed.contains(QStringLiteral("клиент «mine-"))
                     && feed.contains(QStringLiteral("и ещё 95")),
                 qPrintable(feed));
        QVERIFY(converge());
    }

    void editsOfDifferentFieldsAreMerged()
    {
        const QString id = field(d(0).call(QStringLiteral("add 1 two-fields")), 1);
        QVERIFY(converge());
        rig.proxy(0).cut();
        QCOMPARE(d(0).call(QStringLiteral("set clients ") + id + QStringLiteral(" phone 89001234567")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("set clients ") + id + QStringLiteral(" name renamed")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        rig.proxy(0).restore();
        QVERIFY(converge());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d(i).call(QStringLiteral("get clients ") + id + QStringLiteral(" name")), QStringLiteral("ok renamed"));
            QCOMPARE(d(i).call(QStringLiteral("get clients ") + id + QStringLiteral(" phone")), QStringLiteral("ok 89001234567"));
            QVERIFY2(!d(i).call(QStringLiteral("lost")).contains(QStringLiteral("clients:") + id + QLatin1Char(':')),
                     qPrintable(d(i).name() + QStringLiteral(" names a merged edit as replaced")));
        }
        checkDevicesEqualServer();
    }

    // A row deleted after more changes than an offline device made to it
    // stays deleted when that device comes back with its older edit.
    void aStaleEditDoesNotUndoADelete()
    {
        const QString id = field(d(0).call(QStringLiteral("add 1 doomed")), 1);
        QVERIFY(converge());
        rig.proxy(2).cut();
        QCOMPARE(d(2).call(QStringLiteral("set clients ") + id + QStringLiteral(" name stale")), QStringLiteral("ok"));
        QTest::qWait(kApartMs);
        QCOMPARE(d(1).call(QStringLiteral("set clients ") + id + QStringLiteral(" name about-to-go")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("del clients ") + id), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        rig.proxy(2).restore();
        QVERIFY(converge());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d(i).call(QStringLiteral("get clients ") + id + QStringLiteral(" name")), QStringLiteral("ok -"));
    }

    void aKillAtARandomMomentLosesNothing_data()
    {
        QTest::addColumn<bool>("duringPush");
        QTest::addColumn<int>("delayMs");
        QRandomGenerator rnd(20261217);
        for (int i = 0; i < 4; ++i) {
            const int push = 20 + int(rnd.bounded(500));
            const int pull = 20 + int(rnd.bounded(500));
            QTest::addRow("push %d ms", push) << true << push;
            QTest::addRow("pull %d ms", pull) << false << pull;
        }
    }
    void aKillAtARandomMomentLosesNothing()
    {
        QFETCH(bool, duringPush);
        QFETCH(int, delayMs);
        const int victim = duringPush ? 1 : 2;
        const int writer = duringPush ? 1 : 0;
        const QString out = d(writer).call(QStringLiteral("work %1 400 %2").arg(delayMs).arg(d(writer).name()));
        QVERIFY2(out.startsWith(QLatin1String("ok ")), qPrintable(out));
        record(out);
        if (!duringPush)
            QCOMPARE(d(writer).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        d(victim).send(QStringLiteral("sync"));
        QTest::qWait(delayMs);
        d(victim).kill();
        QVERIFY(bringUp(victim));
        QVERIFY(converge());
        checkNothingLostNothingBack();
        checkDevicesEqualServer();
    }

    // Rows no device can apply, of every kind, arriving while the devices are
    // caught up: each device goes on sending and receiving.
    void unreadableRowsStopNoDevice_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("payload");
        const QString foreignKey = PayloadCipher::randomKeyBase64();
        QTest::newRow("another key") << "clients" << PayloadCipher::instance().encryptPayload(QStringLiteral("{\"name\":\"x\",\"createdAt\":\"2026-01-01\"}"), foreignKey);
        QTest::newRow("not two parts") << "clients" << "bm90IGEgY2lwaGVydGV4dA";
        QTest::newRow("not base64") << "notes" << "@@@:###";
        QTest::newRow("not an object") << "clients" << PayloadCipher::instance().encryptPayload(QStringLiteral("[1,2]"), ownKey);
        QTest::newRow("not json") << "notes" << PayloadCipher::instance().encryptPayload(QStringLiteral("{broken"), ownKey);
        QTest::newRow("violates the schema") << "clients" << PayloadCipher::instance().encryptPayload(QStringLiteral("{\"phone\":\"1\"}"), ownKey);
    }
    void unreadableRowsStopNoDevice()
    {
        QFETCH(QString, table);
        QFETCH(QString, payload);
        QVERIFY(converge());
        const qint64 recordId = 990000 + (++poisonSerial);
        gw.sql(QStringLiteral("insert into public.sync_metadata (user_id, table_name, record_id, version, device_id, encrypted_payload) "
                              "values ($1::uuid, $2, $3::bigint, 1, 'elsewhere', $4)"),
               {userId, table, QString::number(recordId), payload});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d(i).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        // A restart on the way: what was judged survives it the same way.
        d(1).kill();
        QVERIFY(bringUp(1));
        for (int i = 0; i < 3; ++i) {
            const QString out = d(i).call(QStringLiteral("work %1 3 %2").arg(recordId + i).arg(d(i).name()));
            QVERIFY2(out.startsWith(QLatin1String("ok ")), qPrintable(out));
            record(out);
        }
        QVERIFY(converge());
        checkNothingLostNothingBack();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(d(i).call(QStringLiteral("pending")) == QLatin1String("ok 0"), qPrintable(d(i).name() + QStringLiteral(" holds its rows back")));
        // Each unreadable row is counted once on every device, and the count
        // outlives the restart.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d(i).call(QStringLiteral("unapplied")), QStringLiteral("ok %1").arg(poisonSerial));
    }

    // Devices at one version; one goes offline and saves a client ten times,
    // another saves it once online and is accepted: whichever value stays,
    // the device whose write it replaced names it.
    void manyOfflineSavesAgainstOneOnline()
    {
        const QString id = field(d(0).call(QStringLiteral("add 1 many-vs-one")), 1);
        QVERIFY(converge());
        rig.proxy(0).cut();
        for (int k = 1; k <= 10; ++k)
            QCOMPARE(d(0).call(QStringLiteral("set clients %1 name offline-%2").arg(id).arg(k)), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("set clients ") + id + QStringLiteral(" name online")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        rig.proxy(0).restore();
        QVERIFY(converge());
        const QString final = field(d(0).call(QStringLiteral("get clients ") + id + QStringLiteral(" name")), 1);
        checkNamed({{0, QStringLiteral("offline-10")}, {1, QStringLiteral("online")}}, id, final);
        checkDevicesEqualServer();
    }

    // A deletion pushed by one device, two saves of the record offline on
    // another: whichever stays, the other device names what it lost.
    void aDeleteAgainstAnOfflineEdit()
    {
        const QString id = field(d(0).call(QStringLiteral("add 1 delete-vs-edit")), 1);
        QVERIFY(converge());
        rig.proxy(0).cut();
        QCOMPARE(d(1).call(QStringLiteral("del clients ") + id), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(0).call(QStringLiteral("set clients ") + id + QStringLiteral(" name kept-1")), QStringLiteral("ok"));
        QCOMPARE(d(0).call(QStringLiteral("set clients ") + id + QStringLiteral(" name kept-2")), QStringLiteral("ok"));
        rig.proxy(0).restore();
        QVERIFY(converge());
        const QString final = field(d(0).call(QStringLiteral("get clients ") + id + QStringLiteral(" name")), 1);
        checkNamed({{0, QStringLiteral("kept-2")}, {1, QStringLiteral("-")}}, id, final);
        checkDevicesEqualServer();
    }

    // A pull that replaces 200 local edits, the device killed while it runs:
    // after the restart every replaced edit is named.
    void aKillDuringAPullThatReplacesEditsLosesNoNotice_data()
    {
        QTest::addColumn<int>("delayMs");
        for (const int ms : {97, 180, 385})
            QTest::addRow("%d ms", ms) << ms;
    }
    void aKillDuringAPullThatReplacesEditsLosesNoNotice()
    {
        QFETCH(int, delayMs);
        const QString ids = field(d(0).call(QStringLiteral("add 200 noticed")), 1);
        QVERIFY(converge());
        rig.proxy(2).cut();
        QCOMPARE(d(2).call(QStringLiteral("setall a3 ") + ids), QStringLiteral("ok 200"));
        QTest::qWait(kApartMs);
        QCOMPARE(d(0).call(QStringLiteral("setall a1x ") + ids), QStringLiteral("ok 200"));
        QCOMPARE(d(0).call(QStringLiteral("setall a1 ") + ids), QStringLiteral("ok 200"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        rig.proxy(2).restore();
        d(2).send(QStringLiteral("sync"));
        QTest::qWait(delayMs);
        d(2).kill();
        QVERIFY(bringUp(2));
        QVERIFY(converge());
        const QStringList finals = field(d(0).call(QStringLiteral("names ") + ids), 1).split(QLatin1Char(','));
        const QStringList idList = ids.split(QLatin1Char(','));
        QCOMPARE(finals.size(), idList.size());
        for (int k = 0; k < idList.size(); ++k)
            checkNamed({{0, QStringLiteral("a1-") + idList[k]}, {2, QStringLiteral("a3-") + idList[k]}}, idList[k], finals[k]);
        // The sync page still says so after the restart, naming clients as their screens do.
        const QString line = d(2).call(QStringLiteral("lost")).section(QLatin1Char('|'), 1);
        QVERIFY2(line.contains(QStringLiteral("клиент «a3-")) && !line.contains(QStringLiteral("№")), qPrintable(line));
        checkDevicesEqualServer();
    }

    // A server that sets a record's version to the top of the range: every
    // device refuses that version as an unreadable row, keeps counting its
    // own versions as integers, and the rest of the data goes on syncing.
    void aVersionAtTheTopOfTheRangeIsRefused()
    {
        QVERIFY(converge());
        const QString id = field(d(0).call(QStringLiteral("add 1 topped")), 1);
        QVERIFY(converge());
        int before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = field(d(i).call(QStringLiteral("unapplied")), 1).toInt();
        // As a faulty server would, past the rules of its own trigger.
        gw.sql(QStringLiteral("do $$ begin perform set_config('session_replication_role', 'replica', true); "
                              "update public.sync_metadata set version = 9223372036854775807, device_id = 'faulty', "
                              "updated_at = clock_timestamp() + interval '1 second' where record_id = %1; end $$").arg(id));
        QTest::qWait(1100);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d(i).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
            QCOMPARE(field(d(i).call(QStringLiteral("unapplied")), 1).toInt(), before[i] + 1);
        }
        // The next edit mends the record: the server takes it, every device applies it.
        QCOMPARE(d(1).call(QStringLiteral("set clients ") + id + QStringLiteral(" name after-top")), QStringLiteral("ok"));
        const QString work = d(2).call(QStringLiteral("work 4242 6 a3"));
        record(work);
        QVERIFY(converge());
        for (int i = 0; i < 3; ++i) {
            const QString v = d(i).call(QStringLiteral("version clients ") + id);
            QVERIFY2(v.startsWith(QLatin1String("ok integer ")), qPrintable(d(i).name() + QStringLiteral(": ") + v));
            QVERIFY2(field(v, 2).toLongLong() <= 9007199254740991LL, qPrintable(d(i).name() + QStringLiteral(": ") + v));
            QCOMPARE(d(i).call(QStringLiteral("get clients ") + id + QStringLiteral(" name")), QStringLiteral("ok after-top"));
            QCOMPARE(field(d(i).call(QStringLiteral("unapplied")), 1).toInt(), before[i]);
        }
        checkNothingLostNothingBack();
        checkDevicesEqualServer();
    }

    // The newest version of a record is one no device can read; a device
    // then edits the record. Its push must not end with the devices holding
    // different values while all of them say they are in step.
    void anUnreadableNewestVersionDoesNotSplitTheDevices()
    {
        const QString id = field(d(0).call(QStringLiteral("add 1 unreadable-newest")), 1);
        QVERIFY(converge());
        const QString foreign = PayloadCipher::instance().encryptPayload(QStringLiteral("{\"name\":\"x\",\"createdAt\":\"x\"}"),
                                                                         PayloadCipher::randomKeyBase64());
        gw.sql(QStringLiteral("update public.sync_metadata set version = 5, device_id = 'elsewhere', encrypted_payload = $1 "
                              "where user_id = $2::uuid and record_id = $3::bigint"),
               {foreign, userId, id});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d(i).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("set clients ") + id + QStringLiteral(" name over-unreadable")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(converge());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d(i).call(QStringLiteral("get clients ") + id + QStringLiteral(" name")), QStringLiteral("ok over-unreadable"));
        // No false "replaced by a newer version": the page says the other version does not read here.
        const QString line = d(1).call(QStringLiteral("lost")).section(QLatin1Char('|'), 1);
        QVERIFY2(line.contains(QStringLiteral("не читается")), qPrintable(line));
        checkDevicesEqualServer();
    }

    // A sign-in with the account key while the start-up's first session
    // request is still on the way (a slow link): once it says it succeeded,
    // the device is on the key's account, and stays there.
    void anAccountKeySignInDuringStartUpEndsOnTheKeysAccount()
    {
        QCOMPARE(d(0).call(QStringLiteral("setprofile Ирина Лофт 4321")), QStringLiteral("ok"));
        const QString exported = d(0).call(QStringLiteral("exportkey"));
        QVERIFY2(exported.startsWith(QLatin1String("ok TRVKEY1.")), qPrintable(exported.left(80)));
        const QString key = field(exported, 1);
        const QString account = field(d(0).call(QStringLiteral("whoami")), 1);
        QVERIFY(!account.isEmpty());
        const QString marker = field(d(0).call(QStringLiteral("add 1 before-fresh")), 1);
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));

        Device &fresh = rig.add(QStringLiteral("fresh"));
        CuttableProxy &slow = rig.lastProxy();
        QVERIFY(fresh.start());
        // The start-up's anonymous sign-up is answered only later.
        slow.holdRepliesTo("/auth/v1/signup");
        QCOMPARE(fresh.call(QStringLiteral("bgstart")), QStringLiteral("ok"));
        QTest::qWait(100);
        fresh.send(QStringLiteral("keysignin ") + key);
        QTest::qWait(1500);
        slow.releaseReplies();
        const QString signedIn = fresh.readLine(90000);
        QTest::qWait(500);
        QCOMPARE(fresh.call(QStringLiteral("idle")), QStringLiteral("ok"));
        const QString now = field(fresh.call(QStringLiteral("whoami")), 1);
        if (signedIn.startsWith(QLatin1String("ok ")))
            QCOMPARE(now, account);
        else
            QVERIFY2(signedIn.startsWith(QLatin1String("err ")), qPrintable(signedIn));
        QCOMPARE(now, account); // this sign-in can succeed: it must
        QCOMPARE(fresh.call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(fresh.call(QStringLiteral("get clients ") + marker + QStringLiteral(" name")), QStringLiteral("ok before-fresh-1"));
        QCOMPARE(field(fresh.call(QStringLiteral("whoami")), 1), account);
        fresh.kill();
    }

private:
    // Each write whose value is not the one that stayed was replaced: its
    // device must name the record.
    void checkNamed(const QList<QPair<int, QString>> &writes, const QString &id, const QString &final)
    {
        if (QTest::currentTestFailed())
            return; // the first record named nowhere says it
        for (const auto &[device, value] : writes) {
            if (value == final)
                continue;
            ++replacedWrites;
            const QString lost = d(device).call(QStringLiteral("lost"));
            if (lost.contains(QStringLiteral("clients:") + id + QLatin1Char(':')))
                ++namedWrites;
            else
                QFAIL(qPrintable(d(device).name() + QStringLiteral(": replaced write to ") + id + QStringLiteral(" (") + value
                                 + QStringLiteral(" -> ") + final + QStringLiteral(") is named nowhere")));
        }
    }
    // Every record a device holds in step is the server's version, and every
    // server row is on the device or kept there as not applied.
    void checkDevicesEqualServer()
    {
        QSet<QString> server;
        for (const QVariantMap &r : gw.sql(QStringLiteral("select table_name || ':' || record_id || ':' || version || ':' || "
                                                          "(case when deleted then 1 else 0 end) as s from public.sync_metadata "
                                                          "where user_id = $1::uuid and team_id is null"),
                                           {userId}))
            server.insert(r.value(QStringLiteral("s")).toString());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d(i).call(QStringLiteral("pending")), QStringLiteral("ok 0"));
            const QString out = d(i).call(QStringLiteral("states"));
            QVERIFY2(out.startsWith(QLatin1String("ok ")), qPrintable(out));
            QSet<QString> held;
            for (const QString &st : field(out, 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (st != QLatin1String("-"))
                    held.insert(st);
            QSet<QString> poison;
            for (const QString &p : field(out, 2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                poison.insert(p);
            for (const QString &st : std::as_const(held))
                QVERIFY2(server.contains(st), qPrintable(d(i).name() + QStringLiteral(" holds ") + st + QStringLiteral(", the server another version")));
            for (const QString &st : std::as_const(server))
                QVERIFY2(held.contains(st) || poison.contains(st.section(QLatin1Char(':'), 0, 1)),
                         qPrintable(d(i).name() + QStringLiteral(" lacks the server's ") + st));
        }
    }

    Device &d(int i) { return rig.device(i); }
    bool bringUp(int i) { return DeviceRig::bringUp(d(i), QStringLiteral("many@example.test"), ownKey); }
    void record(const QString &workAnswer)
    {
        for (const QString &ref : field(workAnswer, 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (ref != QLatin1String("-"))
                created.insert(ref);
        for (const QString &ref : field(workAnswer, 2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (ref != QLatin1String("-"))
                deleted.insert(ref);
    }
    // Sync rounds until the ten tables read the same on all three devices.
    bool converge()
    {
        QString last[3];
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 3; ++i) {
                const QString r = d(i).call(QStringLiteral("sync"));
                if (r != QLatin1String("ok 1"))
                    qWarning("%s: sync answered %s", qPrintable(d(i).name()), qPrintable(r));
            }
            for (int i = 0; i < 3; ++i)
                last[i] = d(i).call(QStringLiteral("canon"));
            if (last[0].startsWith(QLatin1String("ok ")) && last[0] == last[1] && last[1] == last[2])
                return true;
        }
        for (int i = 0; i < 3; ++i)
            qWarning("%s: %s", qPrintable(d(i).name()), qPrintable(last[i]));
        return false;
    }
    void checkNothingLostNothingBack()
    {
        QStringList alive, gone;
        for (const QString &ref : std::as_const(created))
            if (!deleted.contains(ref))
                alive << ref;
        for (const QString &ref : std::as_const(deleted))
            gone << ref;
        for (int i = 0; i < 3; ++i) {
            const QString lost = d(i).call(QStringLiteral("missing ") + alive.join(QLatin1Char(',')), 60000);
            QVERIFY2(lost == QLatin1String("ok -"), qPrintable(d(i).name() + QStringLiteral(" lost ") + lost.left(300)));
            if (gone.isEmpty())
                continue;
            const QString absent = field(d(i).call(QStringLiteral("missing ") + gone.join(QLatin1Char(','))), 1);
            QVERIFY2(absent.split(QLatin1Char(',')).size() == gone.size(), qPrintable(d(i).name() + QStringLiteral(": a delete came back")));
        }
    }
    void signUp(const QString &email) { QCOMPARE(signUpOnGateway(gw.url().toString(), gw.anonKey(), email), 200); }

    CloudGwFixture gw;
    DeviceRig rig;
    QString userId, ownKey;
    QSet<QString> created, deleted;
    int poisonSerial = 0;
    int replacedWrites = 0;
    int namedWrites = 0;
};

TARVOLEN_TEST_GUILESS_MAIN(TestOneAccount)
#include "tst_oneaccount.moc"
