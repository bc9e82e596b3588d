#include "apppaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvolen {

namespace {
QString g_override;
}

QString AppPaths::appDataDir()
{
    QString dir = g_override.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : g_override;
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(dir);
        restrictToOwner(dir); // mkpath follows the umask
    }
    return dir;
}

QString AppPaths::filePath(const QString &name)
{
    return QDir(appDataDir()).filePath(name);
}

void AppPaths::setAppDataDirOverride(const QString &dir) { g_override = dir; }

void AppPaths::restrictToOwner(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return;
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions wanted = info.isDir()
        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if ((info.permissions() & others) || (info.permissions() & wanted) != wanted)
        QFile::setPermissions(path, wanted);
}

void AppPaths::tightenPrivateFiles()
{
    const QString dir = appDataDir();
    restrictToOwner(dir);
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("tarvolen*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files)
        restrictToOwner(f.filePath());
}

} // namespace tarvolen
