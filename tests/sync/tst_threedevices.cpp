// Three devices against the backend stand-in: two of one user with one own
// key and a third of another user, each a child process on a profile of its
// own, each reaching the gateway through a loopback proxy that the test cuts
// and restores. Afterwards each workspace's devices hold the same synced
// tables, nothing created is lost, and the own and team bases stay apart.
#include "../common/cloudgwfixture.h"
#include "../common/testmain.h"
#include "devicedriver.h"
#include "../common/testenv.h"
#include "sync/payloadcipher.h"
#include "sync/syncwire.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <csignal>
#include <memory>

using namespace tarvolen;
using namespace tarvolen::test;


class TestThreeDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        const quint16 port = quint16(gw.url().port());
        for (int i = 0; i < 3; ++i)
            proxies.push_back(std::make_unique<CuttableProxy>(port));
        signUp(QStringLiteral("one@example.test"));
        signUp(QStringLiteral("three@example.test"));
        const QString u1 = userId(QStringLiteral("one@example.test"));
        const QString u3 = userId(QStringLiteral("three@example.test"));
        teamId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        gw.sql(QStringLiteral("insert into public.teams (id, name, owner_id) values ($1::uuid, 'Бригада', $2::uuid)"), {teamId, u1});
        gw.sql(QStringLiteral("insert into public.team_members (team_id, user_id, role) values ($1::uuid, $2::uuid, 'owner'), ($1::uuid, $3::uuid, 'editor')"),
               {teamId, u1, u3});
        ownKey = PayloadCipher::randomKeyBase64();
        teamKey = PayloadCipher::randomKeyBase64();
        const qint64 offsets[3] = {600, -600, 0}; // clocks ten minutes ahead and behind
        for (int i = 0; i < 3; ++i) {
            devices.push_back(std::make_unique<Device>(QStringLiteral("d%1").arg(i + 1), root.filePath(QStringLiteral("d%1").arg(i + 1)),
                                                       offsets[i], proxies[i]->url(), gw.anonKey()));
            QDir().mkpath(root.filePath(QStringLiteral("d%1").arg(i + 1)));
            QVERIFY(bringUp(i));
        }
    }
    void cleanupTestCase()
    {
        devices.clear();
        proxies.clear();
        gw.stop();
    }

    void rowsReachTheOtherDeviceOfTheUser()
    {
        QVERIFY(d(0).call(QStringLiteral("add 5 a")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(same(0, 1));
    }

    // What every step here leans on: a device's "sync" met by a cycle already
    // running (its pull answered before the other device pushed) is a whole
    // cycle of its own after that one, not the lock's early "true".
    void aSyncAskedDuringARunningCycleCoversRowsPushedMeanwhile()
    {
        proxies[1]->holdReplies();
        QCOMPARE(d(1).call(QStringLiteral("bgsync")), QStringLiteral("ok"));
        QVERIFY(d(0).call(QStringLiteral("add 1 meanwhile")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        d(1).send(QStringLiteral("sync"));
        d(1).send(QStringLiteral("dump"));
        const QString early = d(1).readLine(3000);
        proxies[1]->releaseReplies();
        QVERIFY2(early.startsWith(QLatin1String("err timeout")), qPrintable(QStringLiteral("answered while the running cycle waited: ") + early));
        QCOMPARE(d(1).readLine(60000), QStringLiteral("ok 1"));
        const QString dumped = d(1).readLine(10000);
        QVERIFY2(field(dumped, 3).split(QLatin1Char(',')).contains(QStringLiteral("meanwhile-1")), qPrintable(dumped.left(200)));
        QVERIFY(same(0, 1));
    }

    void aPartitionLosesNothing()
    {
        proxies[1]->cut();
        QVERIFY(d(1).call(QStringLiteral("add 3 offline")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 0"));
        QVERIFY(d(0).call(QStringLiteral("add 2 online")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        proxies[1]->restore();
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(same(0, 1));
        QVERIFY(names(0).contains(QStringLiteral("offline-3")));
    }

    void aKillMidPushLosesNothing()
    {
        const QString ids = field(d(0).call(QStringLiteral("add 700 killed")), 1);
        QCOMPARE(ids.split(QLatin1Char(',')).size(), 700);
        d(0).send(QStringLiteral("sync"));
        QTest::qWait(150);
        d(0).kill();
        QVERIFY(bringUp(0));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(same(0, 1));
        QVERIFY(names(1).contains(QStringLiteral("killed-700")));
    }

    void aKillMidPullLosesNothing()
    {
        QVERIFY(d(0).call(QStringLiteral("add 900 pulled")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        d(1).send(QStringLiteral("sync"));
        QTest::qWait(100);
        d(1).kill();
        QVERIFY(bringUp(1));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(same(0, 1));
    }

    void poisonAndUnreadableRowsDoNotStopTheOthers()
    {
        const QString u1 = userId(QStringLiteral("one@example.test"));
        const QString poison = PayloadCipher::instance().encryptPayload(QStringLiteral("[\"not an object\"]"), ownKey);
        const QString foreign = PayloadCipher::instance().encryptPayload(QStringLiteral("{\"id\":990002,\"name\":\"x\"}"), PayloadCipher::randomKeyBase64());
        gw.sql(QStringLiteral("insert into public.sync_metadata (user_id, table_name, record_id, version, device_id, encrypted_payload) values "
                              "($1::uuid, 'clients', 990001, 1, 'test', $2), ($1::uuid, 'clients', 990002, 1, 'test', $3)"),
               {u1, poison, foreign});
        QVERIFY(d(0).call(QStringLiteral("add 1 after-poison")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(names(1).contains(QStringLiteral("after-poison-1")));
        QVERIFY(same(0, 1));
    }

    void orphansDoNotHoldBackNewerRows()
    {
        QCOMPARE(d(1).call(QStringLiteral("orphans 300")), QStringLiteral("ok"));
        QVERIFY(d(1).call(QStringLiteral("add 1 behind-orphans")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(names(0).contains(QStringLiteral("behind-orphans-1")));
        QCOMPARE(d(1).call(QStringLiteral("pending")), QStringLiteral("ok 300"));
    }

    void concurrentEditsConverge()
    {
        const QString id = field(d(0).call(QStringLiteral("add 1 shared")), 1);
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(0).call(QStringLiteral("edit ") + id + QStringLiteral(" from-one")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("edit ") + id + QStringLiteral(" from-two")), QStringLiteral("ok"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(same(0, 1));
    }

    void theTeamSeesNoOwnRowsAndTheOtherUserNone()
    {
        QCOMPARE(d(2).call(QStringLiteral("team ") + teamId + QLatin1Char(' ') + teamKey), QStringLiteral("ok"));
        QVERIFY(d(2).call(QStringLiteral("add 4 team")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(2).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        // Device 1 switches to the team while a cycle of its own runs.
        QVERIFY(d(0).call(QStringLiteral("add 50 own-late")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(0).call(QStringLiteral("bgsync")), QStringLiteral("ok"));
        const QString switched = d(0).call(QStringLiteral("switch team ") + teamId + QLatin1Char(' ') + teamKey);
        QCOMPARE(switched, QStringLiteral("ok team_") + teamId);
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(2).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(same(0, 2));
        for (const QString &n : names(2))
            QVERIFY2(n.startsWith(QLatin1String("team-")), qPrintable(n));
        // Every team row decrypts under the team key and none is an own row.
        for (const QVariantMap &r : gw.sql(QStringLiteral("select encrypted_payload from public.sync_metadata where team_id = $1::uuid and not deleted"), {teamId})) {
            const auto plain = PayloadCipher::instance().decryptPayload(r.value(QStringLiteral("encrypted_payload")).toString(), teamKey);
            QVERIFY(plain);
            QVERIFY2(plain->contains(QLatin1String("\"team-")), qPrintable(*plain));
        }
        // Only ciphertext on the server.
        QCOMPARE(gw.sql(QStringLiteral("select count(*) as n from public.sync_metadata where encrypted_payload like '%own-%' or encrypted_payload like '%team-%'"))
                     .value(0).value(QStringLiteral("n")).toInt(), 0);
        // And back: the own base returns whole, with the rows pushed before the switch.
        QVERIFY(d(0).call(QStringLiteral("switch own")).startsWith(QLatin1String("ok own")));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(same(0, 1));
        QVERIFY(names(1).contains(QStringLiteral("own-late-50")));
    }

    // A new computer takes the third device's account from its key: the
    // profile, the password record, the team and every row of its workspace.
    void anAccountKeyBringsTheAccountToANewDevice()
    {
        QCOMPARE(d(2).call(QStringLiteral("setprofile Ирина Лофт 4321")), QStringLiteral("ok"));
        const QString exported = d(2).call(QStringLiteral("exportkey"));
        QVERIFY2(exported.startsWith(QLatin1String("ok TRVKEY1.")), qPrintable(exported.left(80)));
        const QString key = field(exported, 1);
        const QString account = field(d(2).call(QStringLiteral("profile")), 1).section(QLatin1Char('|'), 5, 5);

        const QString dir = root.filePath(QStringLiteral("d4"));
        QDir().mkpath(dir);
        devices.push_back(std::make_unique<Device>(QStringLiteral("d4"), dir, 0, proxies[2]->url(), gw.anonKey()));
        QVERIFY(d(3).start());
        const QString anonymous = d(3).call(QStringLiteral("anon"));
        QVERIFY(anonymous.startsWith(QLatin1String("ok ")));
        QVERIFY(field(anonymous, 1) != account);
        QVERIFY(d(3).call(QStringLiteral("add 2 before-key")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(3).call(QStringLiteral("start")), QStringLiteral("ok"));

        const QString signedIn = d(3).call(QStringLiteral("keysignin ") + key, 90000);
        QCOMPARE(signedIn, QStringLiteral("ok ") + account);
        QCOMPARE(d(3).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(3).call(QStringLiteral("profile")), QStringLiteral("ok Ирина|Лофт|1|") + teamId + QStringLiteral("|editor|") + account);
        QVERIFY(same(2, 3));
        QVERIFY(!names(3).contains(QStringLiteral("before-key-1")));
        QVERIFY(names(3).contains(QStringLiteral("team-4")));
        // Rows it writes now reach the other device of the account.
        QVERIFY(d(3).call(QStringLiteral("add 1 from-new")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(3).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(2).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QVERIFY(names(2).contains(QStringLiteral("from-new-1")));
        QVERIFY(same(2, 3));
    }

private:
    Device &d(int i) { return *devices[size_t(i)]; }
    bool bringUp(int i)
    {
        Device &dev = d(i);
        if (!dev.start())
            return false;
        const QString email = i == 2 ? QStringLiteral("three@example.test") : QStringLiteral("one@example.test");
        if (!dev.call(QStringLiteral("signin ") + email + QStringLiteral(" secret-pass")).startsWith(QLatin1String("ok")))
            return false;
        if (i < 2 && dev.call(QStringLiteral("ownkey ") + ownKey) != QLatin1String("ok"))
            return false;
        return dev.call(QStringLiteral("start")) == QLatin1String("ok");
    }
    QString dump(int i) { return d(i).call(QStringLiteral("dump")); }
    QStringList names(int i) { return field(dump(i), 3).split(QLatin1Char(','), Qt::SkipEmptyParts); }
    bool same(int a, int b)
    {
        const QString x = dump(a);
        const QString y = dump(b);
        if (field(x, 1) != field(y, 1))
            qWarning("%s differs from %s:\n%s\n%s", qPrintable(d(a).name()), qPrintable(d(b).name()), qPrintable(x.left(400)), qPrintable(y.left(400)));
        return x.startsWith(QLatin1String("ok")) && field(x, 1) == field(y, 1);
    }
    void signUp(const QString &email) { QCOMPARE(signUpOnGateway(gw.url().toString(), gw.anonKey(), email), 200); }
    QString userId(const QString &email)
    {
        return gw.sql(QStringLiteral("select id::text as id from auth.users where email = $1"), {email}).value(0).value(QStringLiteral("id")).toString();
    }

    QTemporaryDir root;
    CloudGwFixture gw;
    std::vector<std::unique_ptr<CuttableProxy>> proxies;
    std::vector<std::unique_ptr<Device>> devices;
    QString teamId, ownKey, teamKey;
};

TARVOLEN_TEST_GUILESS_MAIN(TestThreeDevices)
#include "tst_threedevices.moc"
