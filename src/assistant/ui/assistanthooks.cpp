#include "assistanthooks.h"

namespace tarvolen {

AssistantHooks &AssistantHooks::instance()
{
    static AssistantHooks *hooks = new AssistantHooks;
    return *hooks;
}

void AssistantHooks::publish(const void *owner, std::function<void()> clearChat, std::function<void()> toggleWake,
                             std::function<void(const QString &)> fillInput)
{
    clearChatHook.set(owner, std::move(clearChat));
    toggleWakeHook.set(owner, std::move(toggleWake));
    fillInputHook.set(owner, std::move(fillInput));
    Q_EMIT fillInputPublished();
}

void AssistantHooks::withdraw(const void *owner)
{
    clearChatHook.clearIfOwner(owner);
    toggleWakeHook.clearIfOwner(owner);
    fillInputHook.clearIfOwner(owner);
}

void AssistantHooks::resetForTest()
{
    clearChatHook.clear();
    toggleWakeHook.clear();
    fillInputHook.clear();
}

} // namespace tarvolen
