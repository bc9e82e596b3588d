#include "exithooks.h"

#include <QList>

namespace tarvolen {

ExitHooks &ExitHooks::instance()
{
    static ExitHooks hooks;
    return hooks;
}

void ExitHooks::add(const QString &name, std::function<void()> hook)
{
    remove(name);
    m_hooks.append(Hook{name, std::move(hook)});
}

void ExitHooks::remove(const QString &name)
{
    m_hooks.removeIf([&](const Hook &h) { return h.name == name; });
}

void ExitHooks::runOnce()
{
    if (m_ran)
        return;
    m_ran = true;
    const QList<Hook> hooks = m_hooks;
    for (const Hook &h : hooks) {
        try {
            if (h.run)
                h.run();
        } catch (...) {
        }
    }
}

void ExitHooks::resetForTest()
{
    m_hooks.clear();
    m_ran = false;
}

} // namespace tarvolen
