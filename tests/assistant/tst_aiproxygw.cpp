// The language-model client through the backend gateway, as it runs against a
// deployed backend: with an anonymous session its token goes as Bearer, and
// without one the function still answers.
#include "../common/cloudgwfixture.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "aiproxy/gatewaymount.h"
#include "assistant/conversation/aiproxy.h"
#include "diagnostics/telemetry.h"
#include "sync/cloud/cloudclient.h"

#include <QTest>

using namespace tarvolen;
using namespace tarvolen::aiproxy;
using tarvolen::test::await;

class TestAiProxyGateway : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void throughTheGateway()
    {
        test::TestEnv env;
        TelemetryService::instance().resetForTest();
        test::CloudGwFixture gw;
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        AiProxyServer server;
        mountOnGateway(*gw.gateway(), server);

        CloudClient client(gw.url(), gw.anonKey(), &env.secureStore());
        await(client.signUpAnonymously());
        QVERIFY(client.session().has_value());
        const QString token = client.session()->accessToken;
        QVERIFY(!token.isEmpty());

        AiProxyClient &ai = AiProxyClient::instance();
        ai.resetForTest();
        ai.setFeatureSwitch([] { return true; });
        ai.setBaseUrl(gw.url().toString() + QStringLiteral("/"));
        ai.setTokenSource([token] { return token; });
        server.enqueue(ScriptedReply::answer(QStringLiteral("с сессией")));
        QCOMPARE(await(ai.chatComplete({{QStringLiteral("user"), QStringLiteral("вопрос")}}, 400, 0.2)),
                 QStringLiteral("с сессией"));
        QCOMPARE(server.requests().size(), 1);
        bool bearer = false;
        // A copy: a range-for over a temporary's member outlives the temporary.
        const auto withSession = server.requests().first();
        for (const auto &h : withSession.headers)
            bearer = bearer || (h.first == "authorization" && h.second == "Bearer " + token.toUtf8());
        QVERIFY(bearer);

        ai.setTokenSource([] { return QString(); });
        server.enqueue(ScriptedReply::answer(QStringLiteral("без сессии")));
        QCOMPARE(await(ai.chatComplete({{QStringLiteral("user"), QStringLiteral("вопрос")}}, 400, 0.2)),
                 QStringLiteral("без сессии"));
        const auto withoutSession = server.requests().last();
        for (const auto &h : withoutSession.headers)
            QVERIFY(h.first != "authorization");

        // A forged token is refused by the gateway before the function runs.
        ai.setTokenSource([] { return QStringLiteral("not-a-token"); });
        try {
            await(ai.chatComplete({{QStringLiteral("user"), QStringLiteral("вопрос")}}, 400, 0.2));
            QFAIL("a forged token was taken");
        } catch (const AiProxyException &e) {
            QVERIFY(!e.network());
            QVERIFY(e.message().startsWith(QStringLiteral("ИИ-сервис не распознал аккаунт.")));
        }
        QCOMPARE(server.requests().size(), 2);
        ai.resetForTest();
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAiProxyGateway)
#include "tst_aiproxygw.moc"
