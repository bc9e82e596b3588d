#include "windowcontrol.h"

#include <algorithm>
#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<WindowControl> g_control;
}

WindowControl &WindowControl::instance()
{
    if (!g_control)
        g_control = std::make_unique<FakeWindowControl>();
    return *g_control;
}

void WindowControl::setInstance(WindowControl *control) { g_control.reset(control); }

QRect fittedWindowGeometry(const QSize &wanted, const QSize &minimum, const QRect &available)
{
    if (!available.isValid())
        return QRect(QPoint(0, 0), wanted);
    const int w = std::max(std::min(wanted.width(), available.width()), minimum.width());
    const int h = std::max(std::min(wanted.height(), available.height()), minimum.height());
    const int x = available.x() + std::max(0, (available.width() - w) / 2);
    const int y = available.y() + std::max(0, (available.height() - h) / 2);
    return QRect(x, y, w, h);
}

} // namespace tarvolen
