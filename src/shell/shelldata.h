#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <functional>

namespace tarvolen {

// What the shells read of other subsystems: the record lists of the palette
// and the four badge counts. Each is a seam that the subsystem fills when it
// lands; until then a list is empty and a count is 0.
struct ShellData
{
    std::function<QCoro::Task<Rows>()> listClients;
    std::function<QCoro::Task<Rows>()> listOrders;
    std::function<QCoro::Task<int>()> countUrgent;
    std::function<QCoro::Task<int>()> countUnseenImportant;
    std::function<QCoro::Task<int>()> totalUnreadMessages;
    std::function<QCoro::Task<int>()> countAdvisorFindings;

    static ShellData &instance();
    // Back to the built-in sources (tests).
    static void reset();
};

struct BadgeCounts
{
    int urgent = 0;
    int unseenImportant = 0;
    int unreadMessages = 0;
    int issues = 0;
    bool operator==(const BadgeCounts &) const = default;
};

// The four counts in order; the first failure stops the sequence and leaves
// the rest at 0.
QCoro::Task<BadgeCounts> countShellBadges();

} // namespace tarvolen
