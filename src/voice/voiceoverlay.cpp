#include "voiceoverlay.h"

namespace tarvolen {

VoiceOverlayController &VoiceOverlayController::instance()
{
    static VoiceOverlayController *c = new VoiceOverlayController;
    return *c;
}

QString VoiceOverlayController::overlayModeName() const
{
    switch (m_mode) {
    case AssistantOverlayMode::processing:
        return QStringLiteral("processing");
    case AssistantOverlayMode::result:
        return QStringLiteral("result");
    case AssistantOverlayMode::listening:
        break;
    }
    return QStringLiteral("listening");
}

void VoiceOverlayController::setMode(AssistantOverlayMode m)
{
    if (m_mode == m)
        return;
    m_mode = m;
    Q_EMIT modeChanged();
}

void VoiceOverlayController::showVoiceOverlay(std::function<void()> cancel, std::function<void()> finish)
{
    m_cancel = std::move(cancel);
    m_finish = std::move(finish);
    ++m_serial;
    setMode(AssistantOverlayMode::listening);
    setOverlayLiveText(QString());
    if (!m_result.isEmpty()) {
        m_result.clear();
        Q_EMIT resultTextChanged();
    }
    if (!m_shown) {
        m_shown = true;
        Q_EMIT shownChanged();
    }
}

void VoiceOverlayController::hideVoiceOverlay()
{
    m_cancel = nullptr;
    m_finish = nullptr;
    if (m_shown) {
        m_shown = false;
        Q_EMIT shownChanged();
    }
}

void VoiceOverlayController::setOverlayLiveText(const QString &text)
{
    if (m_live == text)
        return;
    m_live = text;
    Q_EMIT liveTextChanged();
}

void VoiceOverlayController::setOverlayProcessing() { setMode(AssistantOverlayMode::processing); }

void VoiceOverlayController::showOverlayResult(const QString &text)
{
    if (m_result != text) {
        m_result = text;
        Q_EMIT resultTextChanged();
    }
    setMode(AssistantOverlayMode::result);
}

void VoiceOverlayController::cancelTapped()
{
    if (const std::function<void()> fn = m_cancel)
        fn();
}

void VoiceOverlayController::finishTapped()
{
    if (const std::function<void()> fn = m_finish)
        fn();
}

void VoiceOverlayController::backdropTapped()
{
    if (m_mode == AssistantOverlayMode::listening)
        cancelTapped();
}

WakeModeNotifier &WakeModeNotifier::instance()
{
    static WakeModeNotifier *n = new WakeModeNotifier;
    return *n;
}

void WakeModeNotifier::setWakeModeOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    Q_EMIT wakeModeOnChanged();
}

} // namespace tarvolen
