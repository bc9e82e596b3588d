#include "shellhooks.h"

#include <QJSEngine>

namespace tarvolen {

ShellHooks &ShellHooks::instance()
{
    static ShellHooks hooks;
    return hooks;
}

AssistantInput &AssistantInput::instance()
{
    static AssistantInput *input = new AssistantInput;
    return *input;
}

AssistantInput *AssistantInput::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void AssistantInput::deliver(const QString &text)
{
    m_pending = text;
    Q_EMIT pendingChanged();
}

QString AssistantInput::takePending()
{
    const QString text = m_pending;
    m_pending.clear();
    if (!text.isEmpty())
        Q_EMIT pendingChanged();
    return text;
}

} // namespace tarvolen
