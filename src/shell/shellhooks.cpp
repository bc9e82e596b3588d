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
    m_pending = text;
    m_landed = std::move(landed);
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
    const QString text = m_pending;
    const Landed landed = std::move(m_landed);
    m_pending.clear();
    m_landed = nullptr;
    if (text.isEmpty())
        return text;
    Q_EMIT pendingChanged();
    if (landed)
        landed();
    return text;
}

void AssistantInput::resetForTest()
{
    m_pending.clear();
    m_landed = nullptr;
    m_inputs.clear();
}

} // namespace tarvolen
