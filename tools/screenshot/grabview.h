#pragma once

#include <QSize>
#include <QString>
#include <QUrl>

class QQmlEngine;

namespace tarvolen {

// Shows the QML view at `url` in a window of `size` on the theme's background,
// waits `waitMs` for it to settle and writes the window to `out` as PNG.
// Answers the process exit code (0 on success). Runs the event loop.
int grabViewToPng(QQmlEngine &engine, const QUrl &url, QSize size, bool dark, int waitMs, const QString &out);

} // namespace tarvolen
