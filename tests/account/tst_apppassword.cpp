// The application password: the derivation, the record, the throttle on a
// fake clock, the legacy migration and a keyring that does not answer.
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "account/apppassword.h"
#include "platform/net/jsonwriter.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using namespace tarvolen;
using namespace tarvolen::test;
using namespace std::chrono_literals;

namespace {
// A record as another device or an older version may have written it.
QString recordFor(const QString &password, int iterations = 1000, int length = 32, const QByteArray &salt = "0123456789abcdef")
{
    const QByteArray h = pbkdf2Sha256(password.toUtf8(), salt, iterations, length);
    return JsonObjectWriter()
        .add(QStringLiteral("v"), 1)
        .add(QStringLiteral("kdf"), "pbkdf2-sha256")
        .add(QStringLiteral("it"), iterations)
        .add(QStringLiteral("s"), QString::fromLatin1(salt.toBase64()))
        .add(QStringLiteral("h"), QString::fromLatin1(h.toBase64()))
        .toJson();
}

QString throttleEntry(qint64 f, qint64 u) { return JsonObjectWriter().add(QStringLiteral("f"), f).add(QStringLiteral("u"), u).toJson(); }
} // namespace

class TestAppPassword : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    FakeClock *m_clock = nullptr;

    QHash<QString, QString> &secrets() { return m_env->secureStore().values(); }
    qint64 nowMs() const { return m_clock->now().toMSecsSinceEpoch(); }
    // The stored throttle as {f, u - now}; {-1, 0} when there is no entry.
    QPair<qint64, qint64> throttle()
    {
        if (!secrets().contains(kLockThrottleKey))
            return {-1, 0};
        const QJsonObject o = QJsonDocument::fromJson(secrets().value(kLockThrottleKey).toUtf8()).object();
        const qint64 u = o.value(QStringLiteral("u")).toInteger();
        return {o.value(QStringLiteral("f")).toInteger(), u == 0 ? 0 : u - nowMs()};
    }
    bool check(const QString &password) { return await(checkAppPassword(password)); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = new FakeClock;
        Clock::setInstance(std::unique_ptr<Clock>(m_clock));
        resetLegacyMigrationForTest();
    }
    void cleanup() { m_env.reset(); }

    void derivationMatchesPublishedVectors_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("hex");
        // RFC 7914, section 11, and the common 4096-round vector.
        QTest::newRow("passwd/salt, 1") << QByteArray("passwd") << QByteArray("salt") << 1
            << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
        QTest::newRow("Password/NaCl, 80000") << QByteArray("Password") << QByteArray("NaCl") << 80000
            << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
        QTest::newRow("password/salt, 4096, 32 bytes") << QByteArray("password") << QByteArray("salt") << 4096
            << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    }
    void derivationMatchesPublishedVectors()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, hex);
        const QByteArray expected = QByteArray::fromHex(hex);
        QCOMPARE(pbkdf2Sha256(password, salt, iterations, int(expected.size())).toHex(), hex);
    }

    void newRecordKeepsItsMemberOrderAndAFreshSalt()
    {
        QCOMPARE(hashAppPassword(QString()), QString());
        const QString a = hashAppPassword(QStringLiteral("Кот 42"));
        const QString b = hashAppPassword(QStringLiteral("Кот 42"));
        static const QRegularExpression shape(
            QStringLiteral(R"(^\{"v":1,"kdf":"pbkdf2-sha256","it":120000,"s":"[A-Za-z0-9+/]{22}==","h":"[A-Za-z0-9+/]{43}="\}$)"));
        QVERIFY2(shape.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != b);
        QVERIFY(verifyPasswordRecord(QStringLiteral("Кот 42"), a));
        QVERIFY(!verifyPasswordRecord(QStringLiteral("Кот 43"), a));
        QVERIFY(!verifyPasswordRecord(QString(), a));
    }

    void recordsFromOutside_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("opens");
        const QString good = recordFor(QStringLiteral("secret"));
        QTest::newRow("1000 rounds, 20-byte hash") << recordFor(QStringLiteral("secret"), 1000, 20) << true;
        QTest::newRow("it as a fraction") << QString(good).replace(QStringLiteral("\"it\":1000"), QStringLiteral("\"it\":1000.0")) << true;
        QTest::newRow("64-byte hash") << recordFor(QStringLiteral("secret"), 10, 64) << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not JSON") << QStringLiteral("{v:1") << false;
        QTest::newRow("bare hash text") << QStringLiteral("\"5e884898da28047151d0e56f8dc62927\"") << false;
        QTest::newRow("array") << QStringLiteral("[1,2]") << false;
        QTest::newRow("it 0") << QString(good).replace(QStringLiteral("\"it\":1000"), QStringLiteral("\"it\":0")) << false;
        QTest::newRow("it missing") << QString(good).replace(QStringLiteral("\"it\":1000,"), QString()) << false;
        QTest::newRow("it as text") << QString(good).replace(QStringLiteral("\"it\":1000"), QStringLiteral("\"it\":\"1000\"")) << false;
        QTest::newRow("it negative") << QString(good).replace(QStringLiteral("\"it\":1000"), QStringLiteral("\"it\":-1000")) << false;
        QTest::newRow("s missing") << QStringLiteral("{\"it\":1000,\"h\":\"AAAA\"}") << false;
        QTest::newRow("s a number") << QStringLiteral("{\"it\":1000,\"s\":5,\"h\":\"AAAA\"}") << false;
        QTest::newRow("h not Base64") << QStringLiteral("{\"it\":1000,\"s\":\"AAAA\",\"h\":\"*not base64*\"}") << false;
        QTest::newRow("h empty") << QStringLiteral("{\"it\":1000,\"s\":\"AAAA\",\"h\":\"\"}") << false;
        // Over the caps the right password's own hash is refused: never derived.
        QTest::newRow("65-byte hash") << recordFor(QStringLiteral("secret"), 10, 65) << false;
    }
    void recordsFromOutside()
    {
        QFETCH(QString, record);
        QFETCH(bool, opens);
        QCOMPARE(verifyPasswordRecord(QStringLiteral("secret"), record), opens);
    }

    void aHugeIterationCountIsRefusedWithoutDeriving()
    {
        QString record = recordFor(QStringLiteral("secret"), 1000);
        record.replace(QStringLiteral("\"it\":1000"), QStringLiteral("\"it\":10000001"));
        QElapsedTimer t;
        t.start();
        QVERIFY(!verifyPasswordRecord(QStringLiteral("secret"), record));
        QVERIFY2(t.elapsed() < 500, "ten million rounds were derived");
        record.replace(QStringLiteral("\"it\":10000001"), QStringLiteral("\"it\":1e300"));
        QVERIFY(!verifyPasswordRecord(QStringLiteral("secret"), record));
    }

    void withoutARecordOnlyTheEmptyPasswordOpens()
    {
        QVERIFY(check(QString()));
        QVERIFY(!check(QStringLiteral("x")));
        QVERIFY(!secrets().contains(kLockThrottleKey));
    }

    // The next failure after a stored count: how many it makes and the wait it sets.
    void failureAfterAStoredCount_data()
    {
        QTest::addColumn<QString>("stored"); // "-" for no entry
        QTest::addColumn<qint64>("f");
        QTest::addColumn<qint64>("waitS");
        QTest::newRow("no entry") << "-" << 1LL << 0LL;
        QTest::newRow("third") << throttleEntry(2, 0) << 3LL << 0LL;
        QTest::newRow("fourth") << throttleEntry(3, 0) << 4LL << 0LL;
        QTest::newRow("fifth") << throttleEntry(4, 0) << 5LL << 15LL;
        QTest::newRow("sixth, after an old wait") << throttleEntry(5, 1) << 6LL << 30LL;
        QTest::newRow("seventh") << throttleEntry(6, 0) << 7LL << 45LL;
        QTest::newRow("23rd") << throttleEntry(22, 0) << 23LL << 285LL;
        QTest::newRow("24th") << throttleEntry(23, 0) << 24LL << 300LL;
        QTest::newRow("f = 30") << throttleEntry(30, 0) << 31LL << 300LL;
        QTest::newRow("not JSON") << "f=9" << 1LL << 0LL;
        QTest::newRow("an array") << "[9]" << 1LL << 0LL;
        QTest::newRow("f missing") << "{\"u\":0}" << 1LL << 0LL;
        QTest::newRow("f as text") << "{\"f\":\"9\",\"u\":0}" << 1LL << 0LL;
        QTest::newRow("f negative") << "{\"f\":-40,\"u\":0}" << 1LL << 0LL;
        QTest::newRow("f enormous") << "{\"f\":1e300,\"u\":0}" << 1'000'001LL << 300LL;
    }
    void failureAfterAStoredCount()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, f);
        QFETCH(qint64, waitS);
        if (stored != QLatin1String("-"))
            secrets().insert(kLockThrottleKey, stored);
        await(recordFailedAttempt());
        QCOMPARE(throttle(), (QPair<qint64, qint64>{f, waitS * 1000}));
        QCOMPARE(await(throttleRemaining()), std::chrono::milliseconds(waitS * 1000));
    }

    void remainingTime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("untilFromNow");
        QTest::addColumn<qint64>("remainingMs");
        QTest::newRow("running") << QString() << 14'250LL << 14'250LL;
        QTest::newRow("one millisecond left") << QString() << 1LL << 1LL;
        QTest::newRow("ends now") << QString() << 0LL << 0LL;
        QTest::newRow("over") << QString() << -5'000LL << 0LL;
        QTest::newRow("not JSON") << QStringLiteral("}{") << 0LL << 0LL;
        QTest::newRow("u missing") << QStringLiteral("{\"f\":9}") << 0LL << 0LL;
        QTest::newRow("u as text") << QStringLiteral("{\"f\":9,\"u\":\"99999999999999\"}") << 0LL << 0LL;
    }
    void remainingTime()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, untilFromNow);
        QFETCH(qint64, remainingMs);
        secrets().insert(kLockThrottleKey, stored.isNull() ? throttleEntry(5, nowMs() + untilFromNow) : stored);
        QCOMPARE(await(throttleRemaining()), std::chrono::milliseconds(remainingMs));
    }

    void theLadderOfFailures()
    {
        secrets().insert(kLockRecordKey, recordFor(QStringLiteral("right")));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!check(QStringLiteral("wrong")));
        QCOMPARE(throttle(), (QPair<qint64, qint64>{4, 0}));
        QVERIFY(!check(QStringLiteral("wrong")));
        QCOMPARE(throttle(), (QPair<qint64, qint64>{5, 15'000}));
        // While the wait runs even the right password is refused, unchecked and uncounted.
        m_clock->advanceMs(14'999);
        QVERIFY(!check(QStringLiteral("right")));
        QCOMPARE(throttle(), (QPair<qint64, qint64>{5, 1}));
        m_clock->advanceMs(1);
        QVERIFY(!check(QStringLiteral("wrong")));
        QCOMPARE(throttle(), (QPair<qint64, qint64>{6, 30'000}));
        m_clock->advanceMs(30'000);
        QVERIFY(check(QStringLiteral("right")));
        QVERIFY(!secrets().contains(kLockThrottleKey));
    }

    void aCorruptRecordCountsAsAFailure()
    {
        secrets().insert(kLockRecordKey, QStringLiteral("{\"hash\":\"x\"}"));
        QVERIFY(!check(QStringLiteral("anything")));
        QCOMPARE(throttle().first, 1);
    }

    // Earlier setups stored the password trimmed; the lock checks as typed
    // and then the trimmed form, as one attempt.
    void edgeSpaces_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("stored trimmed, typed with spaces") << "secret" << " secret " << true;
        QTest::newRow("stored trimmed, typed with a tab") << "secret" << "secret\t" << true;
        QTest::newRow("stored with a space, typed so") << " secret" << " secret" << true;
        QTest::newRow("stored with a space, typed without") << " secret" << "secret" << false;
        QTest::newRow("inner space is part of it") << "sec ret" << "secret" << false;
        QTest::newRow("wrong with spaces") << "secret" << " wrong " << false;
    }
    void edgeSpaces()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        secrets().insert(kLockRecordKey, recordFor(stored));
        QCOMPARE(check(typed), opens);
        QCOMPARE(throttle().first, opens ? -1 : 1);
        QCOMPARE(secrets().value(kLockRecordKey), recordFor(stored));
    }

    void aLockedKeyringFailsTheCheckAndCountsNothing()
    {
        secrets().insert(kLockRecordKey, recordFor(QStringLiteral("right")));
        secrets().insert(kLockThrottleKey, throttleEntry(2, 0));
        m_env->secureStore().setUnavailable(true);
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, check(QStringLiteral("right")));
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, check(QStringLiteral("wrong")));
        QCOMPARE(await(throttleRemaining()), 0ms);
        QVERIFY(await(hasAppPassword())); // nobody can tell the lock is off
        m_env->secureStore().setUnavailable(false);
        QCOMPARE(throttle().first, 2);
    }

    void aRefusedThrottleWriteIsNotASilentPass()
    {
        secrets().insert(kLockRecordKey, recordFor(QStringLiteral("right")));
        m_env->secureStore().setWritesFail(true);
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, check(QStringLiteral("wrong")));
    }

    void theDerivationLeavesTheEventLoopFree()
    {
        secrets().insert(kLockRecordKey, hashAppPassword(QStringLiteral("right")));
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(1);
        QVERIFY(check(QStringLiteral("right")));
        QVERIFY2(ticks > 0, "the event loop stood still during the derivation");
    }

    void legacyMigration_data()
    {
        QTest::addColumn<QVariant>("legacy"); // invalid: no preference
        QTest::addColumn<bool>("recordBefore");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("opensWith");
        QTest::newRow("legacy, no record") << QVariant(QStringLiteral("старый пароль")) << false << true << "старый пароль";
        QTest::newRow("legacy beside a record") << QVariant(QStringLiteral("старый пароль")) << true << true << "новый";
        QTest::newRow("empty legacy") << QVariant(QString()) << false << false << "";
        QTest::newRow("no legacy") << QVariant() << false << false << "";
    }
    void legacyMigration()
    {
        QFETCH(QVariant, legacy);
        QFETCH(bool, recordBefore);
        QFETCH(bool, hasPassword);
        QFETCH(QString, opensWith);
        if (legacy.isValid())
            Prefs::instance().setValue(kLegacyPasswordPref, legacy);
        const QString before = recordFor(QStringLiteral("новый"));
        if (recordBefore)
            secrets().insert(kLockRecordKey, before);
        QCOMPARE(await(hasAppPassword()), hasPassword);
        QVERIFY(!Prefs::instance().contains(kLegacyPasswordPref));
        if (recordBefore)
            QCOMPARE(secrets().value(kLockRecordKey), before);
        if (hasPassword)
            QVERIFY(verifyPasswordRecord(opensWith, await(readAppPasswordRecord())));
        QVERIFY(check(opensWith));
    }

    void theMigrationKeepsThePreferenceWhenTheKeyringRefuses()
    {
        Prefs::instance().setValue(kLegacyPasswordPref, QStringLiteral("старый"));
        m_env->secureStore().setWritesFail(true);
        QVERIFY(await(hasAppPassword()));
        QCOMPARE(Prefs::instance().string(kLegacyPasswordPref), QStringLiteral("старый"));
    }

    void setAndRestoreStartTheCountAfresh_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("hasPassword");
        QTest::newRow("set") << false << "новый пароль" << true;
        QTest::newRow("set empty") << false << "" << false;
        QTest::newRow("restore") << true << recordFor(QStringLiteral("новый пароль")) << true;
        QTest::newRow("restore empty") << true << "" << false;
    }
    void setAndRestoreStartTheCountAfresh()
    {
        QFETCH(bool, restore);
        QFETCH(QString, value);
        QFETCH(bool, hasPassword);
        secrets().insert(kLockRecordKey, recordFor(QStringLiteral("old")));
        secrets().insert(kLockThrottleKey, throttleEntry(9, nowMs() + 60'000));
        Prefs::instance().setValue(kLegacyPasswordPref, QStringLiteral("legacy"));
        await(restore ? restoreAppPasswordRecord(value) : setAppPassword(value));
        QVERIFY(!secrets().contains(kLockThrottleKey));
        QVERIFY(!Prefs::instance().contains(kLegacyPasswordPref));
        QCOMPARE(await(hasAppPassword()), hasPassword);
        if (restore)
            QCOMPARE(secrets().value(kLockRecordKey), value);
        QCOMPARE(check(QStringLiteral("новый пароль")), hasPassword);
        QCOMPARE(check(QString()), !hasPassword);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAppPassword)
#include "tst_apppassword.moc"
