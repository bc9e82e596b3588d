#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace tarvolen::test {

// The build gives the files a test reads as paths from the folder of its
// executable (tarvolen_target_paths), so no object carries the checkout's
// location and ccache serves the same objects to a clone in another folder.
inline QString besideExecutable(const char *relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromUtf8(relative));
}

} // namespace tarvolen::test
