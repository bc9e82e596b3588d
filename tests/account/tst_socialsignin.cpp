// Social sign-in against the real loopback receiver and the backend
// stand-in's vkid/exchange; a fake opener plays the browser and the
// deployment's redirect page.
#include "../common/cloudgwfixture.h"
#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "account/socialsignin.h"
#include "cloudgw/vkid.h"
#include "documents/requisites.h"
#include "platform/urlopener.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/syncengine.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHostAddress>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

const QString kRedirect = QStringLiteral("https://tarvolen.example/vk-redirect.html");
const QString kClientId = QStringLiteral("51234567");

quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

struct Reply
{
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
};

Reply request(const QByteArray &method, const QUrl &url, const QByteArray &body = {}, const QByteArray &type = "application/json")
{
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    if (!body.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, type);
    QNetworkReply *r = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply out{r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll(), r->rawHeaderPairs()};
    r->deleteLater();
    return out;
}

// The browser and the redirect page: takes the authorisation URL, lets the
// stand-in issue a code for its challenge, and hands code, state and
// device_id to the loopback receiver.
class FakeBrowser final : public UrlOpener
{
public:
    enum class Mode { PostJson, GetQuery, WrongState, NoDeviceId, OtherChallenge, Nothing };
    cloudgw::VkIdStandIn *vk = nullptr;
    cloudgw::ScriptedIdentity identity;
    Mode mode = Mode::PostJson;
    bool opens = true;
    quint16 port = 0;
    QList<QUrl> opened;
    int receiverStatus = 0; // what the redirect page was answered (0: no answer)

    bool open(const QUrl &url) override
    {
        opened << url;
        if (!opens)
            return false;
        const QUrlQuery q(url);
        const QString challenge = mode == Mode::OtherChallenge ? QStringLiteral("x") : q.queryItemValue(QStringLiteral("code_challenge"));
        const QString state = mode == Mode::WrongState ? QStringLiteral("forged") : q.queryItemValue(QStringLiteral("state"));
        const QString code = vk->issueCode(challenge, identity);
        const Mode m = mode;
        const quint16 p = port;
        if (m == Mode::Nothing)
            return true;
        QTimer::singleShot(0, [this, m, p, code, state] {
            QJsonObject o{{QStringLiteral("code"), code}, {QStringLiteral("state"), state}};
            if (m != Mode::NoDeviceId)
                o.insert(QStringLiteral("device_id"), QStringLiteral("dev-1"));
            const QUrl base(QStringLiteral("http://127.0.0.1:%1/").arg(p));
            if (m == Mode::GetQuery) {
                QUrl u(QStringLiteral("http://127.0.0.1:%1/any/path").arg(p));
                QUrlQuery qq;
                for (auto it = o.begin(); it != o.end(); ++it)
                    qq.addQueryItem(it.key(), it.value().toString());
                u.setQuery(qq);
                receiverStatus = request("GET", u).status;
            } else {
                receiverStatus = request("POST", base, QJsonDocument(o).toJson(QJsonDocument::Compact)).status;
            }
        });
        return true;
    }
};

} // namespace

class TestSocialSignIn : public QObject
{
    Q_OBJECT

    std::optional<TestEnv> env;
    CloudGwFixture gw;
    std::unique_ptr<cloudgw::VkIdStandIn> vk;
    FakeBrowser *browser = nullptr;
    quint16 port = 0;
    QString extId; // the scripted VK user of this test, unique in the shared database

    QString uid() const { return CloudBackend::instance().currentUserId(); }
    QString title() const { return QStringLiteral("ВКонтакте"); }
    SocialSignInResult signIn(SocialSignInPurpose purpose = SocialSignInPurpose::Link)
    {
        return await(SocialSignIn::instance().signInWithProvider(QStringLiteral("vk"), purpose));
    }
    cloudgw::ScriptedIdentity identity(const QString &externalId)
    {
        cloudgw::ScriptedIdentity i;
        i.externalId = externalId;
        i.email = QStringLiteral("irina@example.org");
        i.firstName = QStringLiteral("Ирина");
        i.lastName = QStringLiteral(" Лофт ");
        i.phone = QStringLiteral("8 (912) 345-67-89");
        return i;
    }
    // Another device's user that already owns the identity.
    QString ownerOf(const QString &externalId, bool withEmail)
    {
        const auto rows = gw.sql(withEmail ? QStringLiteral("INSERT INTO auth.users (id, aud, role, email, is_anonymous) VALUES "
                                                            "(gen_random_uuid(), 'authenticated', 'authenticated', 'owner-' || gen_random_uuid() || '@example.org', false) RETURNING id::text AS id")
                                           : QStringLiteral("INSERT INTO auth.users (id, aud, role, is_anonymous) VALUES "
                                                            "(gen_random_uuid(), 'authenticated', 'authenticated', true) RETURNING id::text AS id"));
        const QString id = rows[0].value("id").toString();
        gw.sql(QStringLiteral("INSERT INTO public.external_identities (user_id, provider, external_id) VALUES ($1::uuid, 'vk', $2)"), {id, externalId});
        return id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
    }
    void init()
    {
        env.emplace();
        vk = std::make_unique<cloudgw::VkIdStandIn>(*gw.gateway(), kClientId, QStringList{kRedirect}, QStringLiteral("devices.tarvolen.test"));
        OAuthSettings s;
        s.vkClientId = kClientId;
        s.vkAuthHost = QStringLiteral("id.vk.example");
        s.oauthRedirectUrl = kRedirect;
        setOAuthSettingsForTest(s);
        port = freePort();
        SocialSignIn::instance().resetForTest();
        SocialSignIn::instance().setLoopbackPortForTest(port);
        browser = new FakeBrowser;
        browser->vk = vk.get();
        extId = QStringLiteral("vk-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        browser->identity = identity(extId);
        browser->port = port;
        UrlOpener::setInstance(browser);
        SyncEngine::instance().resetForTest();
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
    }
    void cleanup()
    {
        UrlOpener::setInstance(nullptr);
        browser = nullptr;
        vk.reset();
        resetOAuthSettingsForTest();
        SocialSignIn::instance().resetForTest();
        SyncEngine::instance().resetForTest();
        CloudBackend::instance().resetForTest();
        env.reset();
    }
    void cleanupTestCase() { gw.stop(); }

    // --- the flow

    void authorizationUrlCarriesPkceAndState()
    {
        browser->mode = FakeBrowser::Mode::Nothing;
        SocialSignIn::instance().setWaitForTest(200);
        QCOMPARE(signIn().error, kSocialCanceled);
        QCOMPARE(browser->opened.size(), 1);
        const QUrl u = browser->opened.first();
        QCOMPARE(u.scheme(), QStringLiteral("https"));
        QCOMPARE(u.host(), QStringLiteral("id.vk.example"));
        QCOMPARE(u.path(), QStringLiteral("/authorize"));
        const QUrlQuery q(u);
        QCOMPARE(q.queryItemValue("response_type"), QStringLiteral("code"));
        QCOMPARE(q.queryItemValue("client_id"), kClientId);
        QCOMPARE(q.queryItemValue("code_challenge").size(), 43);
        QCOMPARE(q.queryItemValue("code_challenge_method"), QStringLiteral("s256"));
        QCOMPARE(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), kRedirect);
        QCOMPARE(q.queryItemValue("state").size(), 24);
        QCOMPARE(q.queryItemValue("scope", QUrl::FullyDecoded), QStringLiteral("email phone"));
    }

    // A new identity is linked to the caller; the session stays; the profile
    // gets only the fields that were empty.
    void linkingANewIdentity()
    {
        const QString me = uid();
        saveRequisite(QStringLiteral("email"), QStringLiteral("mine@example.org"));
        const SocialSignInResult r = signIn();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(uid(), me);
        QCOMPARE(r.name, QStringLiteral("Ирина Лофт"));
        QCOMPARE(r.email, QStringLiteral("irina@example.org"));
        QCOMPARE(gw.sql(QStringLiteral("select user_id::text as u from public.external_identities where external_id = $1"), {extId})[0].value("u").toString(), me);
        QVERIFY(await(SocialSignIn::instance().isProviderLinked(QStringLiteral("vk"))));
        QCOMPARE(Prefs::instance().string(QStringLiteral("email")), QStringLiteral("mine@example.org"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("fio")), QStringLiteral("Ирина Лофт"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("phone")), QStringLiteral("8 (912) 345-67-89"));
        QCOMPARE(countLogLines(QStringLiteral("ВКонтакте прислал: email, phone, first_name")), 1);
        // The redirect page hears "ok" although the receiver closes at once.
        QCOMPARE(browser->receiverStatus, 200);
        QVERIFY(!SocialSignIn::instance().activeReceiver());
        // The port is free again.
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
    }

    void alreadyLinkedToTheCallerNeedsNoTokenHash()
    {
        QVERIFY(signIn().ok);
        const QString me = uid();
        const QString access = CloudBackend::instance().cloudClient()->session()->accessToken;
        const SocialSignInResult r = signIn();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(uid(), me);
        QCOMPARE(CloudBackend::instance().cloudClient()->session()->accessToken, access);
    }

    // An identity of another account: linking keeps this session and moves nothing.
    void linkingRefusesAnotherAccountsIdentity()
    {
        const QString owner = ownerOf(extId, true);
        const QString me = uid();
        const SocialSignInResult r = signIn(SocialSignInPurpose::Link);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("Этот вход через ВКонтакте уже привязан к другому аккаунту"));
        QCOMPARE(uid(), me);
        QCOMPARE(gw.sql(QStringLiteral("select user_id::text as u from public.external_identities where external_id = $1"), {extId})[0].value("u").toString(), owner);
        QVERIFY(Prefs::instance().string(QStringLiteral("fio")).isEmpty());
        QVERIFY(!await(SocialSignIn::instance().isProviderLinked(QStringLiteral("vk"))));
    }

    // The setup's sign-in becomes the owner; an owner without an address gets
    // a device login address first.
    void signInVerifiesTheTokenHash_data()
    {
        QTest::addColumn<bool>("ownerHasEmail");
        QTest::newRow("owner with e-mail") << true;
        QTest::newRow("owner still anonymous") << false;
    }
    void signInVerifiesTheTokenHash()
    {
        QFETCH(bool, ownerHasEmail);
        const QString owner = ownerOf(extId, ownerHasEmail);
        const SocialSignInResult r = signIn(SocialSignInPurpose::SignIn);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(uid(), owner);
        QVERIFY(await(SocialSignIn::instance().isProviderLinked(QStringLiteral("vk"))));
    }

    void refusalsBeforeTheBrowser()
    {
        OAuthSettings s = oauthSettings();
        s.vkClientId = QStringLiteral("  ");
        setOAuthSettingsForTest(s);
        QCOMPARE(signIn().error, QStringLiteral("Вход через ВКонтакте ещё не подключён: нужен идентификатор приложения из кабинета"));
        QVERIFY(!isProviderConfigured(QStringLiteral("vk")));
        QVERIFY(!isProviderConfigured(QStringLiteral("yandex")));
        s.vkClientId = kClientId;
        setOAuthSettingsForTest(s);
        QVERIFY(isProviderConfigured(QStringLiteral("vk")));

        browser->opens = false;
        QCOMPARE(signIn().error, QStringLiteral("Не удалось открыть страницу ВКонтакте"));
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
        // One sign-in at a time: the port is the lock.
        browser->opens = true;
        QCOMPARE(signIn().error, QStringLiteral("Порт 8765 занят — закройте лишние программы и повторите"));
        again.close();

        CloudBackend::instance().resetForTest();
        // Off whatever backend the build was configured with.
        CloudBackend::instance().setSettingsForTest({});
        await(CloudBackend::instance().initBackend());
        QCOMPARE(signIn().error, QStringLiteral("Облако выключено — вход через ВКонтакте недоступен"));
    }

    void redirectOutcomes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("error");
        QTest::newRow("GET with a query, any path") << int(FakeBrowser::Mode::GetQuery) << QString();
        QTest::newRow("foreign state") << int(FakeBrowser::Mode::WrongState) << QStringLiteral("Ответ ВКонтакте не совпал с запросом");
        QTest::newRow("VK without device_id") << int(FakeBrowser::Mode::NoDeviceId) << kSocialCanceled;
        QTest::newRow("verifier does not match the challenge") << int(FakeBrowser::Mode::OtherChallenge)
                                                               << QStringLiteral("ВКонтакте не подтвердил вход, попробуйте ещё раз");
    }
    void redirectOutcomes()
    {
        QFETCH(int, mode);
        QFETCH(QString, error);
        browser->mode = FakeBrowser::Mode(mode);
        const SocialSignInResult r = signIn();
        QCOMPARE(r.ok, error.isEmpty());
        QCOMPARE(r.error, error);
        QCOMPARE(browser->receiverStatus, 200);
        if (mode == int(FakeBrowser::Mode::WrongState))
            QCOMPARE(countLogLines(QStringLiteral("ответ ВКонтакте с чужим state — отброшен")), 1);
    }

    // The user never came back: after the wait, "canceled", and the port is free.
    void waitRunsOut()
    {
        browser->mode = FakeBrowser::Mode::Nothing;
        SocialSignIn::instance().setWaitForTest(300);
        QCOMPARE(signIn().error, kSocialCanceled);
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
    }

    void exchangeErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("not configured") << 500 << QByteArray(R"({"error":"vkid_not_configured"})") << QStringLiteral("Вход через ВКонтакте ещё не подключён на сервере");
        QTest::newRow("unknown provider") << 400 << QByteArray(R"({"error":"unknown_provider"})") << QStringLiteral("Сервер не знает вход через ВКонтакте");
        QTest::newRow("redirect not allowed") << 400 << QByteArray(R"({"error":"redirect_not_allowed"})") << QStringLiteral("Адрес возврата не разрешён на сервере — проверьте настройку");
        QTest::newRow("exchange failed") << 400 << QByteArray(R"({"error":"vk_exchange_failed"})") << QStringLiteral("ВКонтакте не подтвердил вход, попробуйте ещё раз");
        QTest::newRow("another code") << 409 << QByteArray(R"({"error":"identity_conflict"})") << QStringLiteral("Не получилось войти через ВКонтакте");
        QTest::newRow("500 not JSON") << 500 << QByteArray("<html>Bad gateway</html>") << QStringLiteral("Сервер входа ответил непонятным (500)");
        QTest::newRow("200 not an object") << 200 << QByteArray("[1]") << QStringLiteral("Сервер входа ответил непонятным (200)");
        QTest::newRow("oversized") << 200 << QByteArray(200 * 1024, ' ') << QStringLiteral("Сервер входа ответил непонятным (200)");
        QTest::newRow("no token hash") << 200 << QByteArray(R"({"linked":false,"token_hash":""})") << QStringLiteral("Сервер не выдал вход");
        QTest::newRow("bad token hash") << 200 << QByteArray(R"({"linked":false,"token_hash":"forged"})") << QStringLiteral("Нет связи с сервером входа");
    }
    void exchangeErrors()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        vk->scriptRawAnswer(status, body);
        const QString me = uid();
        const SocialSignInResult r = signIn(SocialSignInPurpose::SignIn);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, error);
        QCOMPARE(uid(), me);
    }

    // The stand-in's own checks, as a deployment would answer them.
    void standInRefusals()
    {
        vk->setClientId(QString());
        QCOMPARE(signIn().error, QStringLiteral("Вход через ВКонтакте ещё не подключён на сервере"));
        vk->setClientId(kClientId);
        OAuthSettings s = oauthSettings();
        s.oauthRedirectUrl = QStringLiteral("https://evil.example/vk-redirect.html");
        setOAuthSettingsForTest(s);
        QCOMPARE(signIn().error, QStringLiteral("Адрес возврата не разрешён на сервере — проверьте настройку"));
        QCOMPARE(countLogLines(QStringLiteral("обмен кода не удался: redirect_not_allowed")), 1);
    }

    // The stand-in's page for trying the sign-in by hand: off by default; on,
    // its code goes through the real exchange only with the request's verifier.
    void standInProviderPage()
    {
        const auto ask = [this](const QByteArray &body) {
            QNetworkAccessManager nam;
            QNetworkRequest req(QUrl(gw.url().toString() + QStringLiteral("/functions/v1/vkid-provider/authorize")));
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            req.setRawHeader("apikey", gw.anonKey().toLatin1());
            QNetworkReply *r = nam.post(req, body);
            QEventLoop loop;
            QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            Reply out{r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll(), {}};
            r->deleteLater();
            return out;
        };
        const QByteArray challenge = QByteArrayLiteral(R"({"code_challenge":"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"})");
        QVERIFY(ask(challenge).status >= 400); // not mounted
        vk->enableProviderPage(identity(extId));
        QCOMPARE(ask(QByteArrayLiteral("{}")).status, 400);
        const Reply page = ask(challenge);
        QCOMPARE(page.status, 200);
        const QString code = QJsonDocument::fromJson(page.body).object().value(QStringLiteral("code")).toString();
        QVERIFY(!code.isEmpty());
        const auto exchange = [&](const QString &verifier) {
            const QJsonObject o{{QStringLiteral("provider"), QStringLiteral("vk")}, {QStringLiteral("code"), code},
                                {QStringLiteral("code_verifier"), verifier}, {QStringLiteral("device_id"), QStringLiteral("dev-1")},
                                {QStringLiteral("redirect_uri"), kRedirect}, {QStringLiteral("client_id"), kClientId}};
            return await(CloudBackend::instance().cloudClient()->invokeFunction(QStringLiteral("vkid/exchange"),
                                                                                QJsonDocument(o).toJson(QJsonDocument::Compact), 10000, 65536));
        };
        // The RFC 7636 example pair: this verifier hashes to the challenge above.
        const HttpReply good = exchange(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
        QCOMPARE(good.status, 200);
        QVERIFY(QJsonDocument::fromJson(good.body).object().value(QStringLiteral("linked")).toBool());
        // One use only.
        QCOMPARE(exchange(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")).status, 400);
    }

    // --- the receiver by itself

    void receiverServesPreflightAndFulfilsOnce()
    {
        LoopbackReceiver rx;
        QVERIFY(rx.listen(port));
        QList<QVariantMap> got;
        connect(&rx, &LoopbackReceiver::fulfilled, this, [&](const QVariantMap &p) { got << p; });
        const QUrl base(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        const Reply pre = request("OPTIONS", base);
        QCOMPARE(pre.status, 204);
        QStringList cors;
        for (const auto &h : pre.headers)
            if (h.first.toLower().startsWith("access-control-"))
                cors << QString::fromLatin1(h.first.toLower() + ": " + h.second);
        cors.sort();
        QCOMPARE(cors, (QStringList{"access-control-allow-headers: content-type", "access-control-allow-methods: POST, GET, OPTIONS",
                                    "access-control-allow-origin: *", "access-control-allow-private-network: true"}));
        QVERIFY(got.isEmpty());
        const Reply first = request("POST", base, R"({"code":"c1","state":"s1","n":null})");
        QCOMPARE(first.status, 200);
        QCOMPARE(first.body, QByteArray("ok"));
        const Reply second = request("POST", base, R"({"code":"c2","state":"s2"})");
        QCOMPARE(second.status, 200);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].value("code").toString(), QStringLiteral("c1"));
        QCOMPARE(got[0].value("state").toString(), QStringLiteral("s1"));
        QCOMPARE(got[0].value("n").toString(), QString());
    }

    void receiverRefusesBadBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("code=1&state=2");
        QTest::newRow("JSON array") << QByteArray(R"(["code"])");
        QTest::newRow("not UTF-8") << QByteArray("{\"code\":\"\xc3\x28\"}");
        QTest::newRow("over the cap") << (QByteArray(R"({"code":"1","state":")") + QByteArray(LoopbackReceiver::kMaxBodyBytes, 'a') + "\"}");
        QTest::newRow("empty object") << QByteArray("{}");
    }
    void receiverRefusesBadBodies()
    {
        QFETCH(QByteArray, body);
        LoopbackReceiver rx;
        QVERIFY(rx.listen(port));
        int fulfilled = 0;
        connect(&rx, &LoopbackReceiver::fulfilled, this, [&] { ++fulfilled; });
        const Reply r = request("POST", QUrl(QStringLiteral("http://127.0.0.1:%1/cb").arg(port)), body);
        QCOMPARE(r.status, 400);
        QCOMPARE(r.body, QByteArray("bad request"));
        QCOMPARE(fulfilled, 0);
        // A good request afterwards still fulfils.
        QCOMPARE(request("GET", QUrl(QStringLiteral("http://127.0.0.1:%1/?code=1&state=2").arg(port))).status, 200);
        QCOMPARE(fulfilled, 1);
    }

    // --- the profile import

    void normalizePhone_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("empty") << "  " << "";
        QTest::newRow("leading 8 unchanged") << " 8 912 345-67-89 " << "8 912 345-67-89";
        QTest::newRow("7 with brackets") << "7 (912) 345-67-89" << "+79123456789";
        QTest::newRow("+7 with spaces") << "+7 912 345 67 89" << "+79123456789";
        QTest::newRow("ten digits") << "9123456789" << "9123456789";
        QTest::newRow("twelve digits from 7") << "791234567890" << "791234567890";
    }
    void normalizePhone()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(social::normalizePhone(in), out);
    }

    void importFillsOnlyEmptyFields()
    {
        saveRequisite(QStringLiteral("fio"), QStringLiteral("Петров Пётр"));
        saveRequisite(QStringLiteral("email"), QStringLiteral("   "));
        importProfileFields(QStringLiteral("a@b.c"), QStringLiteral("Ирина Лофт"), QStringLiteral("7 912 345 67 89"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("fio")), QStringLiteral("Петров Пётр"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("email")), QStringLiteral("a@b.c"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("phone")), QStringLiteral("+79123456789"));
        importProfileFields({}, {}, {});
        QCOMPARE(Prefs::instance().string(QStringLiteral("phone")), QStringLiteral("+79123456789"));
    }

    void avatar_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a picture over loopback") << "/pic.png" << true << true;
        QTest::newRow("not a picture") << "/text" << true << false;
        QTest::newRow("plain http elsewhere") << "/pic.png" << false << false;
    }
    void avatar()
    {
        QFETCH(QString, path);
        QFETCH(bool, loopback);
        QFETCH(bool, saved);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s, png] {
                const QByteArray req = s->readAll();
                const QByteArray body = req.contains("/pic.png") ? png : QByteArray("hello, not an image");
                s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                s->disconnectFromHost();
            });
        });
        const QString host = loopback ? QStringLiteral("127.0.0.1") : QStringLiteral("example.invalid");
        await(importAvatar(QStringLiteral("vk"), QStringLiteral("http://%1:%2%3").arg(host).arg(server.serverPort()).arg(path)));
        const QString file = env->filePath(QStringLiteral("avatar_vk.jpg"));
        QCOMPARE(QFileInfo::exists(file), saved);
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_photo")), saved ? file : QString());
        if (saved) {
            QVERIFY(!QImage(file).isNull());
            QCOMPARE(QFile::permissions(file) & kOthers, QFileDevice::Permissions());
            // A photo already chosen is never replaced.
            Prefs::instance().setValue(QStringLiteral("acc_photo"), QStringLiteral("/own.jpg"));
            await(importAvatar(QStringLiteral("vk"), QStringLiteral("http://127.0.0.1:%1/pic.png").arg(server.serverPort())));
            QCOMPARE(Prefs::instance().string(QStringLiteral("acc_photo")), QStringLiteral("/own.jpg"));
        } else {
            QCOMPARE(countLogLines(QStringLiteral("аватар из ВКонтакте не сохранён")), 1);
        }
    }

    void codeChallengeIsTheRfcExample()
    {
        // RFC 7636, appendix B.
        QCOMPARE(codeChallengeOf(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        const QString v = generateCodeVerifier(64);
        QCOMPARE(v.size(), 64);
        for (const QChar c : v)
            QVERIFY(c.isLetterOrNumber() || QStringLiteral("-._~").contains(c));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSocialSignIn)
#include "tst_socialsignin.moc"
