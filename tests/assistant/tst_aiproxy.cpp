// The language-model client against the stand-in on 127.0.0.1: what goes
// out byte for byte, and what each kind of reply turns into.
#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "diagnostics/telemetry.h"
#include "platform/net/jsonnode.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::aiproxy;
using tarvolen::test::await;

Q_DECLARE_METATYPE(QList<tarvolen::aiproxy::ScriptedReply>)

namespace {

struct Outcome
{
    QString answer;
    QString error;
    bool network = false;
    bool otherError = false;
};

Outcome ask(QList<AiChatMessage> messages, int maxTokens = 400, bool json = false)
{
    Outcome o;
    try {
        o.answer = await(AiProxyClient::instance().chatComplete(std::move(messages), maxTokens, 0.2, json));
    } catch (const AiProxyException &e) {
        o.error = e.message();
        o.network = e.network();
    } catch (const std::exception &e) {
        o.otherError = true;
        o.error = QString::fromUtf8(e.what());
    }
    return o;
}

QList<std::pair<QString, QJsonObject>> queuedEvents()
{
    QList<std::pair<QString, QJsonObject>> out;
    auto db = await(DatabaseService::instance().getDatabase());
    Rows rows;
    try {
        rows = db->query(QStringLiteral("telemetry_queue"), {}, {}, {}, QStringLiteral("id ASC"));
    } catch (const DbError &) {
        // no event was ever queued, so the table was never made
    }
    for (const Row &r : rows)
        out.append({r.value(QStringLiteral("event")).toString(),
                    QJsonDocument::fromJson(r.value(QStringLiteral("props")).toString().toUtf8()).object()});
    return out;
}

} // namespace

class TestAiProxy : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AiProxyServer> m_server;

    void useServer()
    {
        AiProxyClient::instance().setBaseUrl(m_server->baseUrl().toString() + QStringLiteral("//"));
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<test::TestEnv>();
        TelemetryService::instance().resetForTest();
        AiProxyClient &c = AiProxyClient::instance();
        c.resetForTest();
        AiProxyTimings t;
        t.attemptTimeoutsMs = {400, 400, 400};
        t.retryStepMs = 5;
        t.slowMs = 250;
        t.warmUpTimeoutMs = 400;
        c.setTimings(t);
        c.setTokenSource([] { return QString(); });
        c.setFeatureSwitch([] { return true; });
        m_server = std::make_unique<AiProxyServer>();
        QVERIFY(m_server->listen());
        useServer();
    }
    void cleanup()
    {
        m_server.reset();
        AiProxyClient::instance().resetForTest();
        m_env.reset();
    }

    void replies_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("network");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("reason"); // the reason of ai_fail, or the attempts of ai_slow

        const QString generic = QStringLiteral("Сервер ИИ ответил ошибкой %1. Подробности записал в журнал (О приложении → Диагностика).");
        QTest::newRow("answer") << QList{ScriptedReply::answer(QStringLiteral("Готово"))} << "Готово" << "" << false << 1 << "" << "";
        QTest::newRow("null content") << QList{ScriptedReply::withStatus(200, R"({"choices":[{"message":{"content":null}}]})")}
                                      << "" << "" << false << 1 << "" << "";
        QTest::newRow("429") << QList{ScriptedReply::withStatus(429)} << ""
                             << "Дневной лимит ИИ исчерпан — он обновится завтра. Остальное приложение работает как обычно."
                             << false << 1 << "ai_fail" << "http_429";
        QTest::newRow("402") << QList{ScriptedReply::withStatus(402)} << ""
                             << "Закончился баланс ИИ. Нужно пополнить счёт — приложение при этом работает, не понимает только свободные фразы."
                             << false << 1 << "ai_fail" << "http_402";
        QTest::newRow("401") << QList{ScriptedReply::withStatus(401)} << ""
                             << "ИИ-сервис не распознал аккаунт. Перезайдите в приложение; если повторится — сообщите в поддержку."
                             << false << 1 << "ai_fail" << "http_401";
        QTest::newRow("400 model renamed")
            << QList{ScriptedReply::withStatus(400, R"({"error":"use one of supported API model names"})")} << ""
            << "Сервис ИИ сменил название модели, поэтому разбор текста сейчас не работает. Это лечится на сервере, без обновления приложения. Напишите в «Чат с разработчиком», если не поправится за час."
            << false << 1 << "ai_fail" << "http_400";
        QTest::newRow("400 other") << QList{ScriptedReply::withStatus(400, R"({"error":"bad"})")} << "" << generic.arg(400)
                                   << false << 1 << "ai_fail" << "http_400";
        QTest::newRow("500") << QList{ScriptedReply::withStatus(500)} << "" << generic.arg(500) << false << 1 << "ai_fail" << "http_500";
        QTest::newRow("503 x3") << QList{ScriptedReply::withStatus(503), ScriptedReply::withStatus(503), ScriptedReply::withStatus(503)}
                                << "" << generic.arg(503) << false << 3 << "ai_fail" << "http_503";
        QTest::newRow("502 then answer") << QList{ScriptedReply::withStatus(502), ScriptedReply::answer(QStringLiteral("ок"))}
                                         << "ок" << "" << false << 2 << "" << "";
        QTest::newRow("504 then slow 200") << QList{ScriptedReply::withStatus(504), ScriptedReply::answer(QStringLiteral("медленно"), 300)}
                                           << "медленно" << "" << false << 2 << "ai_slow" << "2";
        QTest::newRow("time-outs") << QList{ScriptedReply::answer(QStringLiteral("поздно"), 1500), ScriptedReply::answer(QStringLiteral("поздно"), 1500),
                                            ScriptedReply::answer(QStringLiteral("поздно"), 1500)}
                                   << "" << "нет связи" << true << 3 << "ai_fail" << "timeout";
        QTest::newRow("dropped") << QList{ScriptedReply::dropped(), ScriptedReply::dropped(), ScriptedReply::dropped()}
                                 << "" << "нет связи" << true << 3 << "ai_fail" << "reset";
        QTest::newRow("dropped then answer") << QList{ScriptedReply::dropped(), ScriptedReply::answer(QStringLiteral("снова"))}
                                             << "снова" << "" << false << 2 << "" << "";
        QTest::newRow("empty choices") << QList{ScriptedReply::withStatus(200, R"({"choices":[]})")} << "" << "Пустой ответ ИИ"
                                       << false << 1 << "" << "";
        QTest::newRow("no choices") << QList{ScriptedReply::withStatus(200, R"({"id":1})")} << "" << "Пустой ответ ИИ"
                                    << false << 1 << "" << "";
    }
    void replies()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(bool, network);
        QFETCH(int, attempts);
        QFETCH(QString, event);
        QFETCH(QString, reason);
        for (const ScriptedReply &r : replies)
            m_server->enqueue(r);
        const Outcome o = ask({{QStringLiteral("user"), QStringLiteral("вопрос")}});
        QVERIFY2(!o.otherError, qPrintable(o.error));
        QCOMPARE(o.error, error);
        QCOMPARE(o.answer, answer);
        QCOMPARE(o.network, network);
        QCOMPARE(m_server->requests().size(), attempts);
        const auto events = queuedEvents();
        if (event.isEmpty()) {
            QVERIFY(events.isEmpty());
            return;
        }
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().first, event);
        const QJsonObject props = events.first().second;
        if (event == QLatin1String("ai_fail")) {
            QCOMPARE(props.value(QStringLiteral("reason")).toString(), reason);
            QCOMPARE(props.value(QStringLiteral("host")).toString(), QStringLiteral("127.0.0.1"));
            if (network)
                QCOMPARE(props.value(QStringLiteral("attempts")).toInt(), 3);
        } else {
            QCOMPARE(QString::number(props.value(QStringLiteral("attempts")).toInt()), reason);
            QVERIFY(props.value(QStringLiteral("ms")).toInt() > 250);
            QCOMPARE(props.value(QStringLiteral("in_msgs")).toInt(), 1);
        }
    }

    void refusedPort()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        AiProxyClient::instance().setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const Outcome o = ask({{QStringLiteral("user"), QStringLiteral("вопрос")}});
        QCOMPARE(o.error, QStringLiteral("нет связи"));
        QVERIFY(o.network);
        const auto events = queuedEvents();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().second.value(QStringLiteral("reason")).toString(), QStringLiteral("refused"));
    }

    void switchedOffSendsNothing()
    {
        AiProxyClient::instance().setFeatureSwitch([] { return false; });
        const Outcome o = ask({{QStringLiteral("user"), QStringLiteral("вопрос")}});
        QVERIFY(o.error.startsWith(QStringLiteral("Разбор текста сейчас выключен")));
        QVERIFY(!o.network);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(queuedEvents().isEmpty());
    }

    void notUtf8IsNotAProxyError()
    {
        m_server->enqueue(ScriptedReply::withStatus(200, QByteArray("{\"choices\":[{\"message\":{\"content\":\"\xff\xfe\"}}]}")));
        const Outcome o = ask({{QStringLiteral("user"), QStringLiteral("вопрос")}});
        QVERIFY(o.otherError);
    }

    void bodyOverCapIsNotAProxyError()
    {
        AiProxyTimings t = AiProxyClient::instance().timings();
        t.maxBodyBytes = 1024;
        AiProxyClient::instance().setTimings(t);
        m_server->enqueue(ScriptedReply::answer(QString(4000, QLatin1Char('x'))));
        const Outcome o = ask({{QStringLiteral("user"), QStringLiteral("вопрос")}});
        QVERIFY(o.otherError);
        QCOMPARE(m_server->requests().size(), 1);
    }

    void requestBytes_data()
    {
        QTest::addColumn<bool>("json");
        QTest::addColumn<int>("maxTokens");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArrayList>("headerNames");
        // Escaped by hand: the system text carries quotes, the user text a line break.
        const QByteArray plain = "{\"model\":\"deepseek-v4-flash\",\"messages\":[{\"role\":\"system\",\"content\":"
                                 "\"правила \\\"в кавычках\\\"\"},{\"role\":\"user\",\"content\":\"строка\\nдругая\"}],"
                                 "\"temperature\":0.2,\"max_tokens\":1000,\"stream\":false}";
        QByteArray json = plain;
        json.chop(1);
        json += R"(,"response_format":{"type":"json_object"}})";
        QByteArray big = json;
        big.replace("\"max_tokens\":1000", "\"max_tokens\":4000");
        QTest::newRow("400 tokens, no session") << false << 400 << "" << plain
                                                << QByteArrayList{"content-type", "x-tarvolen-account"};
        QTest::newRow("json, 4000, session") << true << 4000 << "tok-1" << big
                                             << QByteArrayList{"content-type", "x-tarvolen-account", "authorization"};
        QTest::newRow("json, 999") << true << 999 << "" << json << QByteArrayList{"content-type", "x-tarvolen-account"};
    }
    void requestBytes()
    {
        QFETCH(bool, json);
        QFETCH(int, maxTokens);
        QFETCH(QString, token);
        QFETCH(QByteArray, body);
        QFETCH(QByteArrayList, headerNames);
        AiProxyClient::instance().setTokenSource([token] { return token; });
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("ок")));
        const Outcome o = ask({{QStringLiteral("system"), QStringLiteral("правила \"в кавычках\"")},
                               {QString(), QStringLiteral("строка\nдругая")}},
                              maxTokens, json);
        QCOMPARE(o.answer, QStringLiteral("ок"));
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest r = m_server->requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/functions/v1/ai-proxy"));
        QCOMPARE(r.body, body);
        // Ours in our order; Qt adds only its transport headers around them.
        static const QByteArrayList transport{"host", "content-length", "connection", "accept-encoding",
                                              "accept-language", "user-agent"};
        QByteArrayList names;
        for (const auto &h : r.headers) {
            const QByteArray name = h.first.toLower();
            if (!transport.contains(name))
                names << name;
        }
        QCOMPARE(names, headerNames);
        for (const auto &h : r.headers) {
            if (h.first.toLower() == "authorization")
                QCOMPARE(h.second, "Bearer " + token.toUtf8());
            if (h.first.toLower() == "content-type")
                QCOMPARE(h.second, QByteArray("application/json"));
        }
    }

    void accountId_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("sent");
        const QString fallback = QStringLiteral("TRV-OWN-LOCAL-0000");
        QTest::newRow("valid") << QVariant(QStringLiteral("TRV-AB12-XY")) << "TRV-AB12-XY";
        QTest::newRow("three after prefix") << QVariant(QStringLiteral("TRV-A1-")) << "TRV-A1-";
        QTest::newRow("trimmed") << QVariant(QStringLiteral("  TRV-ABC  ")) << "TRV-ABC";
        QTest::newRow("lower case") << QVariant(QStringLiteral("TRV-abc")) << fallback;
        QTest::newRow("too short") << QVariant(QStringLiteral("TRV-AB")) << fallback;
        QTest::newRow("41 after prefix") << QVariant(QStringLiteral("TRV-") + QString(41, QLatin1Char('A'))) << fallback;
        QTest::newRow("empty") << QVariant(QString()) << fallback;
        QTest::newRow("absent") << QVariant() << fallback;
    }
    void accountId()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, sent);
        if (stored.isValid())
            Prefs::instance().setValue(QStringLiteral("acc_id"), stored);
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("ок")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("ок")));
        ask({{QStringLiteral("user"), QStringLiteral("вопрос")}});
        // Cached for the process: a later change is not read.
        Prefs::instance().setValue(QStringLiteral("acc_id"), QStringLiteral("TRV-CHANGED"));
        ask({{QStringLiteral("user"), QStringLiteral("вопрос")}});
        QCOMPARE(m_server->requests().size(), 2);
        for (const RecordedRequest &r : m_server->requests())
            for (const auto &h : r.headers)
                if (h.first.toLower() == "x-tarvolen-account")
                    QCOMPARE(QString::fromUtf8(h.second), sent);
    }

    void warmUpOnFakeClock()
    {
        FakeClock &clock = test::useClock();
        AiProxyClient &c = AiProxyClient::instance();
        await(c.warmUpAiProxy());
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest first = m_server->requests().first();
        QCOMPARE(first.body, QByteArray(R"({"messages":[]})"));
        bool typed = false;
        for (const auto &h : first.headers) {
            typed = typed || (h.first.toLower() == "content-type" && h.second == "application/json");
            QVERIFY(h.first.toLower() != "x-tarvolen-account");
            QVERIFY(h.first.toLower() != "authorization");
        }
        QVERIFY(typed);
        clock.advanceMs(9 * 60 * 1000);
        await(c.warmUpAiProxy());
        QCOMPARE(m_server->requests().size(), 1);
        clock.advanceMs(60 * 1000);
        await(c.warmUpAiProxy());
        QCOMPARE(m_server->requests().size(), 2);
        // A warm-up that got no answer still counts.
        m_server->enqueue(ScriptedReply::dropped());
        clock.advanceMs(10 * 60 * 1000);
        await(c.warmUpAiProxy());
        clock.advanceMs(60 * 1000);
        await(c.warmUpAiProxy());
        QCOMPARE(m_server->requests().size(), 3);
        Clock::setInstance(nullptr);
    }

    void proxyUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "https://b.example" << "https://b.example/functions/v1/ai-proxy";
        QTest::newRow("slashes") << "https://b.example///" << "https://b.example/functions/v1/ai-proxy";
        QTest::newRow("inner slash kept") << "https://b.example/x/" << "https://b.example/x/functions/v1/ai-proxy";
    }
    void proxyUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, url);
        AiProxyClient::instance().setBaseUrl(base);
        QCOMPARE(AiProxyClient::instance().aiProxyUrl().toString(), url);
    }

    void classifyCodes_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        const int net = int(HttpReply::Failure::Network);
        QTest::newRow("our timer") << int(HttpReply::Failure::Timeout) << 5 << "timeout";
        QTest::newRow("host not found") << net << int(QNetworkReply::HostNotFoundError) << "dns";
        QTest::newRow("timeout code") << net << int(QNetworkReply::TimeoutError) << "timeout";
        QTest::newRow("refused") << net << int(QNetworkReply::ConnectionRefusedError) << "refused";
        QTest::newRow("session failed") << net << int(QNetworkReply::NetworkSessionFailedError) << "unreachable";
        QTest::newRow("temporary failure") << net << int(QNetworkReply::TemporaryNetworkFailureError) << "unreachable";
        QTest::newRow("closed") << net << int(QNetworkReply::RemoteHostClosedError) << "reset";
        QTest::newRow("tls") << net << int(QNetworkReply::SslHandshakeFailedError) << "tls";
        QTest::newRow("unknown network") << net << int(QNetworkReply::UnknownNetworkError) << "socket";
        QTest::newRow("too many redirects") << net << int(QNetworkReply::TooManyRedirectsError) << "socket";
        QTest::newRow("proxy layer") << net << int(QNetworkReply::ProxyConnectionRefusedError) << "other";
        QTest::newRow("redirect away") << int(HttpReply::Failure::Redirect) << 0 << "other";
    }
    void classifyCodes()
    {
        QFETCH(int, failure);
        QFETCH(int, code);
        QFETCH(QString, reason);
        HttpReply r;
        r.failure = HttpReply::Failure(failure);
        r.networkError = code;
        QCOMPARE(classifyNetworkError(r), reason);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAiProxy)
#include "tst_aiproxy.moc"
