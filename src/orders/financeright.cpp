#include "financeright.h"

#include "platform/apperror.h"

namespace tarvolen {

std::function<bool()> &financeRightCheck()
{
    static std::function<bool()> check;
    return check;
}

bool hasFinanceRight()
{
    const std::function<bool()> &check = financeRightCheck();
    return check && check();
}

void grantOwnWorkspaceFinanceRight()
{
    financeRightCheck() = [] { return true; };
}

void requireFinanceRight()
{
    if (!hasFinanceRight())
        throw AppError(kFinanceRightError);
}

QString financeRefusalText(const std::exception &e)
{
    const auto *app = dynamic_cast<const AppError *>(&e);
    return app && app->code() == kFinanceRightError ? kFinanceRefusalText : QString();
}

bool changesColumns(const Row &stored, const Row &values, const QStringList &columns)
{
    for (const QString &c : columns) {
        if (!values.contains(c))
            continue;
        if (values.value(c).toString() != stored.value(c).toString())
            return true;
    }
    return false;
}

} // namespace tarvolen
