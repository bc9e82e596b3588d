#include "../common/testmain.h"
#include "team/membersteps.h"

#include <QTest>

using namespace tarvolen;

namespace {
const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0));

Row orderRow(qint64 id, const QVariant &checklist, const QString &status = "В работе", const QString &deadline = "2026-03-20",
             const QString &type = "задача", const QVariant &deletedAt = {})
{
    return Row{{"id", id},         {"type", type},        {"status", status},     {"deadline", deadline},
               {"title", QString("Заказ " + QString::number(id))}, {"checklist", checklist}, {"deletedAt", deletedAt}};
}
} // namespace

class TestMemberSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data()
    {
        QTest::addColumn<QString>("checklist");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("deletedAt");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("overdue");
        const QString two = R"([{"text":"Монтаж","memberId":12,"done":true},{"text":"Цвет","memberId":12,"datetime":"2026-03-10T10:00:00"}])";
        QTest::newRow("open and done, one overdue") << two << "В работе" << "задача" << "" << "2026-03-20" << 1 << 1 << 1;
        for (const char *st : {"Завершено", "выполнено", "Готово", "Отменено"})
            QTest::newRow(st) << two << st << "задача" << "" << "2026-03-20" << 0 << 0 << 0;
        QTest::newRow("trashed") << two << "В работе" << "задача" << "2026-03-01" << "2026-03-20" << 0 << 0 << 0;
        QTest::newRow("personal task") << two << "В работе" << "личное" << "" << "2026-03-20" << 0 << 0 << 0;
        QTest::newRow("done as text is open")
            << R"([{"text":"a","memberId":12,"done":"true"}])" << "В работе" << "задача" << "" << "2026-03-20" << 1 << 0 << 0;
        QTest::newRow("member id as text") << R"([{"text":"a","memberId":"12"}])" << "" << "задача" << "" << "" << 1 << 0 << 0;
        QTest::newRow("member 0 and junk ignored")
            << R"([{"text":"a","memberId":0},{"text":"b","memberId":"x"},{"text":"c"}])" << "" << "задача" << "" << "" << 0 << 0 << 0;
        QTest::newRow("at now exactly is not overdue")
            << R"([{"text":"a","memberId":12,"datetime":"2026-03-14T12:00:00"}])" << "" << "задача" << "" << "" << 1 << 0 << 0;
        QTest::newRow("a second earlier is")
            << R"([{"text":"a","memberId":12,"datetime":"2026-03-14T11:59:59"}])" << "" << "задача" << "" << "" << 1 << 0 << 1;
        QTest::newRow("no date anywhere") << R"([{"text":"a","memberId":12}])" << "" << "задача" << "" << "2026-03-20" << 1 << 0 << 0;
        QTest::newRow("suffix date with a deadline")
            << R"([{"text":"Монтаж — до 05.03","memberId":12}])" << "" << "задача" << "" << "2026-03-20" << 1 << 0 << 1;
        QTest::newRow("suffix date without a deadline")
            << R"([{"text":"Монтаж — до 05.03","memberId":12}])" << "" << "задача" << "" << "" << 1 << 0 << 0;
        QTest::newRow("offset days before the deadline")
            << R"([{"text":"a","memberId":12,"offsetDays":"10"}])" << "" << "задача" << "" << "2026-03-20T18:00:00" << 1 << 0 << 1;
        QTest::newRow("object checklist skipped") << R"({"text":"a","memberId":12})" << "" << "задача" << "" << "" << 0 << 0 << 0;
        QTest::newRow("broken json skipped") << R"([{"text":)" << "" << "задача" << "" << "" << 0 << 0 << 0;
        QTest::newRow("blank") << "   " << "" << "задача" << "" << "" << 0 << 0 << 0;
        QTest::newRow("non-map steps ignored") << R"([1,"x",null,{"text":"a","memberId":12}])" << "" << "задача" << "" << "" << 1 << 0 << 0;
    }
    void counts()
    {
        QFETCH(QString, checklist);
        QFETCH(QString, status);
        QFETCH(QString, type);
        QFETCH(QString, deletedAt);
        QFETCH(QString, deadline);
        QFETCH(int, open);
        QFETCH(int, done);
        QFETCH(int, overdue);
        const auto s = summarizeMemberSteps({orderRow(7, checklist, status, deadline, type, deletedAt.isEmpty() ? QVariant() : QVariant(deletedAt))}, kNow);
        QCOMPARE(s.contains(12), open + done > 0);
        QCOMPARE(s.value(12).open, open);
        QCOMPARE(s.value(12).done, done);
        QCOMPARE(s.value(12).overdue.size(), overdue);
    }

    void overdueStepFields()
    {
        const auto s = summarizeMemberSteps(
            {orderRow(7, R"([{"text":"❗ Монтаж — до 05.03","memberId":12},{"title":"  Цвет ","text":"x","memberId":3,"datetime":"2026-03-01T09:00:00"}])"),
             orderRow(8, R"([{"text":"a","memberId":4,"done":true}])")},
            kNow);
        QCOMPARE(s.ids, (QList<qint64>{12, 3, 4}));
        const OverdueStep o = s.value(12).overdue.first();
        QCOMPARE(o.orderId, 7);
        QCOMPARE(o.orderTitle, QStringLiteral("Заказ 7"));
        QCOMPARE(o.stepTitle, QStringLiteral("Монтаж"));
        QCOMPARE(o.due, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        QCOMPARE(s.value(3).overdue.first().stepTitle, QStringLiteral("Цвет"));
        QCOMPARE(s.value(4).open, 0);
        QVERIFY(s.value(4).overdue.isEmpty());
    }

    void aHugeChecklistIsReadOnce()
    {
        QString big = QStringLiteral("[");
        for (int i = 0; i < 20000; ++i)
            big += QStringLiteral(R"({"text":"шаг %1 с длинным описанием работы","memberId":%2},)").arg(i).arg(i % 40 + 1);
        big += QStringLiteral(R"({"text":"last","memberId":1}])");
        QVERIFY(big.toUtf8().size() > 1000000);
        const auto s = summarizeMemberSteps({orderRow(7, big)}, kNow);
        QCOMPARE(s.value(1).open, 501);
        QCOMPARE(s.ids.size(), 40);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestMemberSteps)
#include "tst_membersteps.moc"
