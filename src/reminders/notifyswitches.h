#pragma once

#include <QList>
#include <QString>
#include <QCoroTask>

#include <functional>

namespace tarvolen {

// One notification switch: a boolean preference and the value every reader
// takes while it was never stored.
struct NotifySwitch
{
    QString key;
    bool fallback;
};

// The five desktop-reminder switches, then the three in-app channel switches.
const QList<NotifySwitch> &notifySwitches();
bool notifySwitchDefault(const QString &key);

// Stores the switch and does what it takes at once: the digest is planned or
// cancelled, the next-up line shown again or hidden, the deadline, stage and
// nag alarms planned again over unchanged rows. The in-app channel switches
// are read where a signal is delivered.
QCoro::Task<void> applyNotifySwitch(const QString &key, bool value);

// The in-app half of the settings' "Проверить": the signal delivery fills it
// (and reads the "КАНАЛЫ ТАРВОЛЕНА" switches there); until then nothing is shown.
struct NotifyHooks
{
    std::function<QCoro::Task<void>(const QString &title, const QString &body)> deliverTestSignal;
    static NotifyHooks &instance();
};

} // namespace tarvolen
