// tarvolen-cloudgw: a throw-away PostgreSQL cluster with the backend SQL and
// the gateway on it, for running the app against a local backend by hand.

#include "aiproxy/gatewaymount.h"
#include "gateway.h"
#include "vkid.h"
#include "pgcluster.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace tarvolen::cloudgw;

namespace {
// A fixed secret so a build configured once keeps working across runs; it
// protects nothing and is for local development only.
constexpr const char kDevelopmentSecret[] = "tarvolen-local-development-secret-not-for-production";

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolen-cloudgw"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the backend project (auth, REST, storage, functions, realtime)."));
    parser.addHelpOption();
    const QCommandLineOption secretOpt(QStringLiteral("secret"),
        QStringLiteral("JWT secret (at least 32 characters); default: $TARVOLEN_CLOUDGW_SECRET or the development secret."),
        QStringLiteral("secret"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default: an ephemeral one)."),
                                     QStringLiteral("port"), QStringLiteral("0"));
    parser.addOption(secretOpt);
    const QCommandLineOption aiRulesOpt(QStringLiteral("ai-rules"),
                                        QStringLiteral("Rules file of the language-model stand-in at functions/v1/ai-proxy."),
                                        QStringLiteral("file"));
    const QCommandLineOption vkClientOpt(QStringLiteral("vk-client-id"),
                                         QStringLiteral("VK application id the vkid/exchange stand-in accepts (default: none, it answers vkid_not_configured)."),
                                         QStringLiteral("id"));
    const QCommandLineOption vkRedirectOpt(QStringLiteral("vk-redirect"),
                                           QStringLiteral("A redirect_uri the vkid/exchange stand-in allows (repeatable)."),
                                           QStringLiteral("url"));
    const QCommandLineOption domainOpt(QStringLiteral("device-login-domain"),
                                       QStringLiteral("Domain of the device logins (default devices.tarvolen.test)."),
                                       QStringLiteral("domain"), QStringLiteral("devices.tarvolen.test"));
    const QCommandLineOption vkIdentityOpt(QStringLiteral("vk-identity"),
                                           QStringLiteral("Turns on a provider page at functions/v1/vkid-provider/authorize that gives codes "
                                                          "for this VK user: id[,first name,last name,e-mail,phone]."),
                                           QStringLiteral("fields"));
    parser.addOption(portOpt);
    parser.addOption(vkIdentityOpt);
    parser.addOption(aiRulesOpt);
    parser.addOption(vkClientOpt);
    parser.addOption(vkRedirectOpt);
    parser.addOption(domainOpt);
    parser.process(app);

    QByteArray secret = kDevelopmentSecret;
    if (qEnvironmentVariableIsSet("TARVOLEN_CLOUDGW_SECRET"))
        secret = qgetenv("TARVOLEN_CLOUDGW_SECRET");
    if (parser.isSet(secretOpt))
        secret = parser.value(secretOpt).toUtf8();
    bool portOk = false;
    const uint port = parser.value(portOpt).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "tarvolen-cloudgw: bad --port\n");
        return 2;
    }

    QString err;
    PgCluster &cluster = PgCluster::shared();
    if (!cluster.ensureStarted(&err)) {
        std::fprintf(stderr, "tarvolen-cloudgw: PostgreSQL did not start: %s\n", qPrintable(err));
        return 1;
    }
    const QString db = cluster.createDatabaseFromTemplate(&err);
    if (db.isEmpty()) {
        std::fprintf(stderr, "tarvolen-cloudgw: %s\n", qPrintable(err));
        return 1;
    }
    GatewayConfig cfg;
    cfg.adminConninfo = cluster.conninfo(db);
    cfg.requestConninfo = cluster.conninfo(db, QStringLiteral("authenticator"));
    cfg.jwtSecret = secret;
    cfg.port = quint16(port);
    Gateway gateway(cfg);
    if (!gateway.start(&err)) {
        std::fprintf(stderr, "tarvolen-cloudgw: %s\n", qPrintable(err));
        return 1;
    }
    tarvolen::aiproxy::AiProxyServer aiProxy;
    if (parser.isSet(aiRulesOpt) && !aiProxy.loadRules(parser.value(aiRulesOpt), &err)) {
        std::fprintf(stderr, "tarvolen-cloudgw: --ai-rules: %s\n", qPrintable(err));
        return 2;
    }
    tarvolen::aiproxy::mountOnGateway(gateway, aiProxy);
    // Codes come only from a scripted provider page (tests); by hand it answers the refusals.
    VkIdStandIn vkid(gateway, parser.value(vkClientOpt), parser.values(vkRedirectOpt), parser.value(domainOpt));
    if (parser.isSet(vkIdentityOpt)) {
        const QStringList f = parser.value(vkIdentityOpt).split(QLatin1Char(','));
        ScriptedIdentity identity;
        identity.externalId = f.value(0).trimmed();
        identity.firstName = f.value(1).trimmed();
        identity.lastName = f.value(2).trimmed();
        identity.email = f.value(3).trimmed();
        identity.phone = f.value(4).trimmed();
        if (identity.externalId.isEmpty()) {
            std::fprintf(stderr, "tarvolen-cloudgw: --vk-identity needs an id\n");
            return 2;
        }
        vkid.enableProviderPage(identity);
    }

    if (::pipe(signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }

    // The anon key is the public client key a build embeds; the service key is never printed.
    std::printf("Backend stand-in listening. Configure a build with:\n"
                "  cmake -B build -DTARVOLEN_BACKEND_URL=%s -DTARVOLEN_BACKEND_ANON_KEY=%s -DTARVOLEN_DEVICE_LOGIN_DOMAIN=%s\n"
                "Ctrl+C stops it and drops the database.\n",
                qPrintable(gateway.url().toString()), qPrintable(gateway.anonKey()), qPrintable(parser.value(domainOpt)));
    std::fflush(stdout);
    const int rc = app.exec();
    cluster.stop();
    return rc;
}
