#include "../common/testmain.h"
#include "integrations/avitobridge.h"
#include "integrations/avitolead.h"
#include "platform/net/http.h"
#include "platform/net/jsonnode.h"

#include <QTest>

using namespace tarvolen;

class TestLeadParsing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inboxShapes_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("empty list") << R"({"leads": []})" << QList<qint64>{};
        QTest::newRow("array body") << R"([{"id": 1}])" << QList<qint64>{};
        QTest::newRow("no leads key") << R"({"items": [{"id": 1}]})" << QList<qint64>{};
        QTest::newRow("leads is object") << R"({"leads": {"id": 1}})" << QList<qint64>{};
        QTest::newRow("scalar body") << "42" << QList<qint64>{};
        QTest::newRow("bridge order kept") << R"({"leads": [{"id": 30}, {"id": 10}, {"id": 20}]})"
                                           << QList<qint64>{30, 10, 20};
        QTest::newRow("non-objects skipped") << R"({"leads": [1, "x", null, [], {"id": 5}]})" << QList<qint64>{5};
        QTest::newRow("other keys ignored") << R"({"total": 3, "leads": [{"id": 2}], "next": null})"
                                            << QList<qint64>{2};
        QTest::newRow("repeated key: last wins") << R"({"leads": [], "leads": [{"id": 4}]})" << QList<qint64>{4};
    }
    void inboxShapes()
    {
        QFETCH(QString, body);
        QFETCH(QList<qint64>, ids);
        QList<qint64> got;
        for (const AvitoLead &l : parseLeads(body))
            got << l.id;
        QCOMPARE(got, ids);
    }

    // The id must be an integer token: QJsonValue would take 9.0 for 9.
    void idTokens_data()
    {
        QTest::addColumn<QString>("idJson");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<qint64>("id");
        QTest::newRow("7") << "7" << true << qint64(7);
        QTest::newRow("string 8") << R"("8")" << false << qint64(0);
        QTest::newRow("9.0") << "9.0" << false << qint64(0);
        QTest::newRow("17.0") << "17.0" << false << qint64(0);
        QTest::newRow("exponent 1e3") << "1e3" << false << qint64(0);
        QTest::newRow("null") << "null" << false << qint64(0);
        QTest::newRow("true") << "true" << false << qint64(0);
        QTest::newRow("negative") << "-12" << true << qint64(-12);
        QTest::newRow("zero") << "0" << true << qint64(0);
        QTest::newRow("64-bit") << "1761234567890123456" << true << qint64(1761234567890123456);
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << false << qint64(0);
    }
    void idTokens()
    {
        QFETCH(QString, idJson);
        QFETCH(bool, kept);
        QFETCH(qint64, id);
        const QList<AvitoLead> leads = parseLeads(QStringLiteral(R"({"leads": [{"id": %1, "text": "x"}]})").arg(idJson));
        QCOMPARE(leads.size(), kept ? 1 : 0);
        if (kept)
            QCOMPARE(leads.first().id, id);
    }

    void mixedIdsYieldOneLead()
    {
        const QList<AvitoLead> leads = parseLeads(R"({"leads": [{"id": 7}, {"id": "8"}, {"id": 9.0}, {"text": "no id"}]})");
        QCOMPARE(leads.size(), 1);
        QCOMPARE(leads.first().id, 7);
    }

    void fieldsAsText()
    {
        const QList<AvitoLead> leads = parseLeads(QStringLiteral(
            R"({"leads": [{"id": 17, "text": "  Нужен сайт  "},)"
            R"( {"id": 18, "brief": 5, "author_name": null, "item_title": true, "text": 2.50, "phone": "+7 900"},)"
            " {\"id\": 19, \"brief\": {\"a\": [1, \"б\"]}, \"author_name\": \"Ann \\\"Q\\\" \\u0410\\ud83d\\ude00\"}]}"));
        QCOMPARE(leads.size(), 3);
        QCOMPARE(leads[0], (AvitoLead{17, {}, {}, {}, QStringLiteral("  Нужен сайт  ")}));
        QCOMPARE(leads[1].brief, QStringLiteral("5"));
        QCOMPARE(leads[1].authorName, QString());
        QCOMPARE(leads[1].itemTitle, QStringLiteral("true"));
        QCOMPARE(leads[1].text, QStringLiteral("2.50"));
        QCOMPARE(leads[2].brief, QStringLiteral(R"({"a":[1,"б"]})"));
        QCOMPARE(leads[2].authorName, QStringLiteral("Ann \"Q\" А") + QString::fromUtf8("\xF0\x9F\x98\x80"));
    }

    void notJsonThrows_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("html") << "<html>502 Bad Gateway</html>";
        QTest::newRow("empty") << "";
        QTest::newRow("truncated") << R"({"leads": [{"id": 1)";
        QTest::newRow("trailing garbage") << R"({"leads": []} x)";
        QTest::newRow("single quotes") << "{'leads': []}";
        QTest::newRow("raw newline in string") << "{\"leads\": [{\"id\": 1, \"text\": \"a\nb\"}]}";
        QTest::newRow("leading zero") << R"({"leads": [{"id": 01}]})";
        QTest::newRow("deep nesting") << QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    }
    void notJsonThrows()
    {
        QFETCH(QString, body);
        QVERIFY_THROWS_EXCEPTION(JsonSyntaxError, parseLeads(body));
    }

    void noticeTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::newRow("three") << 3 << "Марина" << "Новых обращений: 3 — в разбор" << "Новые лиды с Avito";
        QTest::newRow("one named") << 1 << "  Олег  " << "Олег · в разбор" << "Новый лид с Avito";
        QTest::newRow("one blank") << 1 << "   " << "Обращение в разбор ассистенту" << "Новый лид с Avito";
    }
    void noticeTexts()
    {
        QFETCH(int, count);
        QFETCH(QString, name);
        QFETCH(QString, body);
        QFETCH(QString, title);
        const LeadNotice n = leadNoticeText(count, name);
        QCOMPARE(n.body, body);
        QCOMPARE(n.title, title);
    }

    void eventTexts()
    {
        QCOMPARE(leadEventTitle(QStringLiteral("  Марина ")), QStringLiteral("Новый лид с Avito — Марина"));
        QCOMPARE(leadEventTitle(QStringLiteral(" ")), QStringLiteral("Новый лид с Avito — Клиент Avito"));
        QCOMPARE(leadDedupKey(17), QStringLiteral("lead-avito-17"));

        const QString s140(140, QChar(u'ж'));
        QCOMPARE(leadEventBody({}, s140), s140);
        QCOMPARE(leadEventBody({}, s140 + QStringLiteral("з")), s140 + QStringLiteral("…"));
        QCOMPARE(leadEventBody(QStringLiteral(" Логотип "), QStringLiteral(" привет ")), QStringLiteral("Логотип · привет"));
        QCOMPARE(leadEventBody(QStringLiteral("Логотип"), QStringLiteral("  ")), QStringLiteral("Логотип"));
        QCOMPARE(leadEventBody(QString(), QString()), QString());
        // An emoji across the cut is dropped whole rather than halved.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString cut = cutText(QString(139, QChar(u'a')) + emoji + QStringLiteral("b"), 140);
        QCOMPARE(cut, QString(139, QChar(u'a')) + QStringLiteral("…"));
    }

    void bearer()
    {
        QCOMPARE(bearerHeaders(QStringLiteral("abc")).value(0).second, QByteArray("Bearer abc"));
        QCOMPARE(bearerHeaders(QString()).value(0).second, QByteArray("Bearer "));
    }

    void normalizeAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no scheme, slash") << "192.168.0.5:8080/" << "https://192.168.0.5:8080";
        QTest::newRow("http kept") << "http://bridge.local" << "http://bridge.local";
        QTest::newRow("https kept") << "https://bridge.local/" << "https://bridge.local";
        QTest::newRow("many slashes") << "bridge.local///" << "https://bridge.local";
        QTest::newRow("blanks") << "   " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("trimmed") << "  http://a:1/  " << "http://a:1";
        QTest::newRow("scheme is case-sensitive") << "HTTP://a" << "https://HTTP://a";
        QTest::newRow("other scheme not trusted") << "ftp://a" << "https://ftp://a";
        QTest::newRow("path kept") << "http://a/bridge/" << "http://a/bridge";
    }
    void normalizeAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(AvitoBridge::normalizeBridgeUrl(typed), stored);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("text");
        const QByteArray ru = QStringLiteral("Привет").toUtf8();
        QTest::newRow("json without charset is UTF-8") << ru << "application/json" << "Привет";
        QTest::newRow("json, upper case type") << ru << "Application/JSON" << "Привет";
        QTest::newRow("named utf-8") << ru << "application/json; charset=utf-8" << "Привет";
        QTest::newRow("quoted charset") << ru << "application/json; charset=\"UTF-8\"" << "Привет";
        QTest::newRow("windows-1251 named")
            << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << "application/json; charset=windows-1251" << "Привет";
        QTest::newRow("text without charset is Latin-1") << QByteArray("caf\xE9") << "text/plain" << "café";
        QTest::newRow("unknown charset read as UTF-8") << ru << "application/json; charset=x-nonsense" << "Привет";
    }
    void decoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, text);
        QCOMPARE(decodeBody(body, contentType), text);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestLeadParsing)
#include "tst_leadparsing.moc"
