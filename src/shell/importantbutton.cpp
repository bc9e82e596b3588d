#include "importantbutton.h"

#include "shelldata.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"

namespace tarvolen {

ImportantButtonState::ImportantButtonState(QObject *parent) : QObject(parent)
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { refreshImportantBadge(); });
    connect(&BadgeSources::instance(), &BadgeSources::moved, this, [this] { refreshImportantBadge(); });
    refreshImportantBadge();
}

ImportantButtonState::~ImportantButtonState() { *m_alive = false; }

QString ImportantButtonState::importantBadgeText(int sum)
{
    if (sum <= 0)
        return {};
    return sum < 100 ? QString::number(sum) : QStringLiteral("99+");
}

void ImportantButtonState::refreshImportantBadge()
{
    runDetached([](ImportantButtonState *self, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
        ShellData &d = ShellData::instance();
        int unseen = 0;
        int urgent = 0;
        try {
            unseen = co_await d.countUnseenImportant();
        } catch (...) {
        }
        // A failed agenda read only means no urgent part until the next change.
        try {
            urgent = co_await d.countUrgent();
        } catch (...) {
        }
        if (!*alive || (unseen == self->m_unseen && urgent == self->m_urgent))
            co_return;
        self->m_unseen = unseen;
        self->m_urgent = urgent;
        Q_EMIT self->countsChanged();
    }(this, m_alive), QStringLiteral("shell"));
}

} // namespace tarvolen
