#include "data/databaseservice.h"
#include "diagnostics/log/logservice.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlContext>

using namespace tarvolen;

namespace {

QCoro::Task<void> openDatabase(QObject *status)
{
    try {
        co_await DatabaseService::instance().getDatabase();
        status->setProperty("databaseState", QStringLiteral("ready"));
    } catch (const std::exception &e) {
        status->setProperty("databaseState", QStringLiteral("failed"));
        status->setProperty("databaseError", errorText(e));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvolen"));
    QApplication::setApplicationDisplayName(QStringLiteral("ТАРВОЛЕН"));

    LogService::instance().openLogFile();

    QObject status;
    status.setProperty("databaseState", QStringLiteral("opening"));
    status.setProperty("databaseError", QString());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("appStatus"), &status);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    openDatabase(&status);
    logInfo(QStringLiteral("boot"), QStringLiteral("до runApp: %1мс").arg(started.elapsed()));
    const int rc = app.exec();
    LogService::instance().flushLogFile();
    return rc;
}
