// The desktop's bus services on the session bus of its environment, for
// running the application and its tests without a desktop:
//   tarvolen-desktopbus        prints "ready" once every name is owned
#include "desktopbus.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    tarvolen::desktopbus::DesktopBus bus;
    QString error;
    if (!bus.start(&error)) {
        std::fprintf(stderr, "tarvolen-desktopbus: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
