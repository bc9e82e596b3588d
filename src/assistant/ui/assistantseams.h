#pragma once

#include <QString>
#include <functional>

namespace tarvolen {

class AssistantScreenState;

// The mascot and the achievements come with their own parts. Until they do,
// the assistant screen's calls to them (a cheer for a new order, the check
// after each message) reach these slots, which do nothing.
struct AssistantSeams
{
    std::function<void(const QString &text)> mascotCheer = [](const QString &) {};
    // After each message and each applied or failed draft, with the screen that ran it.
    std::function<void(AssistantScreenState *)> checkAchievements = [](AssistantScreenState *) {};
    // Soon after the screen opens, while a message is typed: what the check
    // after it reads is read ahead, so the reply is not held up by a pass
    // over every order. Optional on purpose: the check reads for itself.
    std::function<void()> readAheadAchievements = [] {};

    static AssistantSeams &instance();
};

} // namespace tarvolen
