#include "assistanthandoff.h"

#include <QJSEngine>

namespace tarvolen {

AssistantHandoff &AssistantHandoff::instance()
{
    static AssistantHandoff *handoff = new AssistantHandoff;
    return *handoff;
}

AssistantHandoff *AssistantHandoff::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void AssistantHandoff::publish(const void *owner, Route route)
{
    m_owner = owner;
    m_route = std::move(route);
    // A text that waited for the route goes on now.
    if (m_route && !m_waiting.isEmpty()) {
        WaitingText waiting = m_waiting.take();
        Q_EMIT pendingChanged();
        m_route(waiting.text, std::move(waiting.landed));
    }
}

void AssistantHandoff::withdraw(const void *owner)
{
    if (m_owner != owner)
        return;
    m_owner = nullptr;
    m_route = nullptr;
}

void AssistantHandoff::handOver(const QString &text, Landed landed)
{
    if (m_route) {
        // A copy: the route may publish anew while it runs.
        const Route route = m_route;
        route(text, std::move(landed));
        return;
    }
    m_waiting = {text, std::move(landed)};
    Q_EMIT pendingChanged();
}

QString AssistantHandoff::takePending()
{
    WaitingText waiting = m_waiting.take();
    if (waiting.isEmpty())
        return {};
    Q_EMIT pendingChanged();
    if (waiting.landed)
        waiting.landed();
    return waiting.text;
}

void AssistantHandoff::resetForTest()
{
    m_owner = nullptr;
    m_route = nullptr;
    m_waiting = {};
}

} // namespace tarvolen
