// A secret service with no default keyring whose prompts are dismissed, on
// the session bus of its environment:
//   tarvolen-secretservice     prints "ready" once org.freedesktop.secrets is owned
#include "secretservice.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    tarvolen::secretservice::SecretServiceStandIn service;
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "tarvolen-secretservice: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
