#include "signaldelivery.h"

#include "diagnostics/log/logservice.h"
#include "importantevents.h"
#include "platform/prefs.h"
#include "platform/screenlock.h"
#include "platform/signalsound.h"
#include "platform/windowcontrol.h"

#include <QGuiApplication>

namespace tarvolen {

namespace {

const QString kDeliveryTag = QStringLiteral("notify");

bool compact()
{
    const auto &hook = SignalHooks::instance().compactMode;
    return hook && hook();
}

bool onWayland()
{
    const auto &hook = SignalHooks::instance().platformName;
    const QString name = hook ? hook() : QGuiApplication::platformName();
    return name.startsWith(QLatin1String("wayland"));
}

} // namespace

SignalHooks &SignalHooks::instance()
{
    static SignalHooks hooks;
    return hooks;
}

bool readSignalSwitch(const QString &key, bool fallback)
{
    Prefs &prefs = Prefs::instance();
    return prefs.contains(key) ? prefs.boolean(key, fallback) : fallback;
}

QCoro::Task<void> deliverSignal(NotifySignal signal, QString dedupKey, QString refType, qint64 refId)
{
    if (!dedupKey.isEmpty()) {
        // A key already filed still shows: the caller decides what repeats.
        QCoro::Task<bool> filing =
            ImportantEventsService::instance().addReminderEvent(signal.body, dedupKey, refId, refType, signal.title);
        co_await std::move(filing);
    }
    const bool locked = ScreenLock::instance().locked();
    if (!locked && readSignalSwitch(QStringLiteral("notify_popup"), true))
        SignalNotifier::instance().showSignalPopup(signal);
    if (const auto &nag = SignalHooks::instance().mascotNag)
        nag(signal.title);
    if (readSignalSwitch(QStringLiteral("notify_sound"), true))
        SignalSound::instance().play();
    if (!locked && signal.loud && readSignalSwitch(QStringLiteral("notify_barge"), false))
        BargeIn::instance().bargeIn();
    logInfo(kDeliveryTag, QStringLiteral("доставлено: ") + signal.title);
}

BargeIn &BargeIn::instance()
{
    static BargeIn *barge = new BargeIn;
    return *barge;
}

BargeIn::BargeIn()
{
    m_hold.setSingleShot(true);
    m_focusCheck.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, &BargeIn::release);
    connect(&m_focusCheck, &QTimer::timeout, this, &BargeIn::checkFocus);
}

void BargeIn::bargeIn()
{
    try {
        WindowControl &w = WindowControl::instance();
        if (onWayland()) {
            w.alert();
            return;
        }
        w.showAndFocus();
        m_focusCheck.start(kFocusCheckMs);
        if (compact())
            return;
        if (!m_holding) {
            m_wasOnTop = w.alwaysOnTop();
            m_holding = true;
            if (!m_wasOnTop)
                w.setAlwaysOnTop(true);
        }
        m_hold.start(m_holdMs);
    } catch (const std::exception &e) {
        logWarn(kDeliveryTag, QStringLiteral("вторжение не удалось: ") + QString::fromUtf8(e.what()));
    }
}

void BargeIn::checkFocus()
{
    try {
        WindowControl &w = WindowControl::instance();
        // Focus-stealing prevention kept the window back: the taskbar asks for the user instead.
        if (!w.isActive())
            w.alert();
    } catch (const std::exception &e) {
        logWarn(kDeliveryTag, QStringLiteral("вторжение не удалось: ") + QString::fromUtf8(e.what()));
    }
}

void BargeIn::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    try {
        WindowControl &w = WindowControl::instance();
        // The compact panel entered meanwhile keeps its own always-on-top.
        if (!compact() && w.alwaysOnTop() != m_wasOnTop)
            w.setAlwaysOnTop(m_wasOnTop);
    } catch (const std::exception &e) {
        logWarn(kDeliveryTag, QStringLiteral("вторжение не удалось: ") + QString::fromUtf8(e.what()));
    }
}

void BargeIn::resetForTest()
{
    m_hold.stop();
    m_focusCheck.stop();
    m_holding = false;
    m_wasOnTop = false;
    m_holdMs = kHoldMs;
}

} // namespace tarvolen
