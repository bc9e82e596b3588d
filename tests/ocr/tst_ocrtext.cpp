#include "../common/testmain.h"
#include "ocr/ocrtext.h"

#include <QTest>

using namespace tarvolen;

class TstOcrText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleans_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // A dropped line restarts the count of empty lines, so two stay.
        QTest::newRow("dashes between") << QStringLiteral("  Счёт   №  12 \n\n---\n\n Итого: 5 000 ")
                                        << QStringLiteral("Счёт № 12\n\n\nИтого: 5 000");
        QTest::newRow("one empty line") << QStringLiteral("  Счёт   №  12 \n\n\n Итого: 5 000 ")
                                        << QStringLiteral("Счёт № 12\n\nИтого: 5 000");
        QTest::newRow("no letter or digit") << QStringLiteral("---\n* * *\n«»\n") << QString();
        QTest::newRow("tabs") << QStringLiteral("Итого:\t\t5\t000") << QStringLiteral("Итого: 5 000");
        QTest::newRow("CR line ends") << QStringLiteral("Счёт\r\n\r\nИтого\r\n") << QStringLiteral("Счёт\n\nИтого");
        QTest::newRow("Latin only kept") << QStringLiteral("Invoice 12\nTotal") << QStringLiteral("Invoice 12\nTotal");
        QTest::newRow("symbols only dropped") << QStringLiteral("Счёт\n@#$%^&*\nИтого") << QStringLiteral("Счёт\nИтого");
        QTest::newRow("other script dropped") << QStringLiteral("Счёт\nΩμέγα\nИтого") << QStringLiteral("Счёт\nИтого");
        QTest::newRow("leading empty lines") << QStringLiteral("\n\n  \nСчёт") << QStringLiteral("Счёт");
        QTest::newRow("trailing empty lines") << QStringLiteral("Счёт\n\n \n\t\n") << QStringLiteral("Счёт");
        QTest::newRow("Ё counts") << QStringLiteral("Ё") << QStringLiteral("Ё");
        QTest::newRow("digit counts") << QStringLiteral("--7--") << QStringLiteral("--7--");
        QTest::newRow("empty") << QString() << QString();
    }
    void cleans()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(cleanOcrText(in), out);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TstOcrText)
#include "tst_ocrtext.moc"
