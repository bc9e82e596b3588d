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

void AssistantHandoff::publish(const void *owner, std::function<void(const QString &)> setInputText)
{
    m_owner = owner;
    m_hook = std::move(setInputText);
    // A text that waited for the assistant to mount goes in now.
    if (m_hook && !m_pending.isEmpty())
        m_hook(takePending());
}

void AssistantHandoff::withdraw(const void *owner)
{
    if (m_owner != owner)
        return;
    m_owner = nullptr;
    m_hook = nullptr;
}

void AssistantHandoff::handOver(const QString &text)
{
    if (m_hook) {
        m_hook(text);
    } else {
        m_pending = text;
        Q_EMIT pendingChanged();
    }
    Q_EMIT assistantRequested();
}

QString AssistantHandoff::takePending()
{
    const QString text = m_pending;
    m_pending.clear();
    if (!text.isEmpty())
        Q_EMIT pendingChanged();
    return text;
}

void AssistantHandoff::resetForTest()
{
    m_owner = nullptr;
    m_hook = nullptr;
    m_pending.clear();
}

} // namespace tarvolen
