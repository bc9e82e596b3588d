// The password record and the throttle in the session's real keyring.
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "account/apppassword.h"
#include "platform/keychainstore.h"

#include <QUuid>

using namespace tarvolen;
using namespace tarvolen::test;

class TestLockKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordAndThrottleRoundTrip()
    {
        TestEnv env;
        auto *store = new KeychainSecureStore(QStringLiteral("tarvolen-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        SecureStore::setInstance(store);
        const SecureValue probe = await(store->read(QStringLiteral("probe")));
        if (probe.status == SecureValue::Unavailable)
            QSKIP(qPrintable(QStringLiteral("no Secret Service answers on this session bus: ") + probe.error));
        resetLegacyMigrationForTest();

        await(setAppPassword(QStringLiteral("Пароль с пробелом ")));
        QVERIFY(await(hasAppPassword()));
        const SecureValue record = await(store->read(kLockRecordKey));
        QCOMPARE(record.status, SecureValue::Found);
        QVERIFY(record.value.startsWith(QStringLiteral("{\"v\":1,\"kdf\":\"pbkdf2-sha256\",\"it\":120000,")));
        QVERIFY(!record.value.contains(QStringLiteral("Пароль")));

        QVERIFY(!await(checkAppPassword(QStringLiteral("не тот"))));
        QCOMPARE(await(store->read(kLockThrottleKey)).value, QStringLiteral("{\"f\":1,\"u\":0}"));
        QVERIFY(await(checkAppPassword(QStringLiteral("Пароль с пробелом "))));
        QCOMPARE(await(store->read(kLockThrottleKey)).status, SecureValue::Absent);

        await(setAppPassword(QString()));
        QVERIFY(!await(hasAppPassword()));
        QCOMPARE(await(store->read(kLockRecordKey)).status, SecureValue::Absent);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestLockKeyring)
#include "tst_lockkeyring.moc"
