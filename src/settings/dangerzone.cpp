#include "dangerzone.h"

#include "data/backupservice.h"
#include "data/datachange.h"
#include "data/wipeservice.h"
#include "diagnostics/log/logservice.h"
#include "platform/prefs.h"
#include "team/teamservice.h"

#include <QPointer>

namespace tarvolen {

namespace {
const QString kDangerTag = QStringLiteral("settings");

// No role has the right to erase the shared base, so the team workspace
// refuses the wipe whoever asks.
QString activeWorkspace() { return TeamService::instance().state().activeWorkspace; }
} // namespace

DangerZoneState::DangerZoneState(QObject *parent)
    : QObject(parent)
{
}

DangerZoneState::~DangerZoneState() = default;

QString DangerZoneState::blockedText() const
{
    if (activeWorkspace() == QLatin1String("own"))
        return {};
    return QStringLiteral("Сейчас открыто пространство команды: стирание удалило бы записи всех участников. "
                          "Переключитесь на своё пространство — стереть данные команды пока нельзя.");
}

bool DangerZoneState::canWipe(const QString &typed) { return typed.trimmed().toUpper() == kConfirmWord; }

void DangerZoneState::wipe()
{
    [](QPointer<DangerZoneState> self) -> QCoro::Task<void> {
        QString snack = co_await self->runWipe();
        if (self)
            Q_EMIT self->wipeFinished(snack);
    }(this);
}

QCoro::Task<QString> DangerZoneState::runWipe()
{
    // The wipe is captured for sync, so in a team workspace it would erase
    // every member's records on their devices too.
    const QString blocked = blockedText();
    if (!blocked.isEmpty())
        co_return blocked;
    if (m_busy)
        co_return QString();
    QPointer<DangerZoneState> self(this);
    m_busy = true;
    Q_EMIT busyChanged();
    QString snack;
    try {
        const int count = co_await wipeBusinessData();
        notifyDataChanged();
        snack = count != 0 ? QStringLiteral("Стёрто записей: ") + QString::number(count) + QStringLiteral(". База чистая.")
                           : QStringLiteral("Данных дела и не было — база уже чистая");
    } catch (const std::exception &e) {
        logError(kDangerTag, QStringLiteral("стирание данных не удалось"), ErrorInfo::fromException(e));
        snack = QStringLiteral("Не получилось стереть: ничего не удалено. Детали в журнале.");
    }
    if (self) {
        m_busy = false;
        Q_EMIT busyChanged();
    }
    co_return snack;
}

void DangerZoneState::saveCopy()
{
    [](QPointer<DangerZoneState> self) -> QCoro::Task<void> {
        QString snack = co_await self->runSaveCopy();
        if (self && !snack.isEmpty())
            Q_EMIT self->saveCopyFinished(snack);
    }(this);
}

// The app's own save dialog asks where the copy goes; a cancel answers the
// empty text and shows nothing.
QCoro::Task<QString> DangerZoneState::runSaveCopy()
{
    QString snack = co_await saveCopyFromWipeDialog();
    co_return snack;
}

} // namespace tarvolen
