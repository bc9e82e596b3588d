#include "apppaths.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvolen {

namespace {
QString g_override;
}

QString AppPaths::appDataDir()
{
    QString dir = g_override.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : g_override;
    QDir().mkpath(dir);
    return dir;
}

QString AppPaths::filePath(const QString &name)
{
    return QDir(appDataDir()).filePath(name);
}

void AppPaths::setAppDataDirOverride(const QString &dir) { g_override = dir; }

} // namespace tarvolen
