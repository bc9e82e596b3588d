// Stands in for the app's run in the quit-signal test: its profile is the
// prefs file it is given, an exit hook says when it ran, and the quit
// signals are handled by the same step main() installs.
#include "app/errorhooks.h"
#include "platform/exithooks.h"
#include "platform/prefs.h"
#include "shell/session.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    tarvolen::Prefs::setInstance(new tarvolen::Prefs(app.arguments().value(1)));
    tarvolen::markSessionRunning();
    tarvolen::ExitHooks::instance().add(QStringLiteral("probe"), [] {
        std::printf("hook ran\n");
        std::fflush(stdout);
    });
    tarvolen::installCleanQuitOnSignals();
    std::printf("ready\n");
    std::fflush(stdout);
    const int rc = app.exec();
    std::printf("left the loop\n");
    std::fflush(stdout);
    return rc;
}
