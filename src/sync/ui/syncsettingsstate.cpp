#include "syncsettingsstate.h"

#include "data/backupservice.h"
#include "data/export/csvexport.h"
#include "diagnostics/log/detached.h"
#include "platform/clock.h"
#include "sync/workspaces.h"
#include "ui/overlayhost.h"

#include <QPointer>

namespace tarvolen {

namespace {
const QString kSyncPageTag = QStringLiteral("sync");
}

SyncSettingsState::SyncSettingsState(QObject *parent)
    : QObject(parent)
{
    SyncEngine &e = SyncEngine::instance();
    connect(&e, &SyncEngine::phaseChanged, this, &SyncSettingsState::phaseChanged);
    connect(&e, &SyncEngine::keyMismatchChanged, this, &SyncSettingsState::phaseChanged);
    connect(&e, &SyncEngine::lastOkAtChanged, this, &SyncSettingsState::lastOkAtChanged);
    connect(&e, &SyncEngine::pendingCountChanged, this, &SyncSettingsState::pendingChanged);
    connect(&e, &SyncEngine::skippedCountChanged, this, &SyncSettingsState::skippedChanged);
    connect(&e, &SyncEngine::pullProgressChanged, this, &SyncSettingsState::pullProgressChanged);
    connect(&e, &SyncEngine::lostEditsChanged, this, &SyncSettingsState::lostEditsChanged);
}

QString SyncSettingsState::phase() const
{
    switch (SyncEngine::instance().phase()) {
    case SyncEngine::Phase::Off: return QStringLiteral("off");
    case SyncEngine::Phase::Idle: return QStringLiteral("idle");
    case SyncEngine::Phase::Syncing: return QStringLiteral("syncing");
    case SyncEngine::Phase::Error: return QStringLiteral("error");
    }
    return QStringLiteral("off");
}

QString SyncSettingsState::title() const
{
    const QString p = phase();
    if (p == QLatin1String("idle"))
        return QStringLiteral("В облаке");
    if (p == QLatin1String("syncing"))
        return QStringLiteral("Синхронизация…");
    if (p == QLatin1String("error"))
        return SyncEngine::instance().keyMismatch() ? QStringLiteral("Нужен Ключ аккаунта") : QStringLiteral("Нет связи с облаком");
    return QStringLiteral("Облако не подключено");
}

QString SyncSettingsState::description() const
{
    const QString p = phase();
    if (p == QLatin1String("idle"))
        return QStringLiteral("Данные зашифрованы на устройстве и синхронизированы.");
    if (p == QLatin1String("syncing"))
        return QStringLiteral("Идёт обмен с облаком.");
    if (p == QLatin1String("error"))
        return SyncEngine::instance().keyMismatch()
            ? QStringLiteral("Данные этого аккаунта зашифрованы другим ключом — войдите по Ключу аккаунта.")
            : QStringLiteral("Изменения копятся на устройстве и уедут сами, как только появится сеть.");
    return QStringLiteral("Данные хранятся только на этом устройстве. Подключение настраивается один раз и включает резервную копию.");
}

QString SyncSettingsState::statusColor() const
{
    const QString p = phase();
    if (p == QLatin1String("idle"))
        return QStringLiteral("#23C98C");
    if (p == QLatin1String("syncing"))
        return QStringLiteral("#6E59F0");
    if (p == QLatin1String("error"))
        return QStringLiteral("#FF5A6A");
    return QStringLiteral("#8E8E9A");
}

bool SyncSettingsState::syncEnabled() const
{
    const QString p = phase();
    return p != QLatin1String("off") && p != QLatin1String("syncing");
}

bool SyncSettingsState::syncing() const { return phase() == QLatin1String("syncing"); }

QString SyncSettingsState::syncButtonText() const
{
    return syncing() ? QStringLiteral("Синхронизация…") : QStringLiteral("Синхронизировать сейчас");
}

bool SyncSettingsState::showOffNote() const { return phase() == QLatin1String("off"); }

QString SyncSettingsState::lastExchangeText(const QDateTime &lastOkAt, const QDateTime &now)
{
    if (!lastOkAt.isValid())
        return QStringLiteral("ещё не было");
    const QDateTime local = lastOkAt.toLocalTime();
    const QString hm = local.toString(QStringLiteral("HH:mm"));
    if (local.date() == now.toLocalTime().date())
        return QStringLiteral("сегодня в ") + hm;
    return local.toString(QStringLiteral("dd.MM")) + QStringLiteral(" в ") + hm;
}

QString SyncSettingsState::lastExchangeText() const
{
    return lastExchangeText(SyncEngine::instance().lastOkAt(), Clock::instance().now());
}

QString SyncSettingsState::pendingText(int count)
{
    return count <= 0 ? QStringLiteral("всё в облаке") : QString::number(count) + QStringLiteral(" зап.");
}

QString SyncSettingsState::pendingText() const { return pendingText(SyncEngine::instance().pendingCount()); }

QString SyncSettingsState::pullProgress() const { return SyncEngine::instance().pullProgress(); }

bool SyncSettingsState::longPull() const { return SyncEngine::instance().pullingMany(); }

QString SyncSettingsState::lostEditsText() const { return SyncEngine::instance().lostEditsText(); }

bool SyncSettingsState::showSkipped() const { return SyncEngine::instance().skippedCount() > 0; }

QString SyncSettingsState::skippedText() const { return QString::number(SyncEngine::instance().skippedCount()) + QStringLiteral(" зап."); }

bool SyncSettingsState::showRefused() const { return SyncEngine::instance().refusedCount() > 0; }

QString SyncSettingsState::refusedText() const { return QString::number(SyncEngine::instance().refusedCount()) + QStringLiteral(" зап."); }

void SyncSettingsState::say(const QString &text, int durationMs)
{
    OverlayHost::Snack snack;
    snack.text = text;
    snack.durationMs = durationMs;
    OverlayHost::instance().showSnack(snack);
    Q_EMIT message(text, durationMs);
}

void SyncSettingsState::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    Q_EMIT busyChanged();
}

void SyncSettingsState::syncNow()
{
    if (!syncEnabled())
        return;
    runDetached(runSyncNow(), kSyncPageTag);
}

QCoro::Task<void> SyncSettingsState::runSyncNow()
{
    QPointer<SyncSettingsState> self(this);
    const bool ok = co_await SyncEngine::instance().runSyncCycle();
    if (self)
        self->say(ok ? QStringLiteral("Синхронизировано") : QStringLiteral("Не получилось: проверьте сеть"), 2000);
}

void SyncSettingsState::resendAll() { runDetached(runResend(), kSyncPageTag); }

QCoro::Task<void> SyncSettingsState::runResend()
{
    QPointer<SyncSettingsState> self(this);
    const int n = co_await markAllDirty();
    runDetached([]() -> QCoro::Task<void> { co_await SyncEngine::instance().runSyncCycle(); }, kSyncPageTag);
    if (!self)
        co_return;
    runDetached([]() -> QCoro::Task<void> { co_await SyncEngine::instance().refreshPendingCount(); }, kSyncPageTag);
    self->say(QStringLiteral("Поставил в очередь ") + QString::number(n) + QStringLiteral(" записей, отправляю в фоне"), 4000);
}

void SyncSettingsState::saveBackup()
{
    if (m_busy)
        return;
    runDetached(runBackup(), kSyncPageTag);
}

QCoro::Task<void> SyncSettingsState::runBackup()
{
    QPointer<SyncSettingsState> self(this);
    setBusy(true);
    const std::optional<QString> problem = co_await BackupService::instance().exportBackup();
    if (!self)
        co_return;
    self->setBusy(false);
    if (problem && problem->isEmpty())
        co_return; // nothing chosen
    self->say(problem ? *problem : BackupService::kSavedFromWipe, 3000);
}

void SyncSettingsState::restoreBackup()
{
    if (m_busy)
        return;
    runDetached(runRestore(), kSyncPageTag);
}

QCoro::Task<void> SyncSettingsState::runRestore()
{
    QPointer<SyncSettingsState> self(this);
    setBusy(true);
    const std::optional<QString> problem = co_await BackupService::instance().restoreBackup();
    if (!self)
        co_return;
    self->setBusy(false);
    if (problem && problem->isEmpty())
        co_return;
    self->say(problem ? *problem : BackupService::kRestored, 3000);
}

void SyncSettingsState::exportCsv()
{
    if (m_busy)
        return;
    runDetached(runCsv(), kSyncPageTag);
}

QCoro::Task<void> SyncSettingsState::runCsv()
{
    QPointer<SyncSettingsState> self(this);
    setBusy(true);
    const QString text = co_await onCsvExportTap();
    if (!self)
        co_return;
    self->setBusy(false);
    if (!text.isEmpty())
        self->say(text, 3000);
}

} // namespace tarvolen
