#include "voicecontroller.h"
#include "voicecontroller_p.h"

#include "speechmodel.h"
#include "voiceoverlay.h"
#include "voicetimers.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"

namespace tarvolen {

using namespace voicedetail;

VoiceController::VoiceController(VoiceHost &host, Deps deps, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_deps(deps)
{
    m_lastSpeechAt = now();
    m_lastEngineEventAt = now();
    connect(m_deps.model, &SpeechModelManager::microphoneLost, this, &VoiceController::onModelMicrophoneLost);
}

VoiceController::~VoiceController()
{
    dispose();
    *m_alive = false;
}

QDateTime VoiceController::now() const { return Clock::instance().now(); }

qint64 VoiceController::msSince(const std::optional<QDateTime> &t) const
{
    return t ? t->msecsTo(now()) : 0;
}

bool VoiceController::mounted() const { return !m_disposed && m_host.voiceMounted(); }

bool VoiceController::canStart() const { return !m_host.voiceBusy() && !m_host.voiceDraftPending(); }

void VoiceController::rebuildIdle()
{
    m_dictating = false;
    m_pinned = false;
    m_pinProgress = 0;
    Q_EMIT changed();
}

void VoiceController::cancelTicker()
{
    if (m_ticker)
        m_deps.timers->cancel(m_ticker);
    m_ticker = 0;
}

void VoiceController::startTicker(bool local)
{
    cancelTicker();
    m_ticker = m_deps.timers->start(1000, true, [this, local] {
        if (local) {
            tickLocalRecording();
            return;
        }
        if (mounted() && m_startedAt) {
            m_elapsedMs = msSince(m_startedAt);
            Q_EMIT changed();
            engineWatchdog();
        }
    });
}

// ---------------------------------------------------------------- gestures

void VoiceController::micLongPressed()
{
    if (!canStart())
        return;
    runDetached(startPushToTalk(), kVoiceTag);
}

void VoiceController::micMoved(double dy) { updateSwipeToPin(dy); }

void VoiceController::micReleased()
{
    if (m_pinned)
        return;
    runDetached(stopPushToTalk(), kVoiceTag);
}

void VoiceController::micTapped()
{
    if (m_pinned) {
        runDetached(stopPushToTalk(), kVoiceTag);
        return;
    }
    if (m_dictating) {
        runDetached(stopPushToTalk(), kVoiceTag);
        return;
    }
    if (!canStart())
        return;
    const auto alive = m_alive;
    runDetached(
        [this, alive]() -> QCoro::Task<void> {
            co_await startPushToTalk();
            if (*alive && mounted() && m_dictating) {
                m_pinned = true;
                Q_EMIT changed();
            }
        },
        kVoiceTag);
}

void VoiceController::panelCancel() { cancelDictation(); }
void VoiceController::panelDone() { runDetached(stopPushToTalk(), kVoiceTag); }
void VoiceController::wakeToggleTapped() { runDetached(toggleWakeMode(), kVoiceTag); }

void VoiceController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    cancelTicker();
    for (int *t : {&m_wakeTimer, &m_commandTimer, &m_restartTimer, &m_resultTimer}) {
        if (*t)
            m_deps.timers->cancel(*t);
        *t = 0;
    }
    // The microphone must not outlive the screen: a local recording left
    // running would be continued by the next screen's start, and a listening
    // wake session keeps its own stream open.
    if (m_localRecording) {
        m_localRecording = false;
        m_deps.model->cancelModelStream();
    }
    m_sessionActive = false;
    m_wakeListening = false;
    if (m_deps.speech->isListening())
        m_deps.speech->cancel();
    if (m_voiceCommandActive) {
        m_voiceCommandActive = false;
        m_deps.overlay->hideVoiceOverlay();
    }
}

} // namespace tarvolen
