#include "teammoney.h"

#include "orders/financeright.h"
#include "team/teamservice.h"

namespace tarvolen {

const QStringList &teamMoneyTables()
{
    static const QStringList tables{QStringLiteral("payments"), QStringLiteral("expenses"), QStringLiteral("task_assignees")};
    return tables;
}

bool isTeamMoneyTable(const QString &table) { return teamMoneyTables().contains(table); }

bool maySendInWorkspace(const QString &table)
{
    return !TeamService::instance().isTeamWorkspace() || !isTeamMoneyTable(table) || hasFinanceRight();
}

} // namespace tarvolen
