#include "../common/fakeclock.h"
#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "sync/payloadcipher.h"
#include "sync/syncwire.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Bytes 0, 1, 2, ... for every draw: a fixed nonce and fixed keys.
class CountingRandom final : public Random
{
public:
    QByteArray bytes(int count) override
    {
        QByteArray out(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i)
            out[i] = char(quint8(m_start + i));
        return out;
    }
    int m_start = 0;
};

QString keyOf(char fill, int size = 32) { return QString::fromLatin1(QByteArray(size, fill).toBase64()); }

QString flipLastCipherByte(const QString &payload)
{
    const qsizetype dot = payload.indexOf(QLatin1Char('.'));
    QByteArray sealed = QByteArray::fromBase64(payload.mid(dot + 1).toLatin1());
    sealed[sealed.size() - 1] = char(sealed.at(sealed.size() - 1) ^ 0x01);
    return payload.left(dot + 1) + QString::fromLatin1(sealed.toBase64());
}

} // namespace

class TestPayloadCipher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env.emplace();
        PayloadCipher::instance().resetForTest();
    }
    void cleanup()
    {
        PayloadCipher::instance().resetForTest();
        Random::setInstance(nullptr);
        env.reset();
    }

    void knownAnswerWithAFixedNonce()
    {
        // AES-256-GCM with a zero key and a zero nonce over 16 zero bytes
        // (the published test vector): the wire form is nonce "." ciphertext+tag.
        ScriptedRandom &zeros = test::useRandom<ScriptedRandom>(QList<quint64>{});
        const QString payload = PayloadCipher::instance().encryptPayload(QString(16, QChar(0)), keyOf('\0'));
        const QByteArray expected = QByteArray::fromHex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
        QCOMPARE(payload, QStringLiteral("AAAAAAAAAAAAAAAA.") + QString::fromLatin1(expected.toBase64()));
    }

    void roundTripsAndEveryPayloadGetsItsOwnNonce()
    {
        const QString key = PayloadCipher::randomKeyBase64();
        const QString text = QStringLiteral("{\"id\":7,\"title\":\"Кухня «Лофт»\"}");
        const QString a = PayloadCipher::instance().encryptPayload(text, key);
        const QString b = PayloadCipher::instance().encryptPayload(text, key);
        QVERIFY(!a.isEmpty());
        QVERIFY(a != b);
        QCOMPARE(PayloadCipher::instance().decryptPayload(a, key), std::optional<QString>(text));
        QCOMPARE(PayloadCipher::instance().decryptPayload(b, key), std::optional<QString>(text));
        QCOMPARE(a.section(QLatin1Char('.'), 0, 0).size(), 16);
    }

    void decryptRefusesWhatIsNotThisKeysPayload_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("key");
        const QString own = keyOf('o');
        const QString good = PayloadCipher::instance().encryptPayload(QStringLiteral("{\"id\":1}"), own);
        const QString nonce = good.section(QLatin1Char('.'), 0, 0);
        const QString body = good.section(QLatin1Char('.'), 1);
        QTest::newRow("no dot") << QString(nonce + body) << own;
        QTest::newRow("two dots") << QString(nonce + QLatin1Char('.') + body + QStringLiteral(".AAAA")) << own;
        QTest::newRow("tampered tag") << flipLastCipherByte(good) << own;
        QTest::newRow("team key on an own payload") << good << keyOf('t');
        QTest::newRow("not base64") << QString(nonce + QStringLiteral(".@@@@")) << own;
        QTest::newRow("short nonce") << QString(QStringLiteral("AAAA.") + body) << own;
        QTest::newRow("empty key") << good << QString();
        QTest::newRow("31-byte key") << good << keyOf('o', 31);
        QTest::newRow("33-byte key") << good << keyOf('o', 33);
    }
    void decryptRefusesWhatIsNotThisKeysPayload()
    {
        QFETCH(QString, payload);
        QFETCH(QString, key);
        QVERIFY(!PayloadCipher::instance().decryptPayload(payload, key).has_value());
    }

    void aKeyThatIsNotThirtyTwoBytesGivesNoCipher_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("16") << 16;
        QTest::newRow("31") << 31;
        QTest::newRow("33") << 33;
        QTest::newRow("64") << 64;
    }
    void aKeyThatIsNotThirtyTwoBytesGivesNoCipher()
    {
        QFETCH(int, size);
        QVERIFY(!PayloadCipher::instance().cipherForKey(keyOf('k', size)));
        QVERIFY(PayloadCipher::instance().encryptPayload(QStringLiteral("{}"), keyOf('k', size)).isNull());
    }

    void loadCreatesKeepsOrLacksTheOwnKey()
    {
        PayloadCipher &c = PayloadCipher::instance();
        await(c.loadPayloadKey());
        const QString created = env->secureStore().values().value(kPayloadKeySecret);
        QCOMPARE(created.size(), 44);
        QCOMPARE(c.ownKeyBase64(), created);
        QCOMPARE(c.cipherForKey(created).get(), c.cipherForKey(created).get()); // cached, not rebuilt

        c.resetForTest();
        await(c.loadPayloadKey());
        QCOMPARE(c.ownKeyBase64(), created);

        env->secureStore().values().insert(kPayloadKeySecret, keyOf('s', 31));
        c.resetForTest();
        await(c.loadPayloadKey());
        QVERIFY(!c.hasOwnKey());
        QVERIFY(c.ownKeyBase64().isNull());
        QCOMPARE(env->secureStore().values().value(kPayloadKeySecret), keyOf('s', 31)); // never replaced

        env->secureStore().setUnavailable(true);
        c.resetForTest();
        await(c.loadPayloadKey());
        QVERIFY(!c.hasOwnKey());
    }

    void aKeyThatCannotBeKeptIsNotUsed()
    {
        env->secureStore().setWritesFail(true);
        await(PayloadCipher::instance().loadPayloadKey());
        QVERIFY(!PayloadCipher::instance().hasOwnKey());
    }

    void restoreTakesOnlyThirtyTwoBytes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("taken");
        QTest::newRow("32 bytes") << keyOf('r') << true;
        QTest::newRow("31 bytes") << keyOf('r', 31) << false;
        QTest::newRow("33 bytes") << keyOf('r', 33) << false;
        QTest::newRow("not base64") << QStringLiteral("not a key!") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void restoreTakesOnlyThirtyTwoBytes()
    {
        QFETCH(QString, key);
        QFETCH(bool, taken);
        PayloadCipher &c = PayloadCipher::instance();
        await(c.loadPayloadKey());
        const QString before = c.ownKeyBase64();
        QCOMPARE(await(c.restorePayloadKey(key)), taken);
        const QString expected = taken ? key : before;
        QCOMPARE(c.ownKeyBase64(), expected);
        QCOMPARE(env->secureStore().values().value(kPayloadKeySecret), expected);
    }

    void restoreFailsWhenTheStoreRefuses()
    {
        PayloadCipher &c = PayloadCipher::instance();
        await(c.loadPayloadKey());
        const QString before = c.ownKeyBase64();
        env->secureStore().setWritesFail(true);
        QVERIFY(!await(c.restorePayloadKey(keyOf('r'))));
        QCOMPARE(c.ownKeyBase64(), before);
    }

    void randomTokenTakesOneByteEachModThirtySix_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12") << 12 << QStringLiteral("abcdefghijkl");
        QTest::newRow("32 wraps the alphabet at 36") << 32 << QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
        QTest::newRow("34 reuses the bytes") << 34 << QStringLiteral("abcdefghijklmnopqrstuvwxyz012345ab");
        QTest::newRow("0") << 0 << QString();
    }
    void randomTokenTakesOneByteEachModThirtySix()
    {
        QFETCH(int, count);
        QFETCH(QString, expected);
        CountingRandom &counting = test::useRandom<CountingRandom>();
        QCOMPARE(PayloadCipher::randomToken(count), expected);
        counting.m_start = 36 * 7; // byte 252 -> index 0
        QCOMPARE(PayloadCipher::randomToken(1), QStringLiteral("a"));
    }

    void randomTokensAndPasswordsAreLowerCaseLatinAndDigits()
    {
        static const QRegularExpression form(QStringLiteral("^[a-z0-9]{28}$"));
        for (int i = 0; i < 50; ++i)
            QVERIFY(form.match(PayloadCipher::randomDevicePassword()).hasMatch());
        QCOMPARE(PayloadCipher::randomKeyBase64().size(), 44);
    }

    void deviceIdIsRandomHexThenTheTimeInHex()
    {
        CountingRandom &counting = test::useRandom<CountingRandom>();
        installFakeClock(QDateTime::fromMSecsSinceEpoch(1781000000123LL, Qt::UTC));
        QCOMPARE(makeDeviceId(), QStringLiteral("0001020304050607") + QString::number(1781000000123LL, 16));
        QCOMPARE(makeDeviceId().size(), 16 + 11);
    }

private:
    std::optional<TestEnv> env;
};

TARVOLEN_TEST_GUILESS_MAIN(TestPayloadCipher)
#include "tst_payloadcipher.moc"
