// tarvolen-leadbridge --port N --token T --leads file.json
// A stand-in lead bridge on 127.0.0.1; port 0 picks a free one. The chosen
// port is the first line on stdout.
#include "leadbridgeserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

using namespace tarvolen;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolen-leadbridge"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in lead bridge for development and tests."));
    parser.addHelpOption();
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption tokenOpt(QStringLiteral("token"), QStringLiteral("The Bearer token clients must send."),
                                      QStringLiteral("T"));
    const QCommandLineOption leadsOpt(QStringLiteral("leads"), QStringLiteral("JSON file of leads."),
                                      QStringLiteral("file.json"));
    const QCommandLineOption hostOpt(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    parser.addOption(portOpt);
    parser.addOption(tokenOpt);
    parser.addOption(leadsOpt);
    parser.addOption(hostOpt);
    parser.process(app);

    if (!parser.isSet(tokenOpt) || parser.value(tokenOpt).isEmpty()) {
        std::fprintf(stderr, "--token is required\n");
        return 2;
    }
    bool portOk = false;
    const uint port = parser.value(portOpt).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "--port must be 0..65535\n");
        return 2;
    }

    LeadBridgeServer server(parser.value(tokenOpt));
    if (parser.isSet(leadsOpt)) {
        QString error;
        if (!server.loadLeadsFile(parser.value(leadsOpt), &error)) {
            std::fprintf(stderr, "cannot read leads: %s\n", qPrintable(error));
            return 2;
        }
    }
    const QHostAddress host(parser.value(hostOpt));
    if (host.isNull()) {
        std::fprintf(stderr, "--host is not an address\n");
        return 2;
    }
    const quint16 chosen = server.listen(host, quint16(port));
    if (chosen == 0) {
        std::fprintf(stderr, "cannot listen on %s:%u\n", qPrintable(host.toString()), port);
        return 1;
    }
    std::printf("%u\n", unsigned(chosen));
    std::fflush(stdout);
    std::fprintf(stderr, "lead bridge on http://%s:%u with %lld leads\n", qPrintable(host.toString()),
                 unsigned(chosen), qint64(server.leads().size()));
    return app.exec();
}
