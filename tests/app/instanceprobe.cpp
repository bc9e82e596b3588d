// Stands in for the app's start in the single-instance test: claims the id
// it is given, says what came of it, and as the first copy waits for an
// Activate (or to be killed).
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    tarvolen::SingleInstance instance(app.arguments().value(1));
    switch (instance.claim()) {
    case tarvolen::SingleInstance::Outcome::Handed: std::printf("handed\n"); return 0;
    case tarvolen::SingleInstance::Outcome::Refused: std::printf("refused\n"); return 0;
    case tarvolen::SingleInstance::Outcome::First: break;
    }
    QObject::connect(&instance, &tarvolen::SingleInstance::activateRequested, &app, [](const QString &token) {
        std::printf("activated %s\n", qPrintable(token));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    std::printf("first\n");
    std::fflush(stdout);
    return app.exec();
}
