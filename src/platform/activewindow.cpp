#include "activewindow.h"

#include <QProcessEnvironment>

namespace tarvolen {

namespace {
std::unique_ptr<ActiveWindow> &installedActiveWindow()
{
    static std::unique_ptr<ActiveWindow> window = std::make_unique<UnavailableActiveWindow>();
    return window;
}
} // namespace

ActiveWindow &ActiveWindow::instance() { return *installedActiveWindow(); }

void ActiveWindow::setInstance(std::unique_ptr<ActiveWindow> window)
{
    installedActiveWindow() = window ? std::move(window) : std::make_unique<UnavailableActiveWindow>();
}

bool waylandSession()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    return !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || env.value(QStringLiteral("XDG_SESSION_TYPE")).trimmed().compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

QString cutWindowTitle(const QString &title)
{
    if (title.size() <= ActiveWindow::kMaxTitle)
        return title;
    qsizetype n = ActiveWindow::kMaxTitle;
    if (title.at(n - 1).isHighSurrogate())
        --n;
    return title.left(n);
}

} // namespace tarvolen
