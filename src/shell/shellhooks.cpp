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

void AssistantInput::deliver(const QString &text, Landed landed)
{
    m_waiting = {text, std::move(landed)};
    Q_EMIT pendingChanged();
}

void AssistantInput::handToAssistant(const QString &text, Landed landed)
{
    Q_EMIT assistantRequested();
    deliver(text, std::move(landed));
}

void AssistantInput::attach(QObject *input)
{
    if (!input)
        return;
    m_inputs.removeAll(input);
    m_inputs.append(input);
}

void AssistantInput::detach(QObject *input) { m_inputs.removeAll(input); }

QObject *AssistantInput::current() const
{
    for (qsizetype i = m_inputs.size() - 1; i >= 0; --i) {
        if (m_inputs.at(i))
            return m_inputs.at(i);
    }
    return nullptr;
}

bool AssistantInput::hasInput() const { return current() != nullptr; }

QString AssistantInput::takePendingFor(QObject *input)
{
    if (!input || input != current())
        return {};
    return takePending();
}

QString AssistantInput::takePending()
{
    WaitingText waiting = m_waiting.take();
    if (waiting.isEmpty())
        return {};
    Q_EMIT pendingChanged();
    if (waiting.landed)
        waiting.landed();
    return waiting.text;
}

void AssistantInput::resetForTest()
{
    m_waiting = {};
    m_inputs.clear();
}

} // namespace tarvolen
