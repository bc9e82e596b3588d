#pragma once

#include <QString>

namespace tarvolen {

// The application-support directory (database, backups, log). Tests point it at
// a private temporary directory; nothing else changes under test.
class AppPaths
{
public:
    static QString appDataDir();            // created on first use
    static QString filePath(const QString &name);
    static void setAppDataDirOverride(const QString &dir); // empty restores the default
};

} // namespace tarvolen
