// Writes one results image into the profile it is given, says where, and ends.
#include "achievements/ui/achievementsstates.h"
#include "platform/apppaths.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    tarvolen::AppPaths::setAppDataDirOverride(app.arguments().value(1));
    const QString path = tarvolen::writeResultsImage("png-bytes", 1700000000000);
    std::printf("%s\n", qPrintable(path));
    return path.isEmpty() ? 1 : 0;
}
