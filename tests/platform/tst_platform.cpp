#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "platform/isotime.h"
#include "platform/random.h"
#include "platform/windowcontrol.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
// Count themselves out when freed, so a test sees who owns them.
struct CountedClock : Clock
{
    explicit CountedClock(int *freed) : freed(freed) {}
    ~CountedClock() override { ++*freed; }
    QDateTime now() const override { return FakeClock().now(); }
    qint64 microsSinceEpoch() const override { return FakeClock().microsSinceEpoch(); }
    int *freed;
};
struct CountedRandom : Random
{
    explicit CountedRandom(int *freed) : freed(freed) {}
    ~CountedRandom() override { ++*freed; }
    QByteArray bytes(int count) override { return QByteArray(count, '\x07'); }
    int *freed;
};
} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The process clock and random source own what they are given: the one
    // replaced is freed, and nullptr frees the last and restores the real one.
    void theClockAndTheRandomSourceFreeWhatTheyReplace()
    {
        int clocks = 0, randoms = 0;
        Clock::setInstance(std::make_unique<CountedClock>(&clocks));
        Clock::setInstance(std::make_unique<CountedClock>(&clocks));
        QCOMPARE(clocks, 1);
        QCOMPARE(Clock::instance().now(), FakeClock().now());
        Clock::setInstance(nullptr);
        QCOMPARE(clocks, 2);
        QVERIFY(Clock::instance().now() != FakeClock().now());

        Random::setInstance(std::make_unique<CountedRandom>(&randoms));
        QCOMPARE(Random::instance().bytes(2), QByteArray("\x07\x07"));
        Random::setInstance(std::make_unique<CountedRandom>(&randoms));
        QCOMPARE(randoms, 1);
        Random::setInstance(nullptr);
        QCOMPARE(randoms, 2);
        QVERIFY(Random::instance().bytes(16) != QByteArray(16, '\x07'));
    }

    void theWindowOpensInsideTheScreen_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("roomy screen keeps the size") << QSize(1280, 800) << QRect(0, 0, 1920, 1040) << QRect(320, 120, 1280, 800);
        // 1280x800 at scale 1.25 is 1024x640 logical, less a 32 px panel.
        QTest::newRow("scaled laptop") << QSize(1280, 800) << QRect(0, 32, 1024, 608) << QRect(0, 32, 1024, 608);
        QTest::newRow("panel on the left") << QSize(1280, 800) << QRect(48, 0, 1232, 800) << QRect(48, 0, 1232, 800);
        QTest::newRow("narrow portrait") << QSize(1280, 800) << QRect(0, 0, 420, 800) << QRect(0, 0, 420, 800);
        QTest::newRow("second screen offset") << QSize(1280, 800) << QRect(1920, 0, 1366, 728) << QRect(1963, 0, 1280, 728);
        QTest::newRow("smaller than the minimum") << QSize(1280, 800) << QRect(0, 0, 300, 150) << QRect(0, 0, 320, 158);
        QTest::newRow("no screen") << QSize(1280, 800) << QRect() << QRect(0, 0, 1280, 800);
    }

    void theWindowOpensInsideTheScreen()
    {
        QFETCH(QSize, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(fittedWindowGeometry(wanted, QSize(320, 158), available), expected);
    }

    void readsEveryStoredDateForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime t(QDate(2026, 3, 14), QTime(9, 5, 27, 123));
        QTest::newRow("local with ms") << "2026-03-14T09:05:27.123" << t;
        QTest::newRow("microseconds") << "2026-03-14T09:05:27.123456" << t;
        QTest::newRow("space for T") << "2026-03-14 09:05:27.123" << t;
        QTest::newRow("no fraction") << "2026-03-14T09:05:27" << QDateTime(QDate(2026, 3, 14), QTime(9, 5, 27));
        QTest::newRow("bare date") << "2026-03-14" << QDateTime(QDate(2026, 3, 14), QTime(0, 0));
        QTest::newRow("utc") << "2026-03-14T09:05:27.123Z" << QDateTime(QDate(2026, 3, 14), QTime(9, 5, 27, 123), Qt::UTC).toLocalTime();
        QTest::newRow("offset") << "2026-03-14T12:05:27.123+03:00" << QDateTime(QDate(2026, 3, 14), QTime(9, 5, 27, 123), Qt::UTC).toLocalTime();
        QTest::newRow("padded") << "  2026-03-14  " << QDateTime(QDate(2026, 3, 14), QTime(0, 0));
        QTest::newRow("not a date") << "завтра" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("impossible day") << "2026-02-30" << QDateTime();
    }

    void readsEveryStoredDateForm()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime got = parseIsoDateTime(text);
        QCOMPARE(got.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(got.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    void writesOneLocalForm()
    {
        const QDateTime t(QDate(2026, 1, 5), QTime(7, 8, 9, 10));
        QCOMPARE(toIsoLocal(t), QStringLiteral("2026-01-05T07:08:09.010"));
        QCOMPARE(parseIsoDateTime(toIsoLocal(t)), t);
        QVERIFY(toIsoUtc(t).endsWith(QLatin1Char('Z')));
        FakeClock &clock = test::useClock(t);
        QCOMPARE(isoNow(), QStringLiteral("2026-01-05T07:08:09.010"));
        Clock::setInstance(nullptr);
    }

    void prefsReadTypedValues_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<qint64>("asInt");
        QTest::newRow("true") << QVariant(true) << true << qint64(1);
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true << qint64(1);
        QTest::newRow("text false") << QVariant(QStringLiteral("false")) << false << qint64(7);
        QTest::newRow("garbage") << QVariant(QStringLiteral("purple")) << true << qint64(7);
        QTest::newRow("number") << QVariant(42) << true << qint64(42);
    }

    void prefsReadTypedValues()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, asBool);
        QFETCH(qint64, asInt);
        TestEnv env;
        auto &p = Prefs::instance();
        p.setValue(QStringLiteral("k"), stored);
        p.sync();
        Prefs reread(p.fileName()); // what a later run reads back from the INI file
        QCOMPARE(reread.boolean(QStringLiteral("k"), true), asBool);
        QCOMPARE(reread.integer(QStringLiteral("k"), 7), asInt);
        QVERIFY(!reread.contains(QStringLiteral("missing")));
        QCOMPARE(reread.string(QStringLiteral("missing"), QStringLiteral("x")), QStringLiteral("x"));
    }

    void memoryStoreTellsAbsentFromUnavailable()
    {
        TestEnv env;
        auto &store = env.secureStore();
        QCOMPARE(await(store.read(QStringLiteral("a"))).status, SecureValue::Absent);
        QVERIFY(await(store.write(QStringLiteral("a"), QStringLiteral("v"))));
        QCOMPARE(await(store.read(QStringLiteral("a"))).value, QStringLiteral("v"));
        store.setUnavailable(true);
        const SecureValue locked = await(store.read(QStringLiteral("a")));
        QCOMPARE(locked.status, SecureValue::Unavailable);
        QVERIFY(locked.value.isEmpty());
        QVERIFY(!await(store.write(QStringLiteral("a"), QStringLiteral("w"))));
    }

    void randomStaysInItsBound()
    {
        for (quint64 bound : {quint64(1), quint64(3), quint64(1) << 20, quint64(1000003)}) {
            for (int i = 0; i < 200; ++i)
                QVERIFY(Random::instance().below(bound) < bound);
        }
        QCOMPARE(Random::instance().bytes(32).size(), 32);
        QVERIFY(Random::instance().bytes(32) != Random::instance().bytes(32));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
