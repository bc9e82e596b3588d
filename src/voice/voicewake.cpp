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

// The wake phrase: the listening session, its restarts and the voice command after it.

namespace tarvolen {

using namespace voicedetail;

void VoiceController::setWake(bool on)
{
    if (m_wakeMode != on) {
        m_wakeMode = on;
        Q_EMIT changed();
    }
    m_host.voiceWakeModeChanged(on);
    WakeModeNotifier::instance().setWakeModeOn(on);
}

QCoro::Task<void> VoiceController::toggleWakeMode()
{
    const bool next = !m_wakeMode;
    logInfo(kVoiceTag, QStringLiteral("прослушка «Тарволен»: ") + (next ? QStringLiteral("вкл") : QStringLiteral("выкл")));
    if (!next) {
        Prefs::instance().setValue(kWakePref, false);
        setWake(false);
        stopWakeSession();
        co_return;
    }
    co_await runWakeOn();
}

QCoro::Task<void> VoiceController::runWakeOn()
{
    const auto alive = m_alive;
    // Switching on claims nothing until the recogniser is really there.
    const bool ready = co_await ensureSpeechEngine();
    if (!*alive)
        co_return;
    if (!ready) {
        const SpeechUnavailable why = m_deps.speech->unavailable();
        if (!mounted())
            co_return;
        if (why.modelMissing)
            offerSpeechModelDownload();
        else
            m_host.voiceSnack(QStringLiteral("Прослушка не включилась: ") + why.reason, 4000);
        co_return;
    }
    if (!mounted())
        co_return;
    Prefs::instance().setValue(kWakePref, true);
    setWake(true);
    m_wakeRestarts = 0;
    m_wakeWindowStart = now();
    m_host.voiceSnack(QStringLiteral("Слушаю. Скажите «Тарволен» или «Ассистент» с любого экрана."), 2000);
    co_await startWakeSession();
}

QCoro::Task<void> VoiceController::resumeWakeMode()
{
    if (!Prefs::instance().boolean(kWakePref) || !mounted() || m_wakeMode)
        co_return;
    const auto alive = m_alive;
    const bool ready = co_await ensureSpeechEngine();
    if (!*alive || !mounted())
        co_return;
    if (!ready) {
        // The preference stays for a run that has the recogniser.
        static bool told = false;
        if (!told) {
            told = true;
            logWarn(kVoiceTag, QStringLiteral("прослушка не включилась: ") + m_deps.speech->unavailable().reason);
        }
        co_return;
    }
    setWake(true);
    co_await startWakeSession();
}

QCoro::Task<void> VoiceController::startWakeSession()
{
    if (!m_wakeMode || dictationRuns() || m_host.voiceBusy() || m_host.voiceDraftPending() || m_wakeListening
        || m_deps.speech->isListening() || m_voiceCommandActive)
        co_return;
    const auto alive = m_alive;
    const bool ready = co_await ensureSpeechEngine();
    if (!*alive || !mounted())
        co_return;
    if (!ready) {
        if (m_wakeMode)
            scheduleWakeRestart(true);
        co_return;
    }
    // Re-checked: a dictation may have begun while the engine was asked.
    if (!m_wakeMode || dictationRuns() || m_wakeListening || m_deps.speech->isListening())
        co_return;
    m_wakeListening = true;
    Q_EMIT changed();
    try {
        ListenOptions o;
        o.dictation = false;
        o.pauseForMs = 6000;
        o.listenForMs = 300000;
        o.onResult = [this, alive](const SpeechResult &r) {
            if (*alive)
                detectWakePhrase(r);
        };
        m_deps.speech->listen(o);
    } catch (const std::exception &e) {
        logWarn(kVoiceTag, QStringLiteral("wake-сессия не стартовала: ") + QString::fromUtf8(e.what()));
        m_wakeListening = false;
        m_speechReady = false;
        Q_EMIT changed();
        if (m_wakeMode)
            scheduleWakeRestart(true);
    }
}

void VoiceController::stopWakeSession()
{
    m_wakeListening = false;
    if (m_wakeTimer)
        m_deps.timers->cancel(m_wakeTimer);
    m_wakeTimer = 0;
    if (!m_sessionActive && m_deps.speech->isListening())
        m_deps.speech->cancel();
    Q_EMIT changed();
}

void VoiceController::scheduleWakeRestart(bool afterFailure)
{
    if (!m_wakeMode || dictationRuns() || m_host.voiceBusy() || !mounted())
        return;
    int delay = 500;
    if (afterFailure) {
        if (!m_wakeWindowStart || m_wakeWindowStart->msecsTo(now()) > 30000) {
            m_wakeWindowStart = now();
            m_wakeRestarts = 0;
        }
        ++m_wakeRestarts;
        if (m_wakeRestarts > 8)
            delay = 4000;
    }
    if (m_wakeTimer)
        m_deps.timers->cancel(m_wakeTimer);
    m_wakeTimer = m_deps.timers->start(delay, false, [this] {
        m_wakeTimer = 0;
        if (m_wakeMode && !dictationRuns() && !m_host.voiceBusy() && mounted() && !m_wakeListening
            && !m_deps.speech->isListening())
            runDetached(startWakeSession(), kVoiceTag);
    });
}

void VoiceController::detectWakePhrase(const SpeechResult &result)
{
    m_lastEngineEventAt = now();
    m_wakeRestarts = 0;
    if (!m_wakeListening)
        return;
    const WakeMatch match = tarvolen::detectWakePhrase(result.words);
    if (!match.found)
        return;
    m_wakeListening = false;
    Q_EMIT changed();
    if (m_deps.speech->isListening())
        m_deps.speech->cancel();
    const QString command = match.command;
    if (m_commandTimer)
        m_deps.timers->cancel(m_commandTimer);
    m_commandTimer = m_deps.timers->start(350, false, [this, command] {
        m_commandTimer = 0;
        if (mounted())
            runDetached(startVoiceCommand(command), kVoiceTag);
    });
}

QCoro::Task<void> VoiceController::startVoiceCommand(QString command)
{
    if (dictationRuns() || m_host.voiceBusy() || m_host.voiceDraftPending())
        co_return;
    const auto alive = m_alive;
    m_voiceCommandActive = true;
    Q_EMIT changed();
    m_deps.overlay->showVoiceOverlay([this, alive] { if (*alive) cancelVoiceCommand(); },
                                     [this, alive] { if (*alive) runDetached(finishVoiceCommand(), kVoiceTag); });
    co_await startPushToTalk();
    if (!*alive)
        co_return;
    if (!mounted() || !m_dictating) {
        m_voiceCommandActive = false;
        Q_EMIT changed();
        m_deps.overlay->hideVoiceOverlay();
        if (m_wakeMode)
            scheduleWakeRestart();
        co_return;
    }
    m_pinned = true;
    if (!command.isEmpty())
        m_committed = command;
    Q_EMIT changed();
    m_deps.overlay->setOverlayLiveText(currentDictationText());
}

QCoro::Task<void> VoiceController::finishVoiceCommand()
{
    if (!m_voiceCommandActive)
        co_return;
    const auto alive = m_alive;
    if (m_localRecording) {
        m_localRecording = false;
        QString text;
        try {
            text = m_deps.model->stopAndRecognize();
        } catch (const std::exception &e) {
            logError(kVoiceTag, QStringLiteral("разбор записи сорвался"), ErrorInfo::fromException(e));
        }
        if (!text.isEmpty())
            m_partial = text;
    }
    m_sessionActive = false;
    m_startedAt.reset();
    cancelTicker();
    if (m_dictating || m_deps.speech->isListening())
        m_deps.speech->stop();
    rebuildIdle();
    commitDictationToInput();
    const QString input = m_host.voiceInputText().trimmed();
    m_committed.clear();
    m_partial.clear();
    m_prefix.clear();
    if (!input.isEmpty()) {
        m_deps.overlay->setOverlayProcessing();
        m_host.voiceClearLastBotReply();
        co_await m_host.voiceSend();
        if (!*alive)
            co_return;
        const QString reply = m_host.voiceLastBotReply().trimmed();
        VoiceOverlayController &overlay = *m_deps.overlay;
        if (overlay.shown()) {
            overlay.showOverlayResult(reply.isEmpty() ? QStringLiteral("Сделано.") : reply);
            const int serial = overlay.serial();
            if (m_resultTimer)
                m_deps.timers->cancel(m_resultTimer);
            m_resultTimer = m_deps.timers->start(4000, false, [this, serial] {
                m_resultTimer = 0;
                VoiceOverlayController &o = *m_deps.overlay;
                if (o.shown() && o.serial() == serial && o.overlayMode() == AssistantOverlayMode::result)
                    o.hideVoiceOverlay();
            });
        }
        m_voiceCommandActive = false;
        Q_EMIT changed();
        co_return;
    }
    m_voiceCommandActive = false;
    Q_EMIT changed();
    m_deps.overlay->hideVoiceOverlay();
    if (m_wakeMode)
        scheduleWakeRestart();
}

void VoiceController::cancelVoiceCommand()
{
    if (m_localRecording) {
        m_localRecording = false;
        m_deps.model->cancelModelStream();
    }
    m_sessionActive = false;
    m_startedAt.reset();
    cancelTicker();
    if (m_dictating || m_deps.speech->isListening())
        m_deps.speech->cancel();
    m_committed.clear();
    m_partial.clear();
    m_prefix.clear();
    rebuildIdle();
    m_voiceCommandActive = false;
    Q_EMIT changed();
    m_deps.overlay->hideVoiceOverlay();
    if (m_wakeMode)
        scheduleWakeRestart();
}

void VoiceController::messageHandled()
{
    if (m_wakeMode)
        scheduleWakeRestart();
}

} // namespace tarvolen
