#pragma once

#include <QVariantMap>

#include <QCoroTask>
#include <QString>
#include <functional>

namespace tarvolen {

class AssistantScreenState;
class PipelineTable;

// The sections a typed command can open, by the index the command's table
// gives them.
namespace NavSection {
constexpr int Work = 0;
constexpr int Finance = 1;
constexpr int Assistant = 2;
constexpr int Personal = 3;
constexpr int Profile = 4;
constexpr int Clients = 6;
} // namespace NavSection

// What opens a screen for a navigation command. The shell and the screens lie
// above the assistant, so the app fills these; an empty one means no shell
// stands to open it (as in a test of the rules alone).
struct NavigationHooks
{
    // Shows the section on whichever layout stands; false when none could.
    std::function<bool(int section)> openSection;
    std::function<void()> openAchievements;
    std::function<void()> openResultsShareSheet;
    std::function<void(const QVariantMap &client)> openClientCard;

    static NavigationHooks &instance();
};

// A navigation command typed to the assistant, answered and carried out on
// this computer: true when the message was one.
QCoro::Task<bool> runNavigationCommand(AssistantScreenState &state, QString message);
void installNavigationCommands(PipelineTable &table);

} // namespace tarvolen
