#include "notificationsettingsstate.h"

#include "diagnostics/log/detached.h"
#include "platform/prefs.h"
#include "reminders/notificationservice.h"
#include "reminders/notifyswitches.h"
#include "ui/datetexts.h"
#include "ui/overlayhost.h"

#include <QPointer>

namespace tarvolen {

namespace {
const QString kTag = QStringLiteral("notify");

QVariantMap defaultSwitches()
{
    QVariantMap map;
    for (const NotifySwitch &s : notifySwitches())
        map.insert(s.key, s.fallback);
    return map;
}
} // namespace

NotificationSettingsState::NotificationSettingsState(QObject *parent)
    : QObject(parent)
    , m_switches(defaultSwitches())
{
    // "Do not disturb" switched on or off while the screen shows.
    connect(&NotifierEvents::instance(), &NotifierEvents::inhibitedChanged, this, [this](bool on) {
        if (m_loading || m_toastsOff == on)
            return;
        m_toastsOff = on;
        Q_EMIT changed();
    });
}

void NotificationSettingsState::componentComplete()
{
    if (m_autoLoad)
        load();
}

QString NotificationSettingsState::pendingFigure() const
{
    return m_pending < 0 ? QStringLiteral("—") : QString::number(m_pending);
}

QString NotificationSettingsState::pendingCaptionFor(int count)
{
    if (count < 0)
        return QStringLiteral("считаю…");
    return pluralFormRu(count, QStringLiteral("будильник стоит"), QStringLiteral("будильника стоит"),
                    QStringLiteral("будильников стоит"));
}

QString NotificationSettingsState::pendingCaption() const { return pendingCaptionFor(m_pending); }

QString NotificationSettingsState::exactText() const
{
    if (m_exact < 0)
        return QStringLiteral("проверяю точность");
    if (m_exact == 0)
        return QStringLiteral("Точные будильники запрещены системой — напоминания придут с задержкой до ~15 минут");
    return QStringLiteral("Точные будильники разрешены");
}

QString NotificationSettingsState::exactTone() const
{
    return m_exact < 0 ? QStringLiteral("pending") : m_exact == 0 ? QStringLiteral("bad") : QStringLiteral("ok");
}

void NotificationSettingsState::load() { runDetached(loadNotificationSettings(), kTag); }

QCoro::Task<void> NotificationSettingsState::loadNotificationSettings()
{
    QPointer<NotificationSettingsState> self(this);
    NotificationService &service = NotificationService::instance();
    const int pending = co_await service.countPendingNotifications();
    const bool exact = co_await service.canScheduleExactAlarms();
    const bool allowed = co_await service.areNotificationsAllowed();
    // The desktop-wide switch ("do not disturb") comes with the same answer of the service.
    const bool toastsOff = allowed && service.serverStatus().inhibited;
    if (!self)
        co_return;
    QVariantMap map;
    for (const NotifySwitch &s : notifySwitches())
        map.insert(s.key, NotificationService::readNotifySwitch(s.key, s.fallback));
    m_switches = map;
    m_pending = pending;
    m_exact = exact ? 1 : 0;
    m_toastsOff = toastsOff;
    m_allowed = allowed;
    m_loading = false;
    Q_EMIT changed();
}

void NotificationSettingsState::setSwitch(const QString &key, bool value)
{
    if (!m_switches.contains(key))
        return;
    m_switches.insert(key, value);
    Q_EMIT changed();
    runDetached(applyNotifySwitch(key, value), kTag);
}

void NotificationSettingsState::sendTestSignal() { runDetached(sendTest(), kTag); }

QCoro::Task<void> NotificationSettingsState::sendTest()
{
    QPointer<NotificationSettingsState> self(this);
    NotificationService &service = NotificationService::instance();
    co_await service.requestNotificationPermissions();
    co_await service.showTestNotification();
    if (auto deliver = NotifyHooks::instance().deliverTestSignal) {
        const QString title = QStringLiteral("Проверка связи");
        const QString body = QStringLiteral("Так выглядит напоминание ТАРВОЛЕНА.");
        co_await deliver(title, body);
    }
    if (self)
        co_await self->loadNotificationSettings();
}

void NotificationSettingsState::allowNotifications() { runDetached(askAllowed(), kTag); }

QCoro::Task<void> NotificationSettingsState::askAllowed()
{
    QPointer<NotificationSettingsState> self(this);
    const bool allowed = co_await NotificationService::instance().areNotificationsAllowed();
    if (!self)
        co_return;
    if (!allowed) {
        // The desktop has no permission to ask for again: what is missing is the service itself.
        OverlayHost::Snack snack;
        snack.text = QStringLiteral("Служба уведомлений рабочего стола не отвечает — системные напоминания не придут. "
                                    "Плашки ТАРВОЛЕНА работают всё равно.");
        snack.durationMs = 6000;
        OverlayHost::instance().showSnack(snack);
    }
    co_await self->loadNotificationSettings();
}

} // namespace tarvolen
