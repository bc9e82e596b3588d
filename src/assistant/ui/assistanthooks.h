#pragma once

#include "platform/ownedslot.h"

#include <QObject>
#include <QString>
#include <functional>

namespace tarvolen {

// The assistant screen's actions that other screens reach: clearing the
// history, the wake toggle and putting a text into the input. The newest
// assistant screen fills them; one that goes away empties only what it still
// holds (after a layout switch the new screen's actions stay).
class AssistantHooks : public QObject
{
    Q_OBJECT
public:
    static AssistantHooks &instance();

    OwnedSlot<std::function<void()>> clearChatHook;
    OwnedSlot<std::function<void()>> toggleWakeHook;
    OwnedSlot<std::function<void(const QString &)>> fillInputHook;

    // Fills all three for `owner`, then tells whoever holds a waiting text.
    void publish(const void *owner, std::function<void()> clearChat, std::function<void()> toggleWake,
                 std::function<void(const QString &)> fillInput);
    void withdraw(const void *owner);
    void resetForTest();

Q_SIGNALS:
    void fillInputPublished();

private:
    AssistantHooks() = default;
};

} // namespace tarvolen
