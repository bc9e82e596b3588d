// tarvolen-aiproxy [--port N] [--rules FILE]: the language-model function's
// stand-in for runs by hand; point the app's backend URL at it.
#include "aiproxyserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0 picks one)."), QStringLiteral("N"),
                                        QStringLiteral("0"));
    const QCommandLineOption rulesOption(QStringLiteral("rules"), QStringLiteral("Rules file (JSON list)."),
                                         QStringLiteral("FILE"));
    parser.addOption(portOption);
    parser.addOption(rulesOption);
    parser.process(app);

    tarvolen::aiproxy::AiProxyServer server;
    QTextStream err(stderr);
    if (parser.isSet(rulesOption)) {
        QString error;
        if (!server.loadRules(parser.value(rulesOption), &error)) {
            err << "rules: " << error << Qt::endl;
            return 2;
        }
    }
    QObject::connect(&server, &tarvolen::aiproxy::AiProxyServer::requestRecorded, &server, [&server, &err] {
        err << "request: " << server.requests().last().lastUserText().left(120) << Qt::endl;
    });
    if (!server.listen(QHostAddress::LocalHost, quint16(parser.value(portOption).toUInt()))) {
        err << "cannot listen" << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << server.baseUrl().toString() << Qt::endl;
    return app.exec();
}
