#pragma once

#include <QString>

namespace tarvolen {

// The application-support directory (database, backups, log). Tests point it at
// a private temporary directory; nothing else changes under test.
class AppPaths
{
public:
    static QString appDataDir();            // created owner-only on first use
    static QString filePath(const QString &name);
    static void setAppDataDirOverride(const QString &dir); // empty restores the default

    // Business data and the log are for the user alone: files 0600, the
    // directory 0700, whatever the umask. Leaves a path that does not exist.
    static void restrictToOwner(const QString &path);
    // The directory and every file of ours in it ("tarvolen…"), as left by
    // older builds or copied in by hand.
    static void tightenPrivateFiles();
};

} // namespace tarvolen
