#include "../common/testmain.h"
#include "bridgefixture.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// A port on which nothing listens: bound once, then released.
quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

QStringList inboxRequests(const LeadBridgeServer &server)
{
    QStringList out;
    for (const QString &line : server.requestLog()) {
        if (line.startsWith(QLatin1String("GET /inbox")))
            out << line.section(QLatin1Char(' '), 1, 1);
    }
    return out;
}

} // namespace

class TestAvitoBridge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkOutcomes_data()
    {
        QTest::addColumn<int>("healthStatus");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("inboxStatus"); // 0: the real inbox
        QTest::addColumn<QString>("expected"); // empty: fine
        QTest::newRow("all fine") << 200 << BridgeFixture::kToken << 0 << "";
        QTest::newRow("wrong token") << 200 << "nope" << 0 << "Мост жив, но токен не подходит";
        QTest::newRow("empty token") << 200 << "" << 0 << "Мост жив, но токен не подходит";
        QTest::newRow("health 500") << 500 << BridgeFixture::kToken << 0 << "Мост ответил 500";
        QTest::newRow("inbox 500") << 200 << BridgeFixture::kToken << 500 << "Инбокс ответил 500";
    }
    void checkOutcomes()
    {
        QFETCH(int, healthStatus);
        QFETCH(QString, token);
        QFETCH(int, inboxStatus);
        QFETCH(QString, expected);
        BridgeFixture f;
        f.server.setHealthStatus(healthStatus);
        if (inboxStatus)
            f.server.setInboxReply(inboxStatus, "{}", "application/json");
        f.configure(false, token);
        const std::optional<QString> r = await(f.bridge().checkBridge());
        QCOMPARE(r.value_or(QString()), expected);
        QCOMPARE(r.has_value(), !expected.isEmpty());
        // The health check goes without the token, the probe with it.
        const QStringList log = f.server.requestLog();
        QCOMPARE(log.value(0), QStringLiteral("GET /health"));
        if (healthStatus == 200)
            QCOMPARE(log.value(1), QString(QStringLiteral("GET /inbox?limit=1 auth=Bearer ") + token).trimmed());
    }

    void checkWithoutAddress()
    {
        BridgeFixture f;
        const auto r = await(f.bridge().checkBridge());
        QCOMPARE(r.value_or(QString()), QStringLiteral("Не указан адрес моста"));
        QVERIFY(f.server.requestLog().isEmpty());
    }

    void checkRefused()
    {
        BridgeFixture f;
        QVERIFY(await(f.bridge().saveBridgeSettings(BridgeFixture::kToken,
                                                    QStringLiteral("http://127.0.0.1:%1").arg(closedPort()))));
        const QString r = await(f.bridge().checkBridge()).value_or(QString());
        QVERIFY2(r.startsWith(QStringLiteral("Нет связи: ")) && r.size() > 11, qPrintable(r));
    }

    void checkTimesOut()
    {
        BridgeFixture f;
        // Accepts the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, &silent, [&] { held << silent.nextPendingConnection(); });
        f.bridge().setTimeoutsForTest(300, 300);
        QVERIFY(await(f.bridge().saveBridgeSettings(BridgeFixture::kToken,
                                                    QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), true)));
        QElapsedTimer t;
        t.start();
        const QString r = await(f.bridge().checkBridge()).value_or(QString());
        QVERIFY2(r.startsWith(QStringLiteral("Нет связи: мост не ответил")), qPrintable(r));
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 0);
        QVERIFY_THROWS_EXCEPTION(BridgeError, await(f.bridge().fetchInbox()));
    }

    // A request whose manager goes away mid-wait ends at once instead of hanging.
    void aRequestEndsWhenItsManagerGoes()
    {
        BridgeFixture f;
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, &silent, [&] { held << silent.nextPendingConnection(); });
        QVERIFY(await(f.bridge().saveBridgeSettings(BridgeFixture::kToken,
                                                    QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), true)));
        bool ended = false;
        QString text;
        auto check = [&]() -> QCoro::Task<void> {
            const std::optional<QString> answer = co_await f.bridge().checkBridge();
            text = answer.value_or(QString());
            ended = true;
        };
        auto t = check();
        QTRY_COMPARE(held.size(), 1);
        f.bridge().resetForTest(); // the manager goes, and its reply with it
        QTRY_VERIFY_WITH_TIMEOUT(ended, 1000); // long before the 8 s limit
        QCOMPARE(text, QStringLiteral("Нет связи: запрос прерван"));
    }

    void intakeOffMakesNoRequest()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(1)});
        f.configure(false);
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 0);
        QVERIFY(await(f.bridge().fetchInbox()).isEmpty());
        QCOMPARE(f.server.inboxRequests(), 0);
        QVERIFY(f.notifier->shown.isEmpty());
    }

    void threeLeadsOneStored()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(11, QStringLiteral("Марина")), BridgeFixture::lead(12, QStringLiteral("Олег")),
                           BridgeFixture::lead(13, QStringLiteral("Анна"))});
        f.configure();
        QVERIFY(await(AvitoBridge::addLeadEvent(QStringLiteral("Олег"), QStringLiteral("Дизайн"), 12, QStringLiteral("x"))));

        QCOMPARE(await(f.bridge().pollAvitoInbox()), 2);
        QCOMPARE(f.notifier->shown.size(), 1);
        const DesktopNotification &n = f.notifier->shown.first();
        QCOMPARE(n.key.id, AvitoBridge::kPopupId);
        QCOMPARE(n.channel, QStringLiteral("important_channel"));
        QCOMPARE(n.title, QStringLiteral("Новые лиды с Avito"));
        QCOMPARE(n.body, QStringLiteral("Новых обращений: 2 — в разбор"));

        const Rows rows = f.events();
        QCOMPARE(rows.size(), 3);
        QStringList keys;
        for (const Row &r : rows) {
            keys << r.value(QStringLiteral("dedupKey")).toString();
            QCOMPARE(r.value(QStringLiteral("type")).toString(), QStringLiteral("lead"));
            QCOMPARE(r.value(QStringLiteral("refType")).toString(), QStringLiteral("lead"));
        }
        keys.sort();
        QCOMPARE(keys, (QStringList{"lead-avito-11", "lead-avito-12", "lead-avito-13"}));
        const Row anna = rows.last();
        QCOMPARE(anna.value(QStringLiteral("title")).toString(), QStringLiteral("Новый лид с Avito — Анна"));
        QCOMPARE(anna.value(QStringLiteral("body")).toString(), QStringLiteral("Дизайн · Нужен логотип"));
        QCOMPARE(anna.value(QStringLiteral("refId")).toLongLong(), 13);

        // Read again: nothing new, no second popup.
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 0);
        QCOMPARE(f.notifier->shown.size(), 1);
        QCOMPARE(f.events().size(), 3);
        // The poll never acknowledges.
        QCOMPARE(f.server.leads().size(), 3);
    }

    void singleLeadWithoutAuthor()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(5, QStringLiteral("  "))});
        f.configure();
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 1);
        QCOMPARE(f.notifier->shown.value(0).title, QStringLiteral("Новый лид с Avito"));
        QCOMPARE(f.notifier->shown.value(0).body, QStringLiteral("Обращение в разбор ассистенту"));
        QCOMPARE(f.events().value(0).value(QStringLiteral("title")).toString(),
                 QStringLiteral("Новый лид с Avito — Клиент Avito"));
    }

    // More than one page waits in the inbox: the poll pages past it and later
    // polls start after the highest id stored.
    void pagingPastFifty()
    {
        BridgeFixture f;
        QList<QJsonObject> leads;
        for (int i = 1; i <= 120; ++i)
            leads << BridgeFixture::lead(1000 + i);
        f.server.setLeads(leads);
        f.configure();

        QCOMPARE(await(f.bridge().pollAvitoInbox()), 120);
        QCOMPARE(inboxRequests(f.server),
                 (QStringList{"/inbox?after=0&limit=50", "/inbox?after=1050&limit=50", "/inbox?after=1100&limit=50"}));
        QCOMPARE(f.notifier->shown.size(), 1);
        QCOMPARE(f.notifier->shown.first().body, QStringLiteral("Новых обращений: 120 — в разбор"));
        QCOMPARE(Prefs::instance().integer(AvitoBridge::kCursorKey), 1120);

        f.server.addLead(BridgeFixture::lead(1121, QStringLiteral("Новый")));
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 1);
        QCOMPARE(inboxRequests(f.server).last(), QStringLiteral("/inbox?after=1120&limit=50"));
        QCOMPARE(f.notifier->shown.last().body, QStringLiteral("Новый · в разбор"));
        QCOMPARE(f.events().size(), 121);

        // The panel still shows the whole waiting inbox from its start.
        const QList<AvitoLead> all = await(f.bridge().fetchInbox());
        QCOMPARE(all.size(), 121);
        QCOMPARE(all.first().id, 1001);
        QCOMPARE(all.last().id, 1121);
    }

    void pagesPerPollAreBounded()
    {
        BridgeFixture f;
        // A bridge that ignores `after` repeats its first page.
        QByteArray page = "{\"leads\": [";
        for (int i = 1; i <= AvitoBridge::kPageSize; ++i)
            page += (i > 1 ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(i) + "}";
        page += "]}";
        f.server.setInboxReply(200, page, "application/json");
        f.configure();
        QCOMPARE(await(f.bridge().pollAvitoInbox()), AvitoBridge::kPageSize);
        QCOMPARE(f.server.inboxRequests(), 2);
        QCOMPARE(await(f.bridge().fetchInbox()).size(), AvitoBridge::kPageSize);
    }

    // Start-up and resume polls overlapping: each lead becomes one event and
    // the second poll waits for the first.
    void overlappingPollsRunOneAtATime()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(1), BridgeFixture::lead(2), BridgeFixture::lead(3)});
        f.configure();
        int first = -1;
        int second = -1;
        int done = 0;
        QEventLoop loop;
        auto run = [&](int *out) -> QCoro::Task<void> {
            *out = co_await f.bridge().pollAvitoInbox();
            if (++done == 2)
                loop.quit();
        };
        auto a = run(&first);
        QVERIFY(f.bridge().polling());
        auto b = run(&second);
        loop.exec();
        QCOMPARE(first, 3);
        QCOMPARE(second, 0);
        QCOMPARE(f.events().size(), 3);
        QCOMPARE(f.notifier->shown.size(), 1);
        QCOMPARE(inboxRequests(f.server), (QStringList{"/inbox?after=0&limit=50", "/inbox?after=3&limit=50"}));
    }

    void badReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("message"); // the start of what the panel shows
        QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << QByteArray("text/html")
                                  << "ответ моста не JSON";
        QTest::newRow("huge body") << 200 << QByteArray(3 * 1024 * 1024, 'x') << QByteArray("application/json")
                                   << "ответ моста больше 2048 КБ";
        QTest::newRow("bad status") << 502 << QByteArray("{}") << QByteArray("application/json")
                                    << "Exception: inbox 502";
    }
    void badReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, message);
        BridgeFixture f;
        f.server.setInboxReply(status, body, contentType);
        f.configure();
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 0);
        QVERIFY(f.events().isEmpty());
        QVERIFY(f.notifier->shown.isEmpty());
        QCOMPARE(Prefs::instance().integer(AvitoBridge::kCursorKey, -1), -1);
        try {
            await(f.bridge().fetchInbox());
            QFAIL("no error");
        } catch (const BridgeError &e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    }

    void oddIdsStoredOnce()
    {
        BridgeFixture f;
        f.server.setInboxReply(200, R"({"leads": [{"id": 7, "author_name": "Ок"}, {"id": "8"}, {"id": 9.0}, {"id": null}, 5]})",
                               "application/json");
        f.configure();
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 1);
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 0);
        const Rows rows = f.events();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("dedupKey")).toString(), QStringLiteral("lead-avito-7"));
    }

    // Without a named charset a JSON reply is UTF-8, not Latin-1.
    void russianWithoutCharset()
    {
        BridgeFixture f;
        f.server.setInboxReply(200, QStringLiteral(R"({"leads": [{"id": 1, "author_name": "Жанна", "text": "Съёмка"}]})").toUtf8(),
                               "application/json");
        f.configure();
        const QList<AvitoLead> leads = await(f.bridge().fetchInbox());
        QCOMPARE(leads.value(0).authorName, QStringLiteral("Жанна"));
        QCOMPARE(leads.value(0).text, QStringLiteral("Съёмка"));
    }

    void redirectToAnotherHostRefused()
    {
        BridgeFixture f;
        LeadBridgeServer other{BridgeFixture::kToken};
        QVERIFY(other.listen() != 0);
        other.setLeads({BridgeFixture::lead(1)});
        // Same port number space, another host name: the token must not follow.
        f.server.setRedirectBase(QStringLiteral("http://localhost:%1").arg(other.port()));
        f.configure();
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 0);
        QVERIFY(other.requestLog().isEmpty());
        try {
            await(f.bridge().fetchInbox());
            QFAIL("no error");
        } catch (const BridgeError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("мост переадресует на другой адрес")), qPrintable(e.message()));
        }
        QVERIFY(await(f.bridge().checkBridge()).value_or(QString()).startsWith(QStringLiteral("Нет связи: мост переадресует")));
        QVERIFY(other.requestLog().isEmpty());
    }

    void redirectOnSameHostFollowed()
    {
        BridgeFixture f;
        f.server.setRedirectBase(QStringLiteral("http://127.0.0.1:%1").arg(f.server.port()) + QStringLiteral("/v2"));
        // /v2/inbox is not served: a followed redirect shows as that 404.
        f.configure();
        try {
            await(f.bridge().fetchInbox());
            QFAIL("no error");
        } catch (const BridgeError &e) {
            QCOMPARE(e.message(), QStringLiteral("Exception: inbox 404"));
        }
        // The network stack may resend a request once when the server closes a kept-alive connection.
        QVERIFY(f.server.inboxRequests() >= 1);
    }

    void acknowledge()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(41), BridgeFixture::lead(42)});
        f.configure(false); // the switch is not consulted
        QVERIFY(await(f.bridge().ackLead(41)));
        QCOMPARE(f.server.leads().size(), 1);
        QCOMPARE(f.server.requestLog().last(), QStringLiteral("POST /inbox/ack auth=Bearer ") + BridgeFixture::kToken);
        // Unknown id: the bridge says ok false.
        QVERIFY(!await(f.bridge().ackLead(41)));
        // Wrong token.
        QVERIFY(await(f.bridge().saveBridgeSettings(QStringLiteral("bad"), f.server.baseUrl())));
        QVERIFY(!await(f.bridge().ackLead(42)));
        // No token: no request.
        const auto before = f.server.requestLog().size();
        QVERIFY(await(f.bridge().saveBridgeSettings(QString(), f.server.baseUrl())));
        QVERIFY(!await(f.bridge().ackLead(42)));
        QCOMPARE(f.server.requestLog().size(), before);
    }

    // An older build kept the token in the clear: it moves to the secret store once.
    void tokenMovedOutOfPreferences()
    {
        BridgeFixture f;
        Prefs::instance().setValue(AvitoBridge::kUrlKey, f.server.baseUrl());
        Prefs::instance().setValue(AvitoBridge::kEnabledKey, true);
        Prefs::instance().setValue(AvitoBridge::kLegacyTokenKey, QString(QStringLiteral("  ") + BridgeFixture::kToken));

        const BridgeSettings s = await(f.bridge().readBridgeSettings());
        QCOMPARE(s.token, BridgeFixture::kToken);
        QVERIFY(!Prefs::instance().contains(AvitoBridge::kLegacyTokenKey));
        QVERIFY(Prefs::instance().boolean(AvitoBridge::kTokenSetKey));
        QCOMPARE(f.env.secureStore().values().value(AvitoBridge::kSecretKey), BridgeFixture::kToken);
        Prefs::instance().sync();
        QFile ini(Prefs::instance().fileName());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains(BridgeFixture::kToken.toUtf8()));

        // And the bridge is reached with it.
        f.server.setLeads({BridgeFixture::lead(1)});
        QCOMPARE(await(f.bridge().pollAvitoInbox()), 1);
    }

    void tokenStaysWhileStoreLocked()
    {
        BridgeFixture f;
        Prefs::instance().setValue(AvitoBridge::kLegacyTokenKey, BridgeFixture::kToken);
        f.env.secureStore().setUnavailable(true);
        QCOMPARE(await(f.bridge().readBridgeSettings()).token, BridgeFixture::kToken);
        QVERIFY(Prefs::instance().contains(AvitoBridge::kLegacyTokenKey));
        f.env.secureStore().setUnavailable(false);
        QCOMPARE(await(f.bridge().readBridgeSettings()).token, BridgeFixture::kToken);
        QVERIFY(!Prefs::instance().contains(AvitoBridge::kLegacyTokenKey));
    }

    void savedTokenNeverInPreferences()
    {
        BridgeFixture f;
        QVERIFY(await(f.bridge().saveBridgeSettings(QStringLiteral("  tok  "), QStringLiteral("192.168.0.5:8080/"), true)));
        QCOMPARE(Prefs::instance().string(AvitoBridge::kUrlKey), QStringLiteral("https://192.168.0.5:8080"));
        QVERIFY(!Prefs::instance().contains(AvitoBridge::kLegacyTokenKey));
        QCOMPARE(f.env.secureStore().values().value(AvitoBridge::kSecretKey), QStringLiteral("tok"));
        const BridgeSettings s = await(f.bridge().readBridgeSettings());
        QCOMPARE(s.token, QStringLiteral("tok"));
        QVERIFY(s.enabled);

        // A refused write keeps the old token and says so.
        f.env.secureStore().setWritesFail(true);
        QVERIFY(!await(f.bridge().saveBridgeSettings(QStringLiteral("new"), QStringLiteral("192.168.0.5:8080"))));
        QCOMPARE(await(f.bridge().readBridgeSettings()).token, QStringLiteral("tok"));
        QVERIFY(!Prefs::instance().contains(AvitoBridge::kLegacyTokenKey));
        f.env.secureStore().setWritesFail(false);

        // Clearing the token clears the secret too.
        QVERIFY(await(f.bridge().saveBridgeSettings(QString(), QStringLiteral("192.168.0.5:8080"))));
        QVERIFY(!f.env.secureStore().values().contains(AvitoBridge::kSecretKey));
        QCOMPARE(await(f.bridge().readBridgeSettings()).token, QString());
        // `enabled` left out of the save stays as it was.
        QVERIFY(await(f.bridge().readBridgeSettings()).enabled);
    }

    void newAddressForgetsPlace()
    {
        BridgeFixture f;
        f.configure();
        Prefs::instance().setValue(AvitoBridge::kCursorKey, 500);
        f.configure(); // same address
        QCOMPARE(Prefs::instance().integer(AvitoBridge::kCursorKey), 500);
        QVERIFY(await(f.bridge().saveBridgeSettings(BridgeFixture::kToken, QStringLiteral("http://127.0.0.2:1"))));
        QVERIFY(!Prefs::instance().contains(AvitoBridge::kCursorKey));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAvitoBridge)
#include "tst_avitobridge.moc"
