#include "../common/testmain.h"
#include "storefixtures.h"
#include "../common/fakeclock.h"

#include "data/export/csvexport.h"

using namespace tarvolen;
using namespace tarvolen::test;

class TestCsvExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cells_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "cell" << "Свадьба" << "Свадьба";
        QTest::newRow("semicolon") << "cell" << "a;b" << "\"a;b\"";
        QTest::newRow("quotes doubled") << "cell" << "«Ок» \"да\"" << "\"«Ок» \"\"да\"\"\"";
        QTest::newRow("line break kept inside") << "cell" << "a\nb" << "\"a\nb\"";
        QTest::newRow("formula") << "text" << "=HYPERLINK(\"x\")" << "'=HYPERLINK(\"x\")";
        QTest::newRow("plus") << "text" << "+79123456789" << "'+79123456789";
        QTest::newRow("minus") << "text" << "-1+2" << "'-1+2";
        QTest::newRow("at") << "text" << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("ordinary text") << "text" << "Иван" << "Иван";
        QTest::newRow("date") << "date" << "2026-03-05T10:00:00" << "05.03.2026";
        QTest::newRow("date, zoned, read in UTC") << "date" << "2026-03-05T01:00:00+03:00" << "04.03.2026";
        QTest::newRow("malformed date") << "date" << "вчера" << "";
        QTest::newRow("empty date") << "date" << "" << "";
        QTest::newRow("amount with comma") << "amount" << "1 500,5" << "1500.50";
        QTest::newRow("whole amount") << "amount" << "2000" << "2000";
        QTest::newRow("no amount") << "amount" << "" << "";
    }

    void cells()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString got;
        if (kind == QLatin1String("cell"))
            got = csvCell(input);
        else if (kind == QLatin1String("text"))
            got = csvTextCell(input);
        else if (kind == QLatin1String("date"))
            got = csvDate(input);
        else
            got = csvAmount(input);
        QCOMPARE(got, expected);
    }

    void exportWritesBothFiles()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
        auto db = openDb();
        const qint64 order = db->insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                                                  {QStringLiteral("title"), QStringLiteral("=cmd|' /C calc'!A0")},
                                                                  {QStringLiteral("body"), QStringLiteral("x")},
                                                                  {QStringLiteral("clientName"), QStringLiteral("@Иван")},
                                                                  {QStringLiteral("amount"), QStringLiteral("50 000")},
                                                                  {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:00:00.000")}});
        db->insert(QStringLiteral("expenses"), {{QStringLiteral("taskId"), order}, {QStringLiteral("title"), QStringLiteral("Аренда")},
                                                {QStringLiteral("amount"), QStringLiteral("1500.5")}, {QStringLiteral("createdAt"), kCreated}});
        db->insert(QStringLiteral("expenses"), {{QStringLiteral("taskId"), 0}, {QStringLiteral("title"), QStringLiteral("Софт")},
                                                {QStringLiteral("amount"), QStringLiteral("990")}, {QStringLiteral("createdAt"), kCreated}});
        QStringList asked;
        CsvExportService::instance().setSaveTargetPicker([&](const QString &name, const QString &) -> QCoro::Task<QString> {
            asked << name;
            QString target = env.filePath(name);
            co_return target;
        });
        QCOMPARE(await(onCsvExportTap()), QStringLiteral("Готово: заказов 1, расходов 2"));
        QCOMPARE(asked, (QStringList{QStringLiteral("tarvolen-zakazy-20260305.csv"), QStringLiteral("tarvolen-raskhody-20260305.csv")}));
        const QByteArray orders = fileBytes(env.filePath(asked[0]));
        QVERIFY(orders.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(orders.mid(3)),
                 QStringLiteral("Создан;Проект;Клиент;Статус;Сумма;Съёмка;Дедлайн;Локация\r\n01.03.2026;'=cmd|' /C calc'!A0;'@Иван;;50000;;;\r\n"));
        const QString expenses = QString::fromUtf8(fileBytes(env.filePath(asked[1])).mid(3));
        QCOMPARE(expenses, QStringLiteral("Создан;Заказ;Категория;Название;Сумма\r\n01.01.2026;Расход бизнеса;;Софт;990\r\n"
                                          "01.01.2026;'=cmd|' /C calc'!A0;;Аренда;1500.50\r\n"));
        CsvExportService::instance().setSaveTargetPicker(nullptr);
    }

    // A dialog closed without a file writes nothing and claims nothing: the
    // text names the one file saved, or says nothing when both were cancelled.
    void cancelledDialogsClaimNoSuccess_data()
    {
        QTest::addColumn<bool>("ordersChosen");
        QTest::addColumn<bool>("expensesChosen");
        QTest::addColumn<QString>("text");
        QTest::newRow("both cancelled") << false << false << QString();
        QTest::newRow("expenses cancelled") << true << false << QStringLiteral("Сохранены только заказы: 1. Файл расходов не записан");
        QTest::newRow("orders cancelled") << false << true << QStringLiteral("Сохранены только расходы: 2. Файл заказов не записан");
    }
    void cancelledDialogsClaimNoSuccess()
    {
        QFETCH(bool, ordersChosen);
        QFETCH(bool, expensesChosen);
        QFETCH(QString, text);
        TestEnv env;
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
        auto db = openDb();
        const qint64 order = db->insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                                                  {QStringLiteral("title"), QStringLiteral("Свадьба")},
                                                                  {QStringLiteral("body"), QStringLiteral("x")},
                                                                  {QStringLiteral("createdAt"), kCreated}});
        for (const char *title : {"Аренда", "Софт"})
            db->insert(QStringLiteral("expenses"), {{QStringLiteral("taskId"), order}, {QStringLiteral("title"), QString::fromUtf8(title)},
                                                    {QStringLiteral("amount"), QStringLiteral("100")}, {QStringLiteral("createdAt"), kCreated}});
        QStringList asked;
        CsvExportService::instance().setSaveTargetPicker([&](const QString &name, const QString &) -> QCoro::Task<QString> {
            const bool chosen = asked.isEmpty() ? ordersChosen : expensesChosen;
            asked << name;
            QString target = chosen ? env.filePath(name) : QString();
            co_return target;
        });
        QCOMPARE(await(onCsvExportTap()), text);
        QCOMPARE(asked.size(), 2); // a cancel of the first still offers the second
        QCOMPARE(QFileInfo::exists(env.filePath(asked[0])), ordersChosen);
        QCOMPARE(QFileInfo::exists(env.filePath(asked[1])), expensesChosen);
        CsvExportService::instance().setSaveTargetPicker(nullptr);
    }

    // A file chosen in a folder that is not there: the user reads Russian, no
    // internal code and no English reason, and no folder is made for it.
    void aMissingFolderIsToldInRussian()
    {
        TestEnv env;
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 12, 18), QTime(12, 0)));
        auto db = openDb();
        CsvExportService::instance().setSaveTargetPicker([&](const QString &name, const QString &) -> QCoro::Task<QString> {
            QString target = env.filePath(QStringLiteral("Documents/") + name);
            co_return target;
        });
        const QString text = await(onCsvExportTap());
        QVERIFY2(text.startsWith(QStringLiteral("Не получилось выгрузить: файл не записан")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("csv_write")) && !text.contains(QStringLiteral("No such file")), qPrintable(text));
        QVERIFY(!QFileInfo::exists(env.filePath(QStringLiteral("Documents"))));
        CsvExportService::instance().setSaveTargetPicker(nullptr);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
