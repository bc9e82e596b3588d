#include "../common/testenv.h"
#include "data/dbcipher.h"
#include "platform/keychainstore.h"

#include <QProcess>
#include <QUuid>
#include <cstdio>

using namespace tarvolen;
using namespace tarvolen::test;

// Runs against the real Secret Service of the session (test.sh starts one).
class TestKeychainStore : public QObject
{
    Q_OBJECT

    QString m_service = QStringLiteral("tarvolen-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    // Empty when the keyring answers, else why it does not.
    QString keyringMissing(KeychainSecureStore &store)
    {
        const SecureValue probe = await(store.read(QStringLiteral("probe")));
        return probe.status == SecureValue::Unavailable ? QStringLiteral("no Secret Service answers on this session bus: ") + probe.error : QString();
    }
#define REQUIRE_KEYRING(store)                                 \
    if (const QString why = keyringMissing(store); !why.isEmpty()) \
        QSKIP(qPrintable(why));

private Q_SLOTS:
    void roundTripAndAbsence()
    {
        KeychainSecureStore store(m_service);
        REQUIRE_KEYRING(store)
        QCOMPARE(await(store.read(QStringLiteral("missing"))).status, SecureValue::Absent);
        QVERIFY(await(store.write(QStringLiteral("k"), QStringLiteral("значение=="))));
        const SecureValue v = await(store.read(QStringLiteral("k")));
        QCOMPARE(v.status, SecureValue::Found);
        QCOMPARE(v.value, QStringLiteral("значение=="));
        QVERIFY(await(store.remove(QStringLiteral("k"))));
        QCOMPARE(await(store.read(QStringLiteral("k"))).status, SecureValue::Absent);
        QVERIFY(await(store.remove(QStringLiteral("k")))); // removing what is gone is fine
        QVERIFY(store.backendName().contains(QStringLiteral("QtKeychain")));
    }

    void databaseKeyLivesInTheKeyring()
    {
        TestEnv env;
        auto *store = new KeychainSecureStore(m_service);
        SecureStore::setInstance(store);
        REQUIRE_KEYRING(*store)
        DatabaseCipher::instance().resetForTest();
        await(DatabaseCipher::instance().autoEncryptDatabase());
        openDb();
        const DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QVERIFY(s.fileIsCiphertext);
        QVERIFY(s.encryptedFlag);
        QCOMPARE(s.keyProtection, QStringLiteral("Secret Service (QtKeychain)"));
        await(store->remove(kDbCipherKeyName));
        await(store->remove(kDbEncryptedFlagName));
        DatabaseService::instance().resetForTest();
    }

    void noServiceReadsAsUnavailableNeverAbsent()
    {
        // Without a session bus there is no keyring: the answer must be
        // "unavailable", so nothing treats the file as plain.
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        QProcess child; // a fresh process, since the bus connection is per process
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("probeWithoutBus")});
        child.start();
        child.waitForFinished(30000);
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("unavailable"));
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "probeWithoutBus") == 0) {
        QCoreApplication app(argc, argv);
        KeychainSecureStore store(QStringLiteral("tarvolen-test-nobus"));
        const SecureValue v = await(store.read(QStringLiteral("k")));
        std::puts(v.status == SecureValue::Unavailable ? "unavailable" : v.status == SecureValue::Absent ? "absent" : "found");
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestKeychainStore t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keychainstore.moc"
