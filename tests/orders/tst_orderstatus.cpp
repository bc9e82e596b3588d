#include "../common/testmain.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"

#include <QTest>
#include <QTimeZone>

using namespace tarvolen;

class TestOrderStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folding_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QString>("key");
        const QString done = QStringLiteral("Завершено"), cancelled = QStringLiteral("Отменено"),
                      review = QStringLiteral("На проверке"), fresh = QStringLiteral("Новые"),
                      work = QStringLiteral("В работе");
        QTest::newRow("null") << QVariant() << work << "progress";
        QTest::newRow("empty") << QVariant(QString()) << work << "progress";
        QTest::newRow("insert default") << QVariant(QStringLiteral("активна")) << work << "progress";
        QTest::newRow("latin") << QVariant(QStringLiteral("done")) << work << "progress";
        QTest::newRow("in process") << QVariant(QStringLiteral("в процессе")) << work << "progress";
        QTest::newRow("board label work") << QVariant(work) << work << "progress";
        QTest::newRow("выполнено") << QVariant(QStringLiteral("Выполнено")) << done << "done";
        QTest::newRow("готово к сдаче") << QVariant(QStringLiteral("готово к сдаче")) << done << "done";
        QTest::newRow("upper case with ё") << QVariant(QStringLiteral("ЗАВЕРШЁН")) << done << "done";
        QTest::newRow("done beats cancel") << QVariant(QStringLiteral("завершено, отмена оплаты")) << done << "done";
        QTest::newRow("cancel beats review") << QVariant(QStringLiteral("Отменён после проверки")) << cancelled << "cancelled";
        QTest::newRow("board label cancelled") << QVariant(cancelled) << cancelled << "cancelled";
        QTest::newRow("review beats new") << QVariant(QStringLiteral("Новая проверка")) << review << "review";
        QTest::newRow("new") << QVariant(fresh) << fresh << "new";
        QTest::newRow("new order") << QVariant(QStringLiteral("новый заказ")) << fresh << "new";
        QTest::newRow("padded") << QVariant(QStringLiteral("  Завершено  ")) << done << "done";
        QTest::newRow("number") << QVariant(42) << work << "progress";
    }
    void folding()
    {
        QFETCH(QVariant, status);
        QFETCH(QString, canonical);
        QFETCH(QString, key);
        QCOMPARE(canonicalStatus(status), canonical);
        QCOMPARE(statusKey(status), key);
        QCOMPARE(isCompletedStatus(status), key == QLatin1String("done"));
        QCOMPARE(isCancelledStatus(status), key == QLatin1String("cancelled"));
    }

    void boardColumnsNeverOfferCancelled()
    {
        QCOMPARE(boardStatuses(), (QStringList{QStringLiteral("Новые"), QStringLiteral("В работе"),
                                               QStringLiteral("На проверке"), QStringLiteral("Завершено")}));
        // Every column label folds to itself, so writing it keeps the order in that column.
        for (const QString &s : boardStatuses())
            QCOMPARE(canonicalStatus(s), s);
    }

    void deadline_data()
    {
        QTest::addColumn<QVariant>("deadline");
        QTest::addColumn<QDateTime>("expected"); // invalid = none
        const QDate day(2025, 3, 1);
        QTest::newRow("missing") << QVariant() << QDateTime();
        QTest::newRow("empty") << QVariant(QString()) << QDateTime();
        QTest::newRow("leading blank") << QVariant(QStringLiteral(" 2025-03-01")) << QDateTime();
        QTest::newRow("words") << QVariant(QStringLiteral("1 марта")) << QDateTime();
        QTest::newRow("garbage") << QVariant(QStringLiteral("2025-13-45")) << QDateTime();
        QTest::newRow("date") << QVariant(QStringLiteral("2025-03-01")) << QDateTime(day, QTime(0, 0));
        QTest::newRow("stored form") << QVariant(QStringLiteral("2025-03-01T18:30:00.000")) << QDateTime(day, QTime(18, 30));
        QTest::newRow("no seconds") << QVariant(QStringLiteral("2025-03-01T18:30")) << QDateTime(day, QTime(18, 30));
        QTest::newRow("space") << QVariant(QStringLiteral("2025-03-01 18:30:00")) << QDateTime(day, QTime(18, 30));
        QTest::newRow("basic form") << QVariant(QStringLiteral("20250301")) << QDateTime(day, QTime(0, 0));
        QTest::newRow("utc") << QVariant(QStringLiteral("2025-03-01T18:30:00Z"))
                             << QDateTime(day, QTime(18, 30), QTimeZone::utc()).toLocalTime();
    }
    void deadline()
    {
        QFETCH(QVariant, deadline);
        QFETCH(QDateTime, expected);
        Row order;
        if (deadline.isValid())
            order.insert(QStringLiteral("deadline"), deadline);
        const auto got = orderDeadline(order);
        if (!expected.isValid()) {
            QVERIFY(!got.has_value());
        } else {
            QVERIFY(got.has_value());
            QCOMPARE(got->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        }
    }

    void dateCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << QString() << "000000";
        QTest::newRow("garbage") << QStringLiteral("вчера") << "000000";
        QTest::newRow("impossible date") << QStringLiteral("2026-02-30") << "000000";
        QTest::newRow("2007") << QStringLiteral("2007-01-02T00:00:00.000") << "070102";
        QTest::newRow("stored form") << QStringLiteral("2026-03-05T14:07:09.123") << "260305";
        QTest::newRow("microseconds") << QStringLiteral("2026-03-05T14:07:09.123456") << "260305";
        QTest::newRow("date only") << QStringLiteral("2026-03-05") << "260305";
        QTest::newRow("late evening, local") << QStringLiteral("2026-03-05T23:59:59") << "260305";
        // A zoned text counts in UTC, whatever the machine's zone.
        QTest::newRow("offset ahead of utc") << QStringLiteral("2026-03-05T01:00:00+03:00") << "260304";
        QTest::newRow("utc") << QStringLiteral("2026-03-05T23:30:00.000Z") << "260305";
    }
    void dateCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(dateCode(text), code);
    }

    void amountTexts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("fifty thousand") << 50000.0 << "50000.0";
        QTest::newRow("half") << 12500.5 << "12500.5";
        QTest::newRow("kopecks") << 2500.46 << "2500.46";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative zero") << -0.0 << "0.0";
        QTest::newRow("refund") << -1500.0 << "-1500.0";
        QTest::newRow("no exponent") << 1e21 << "1000000000000000000000.0";
    }
    void amountTexts()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(paymentAmountText(amount), text);
        QCOMPARE(text.toDouble(), amount);
    }

    void amountTextRefusesNonNumbers()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, paymentAmountText(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(AppError, paymentAmountText(std::numeric_limits<double>::infinity()));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestOrderStatus)
#include "tst_orderstatus.moc"
