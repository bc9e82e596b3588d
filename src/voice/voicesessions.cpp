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

// The recogniser's sessions: engine start, errors, restarts and the watchdog.

namespace tarvolen {

using namespace voicedetail;

QCoro::Task<bool> VoiceController::ensureSpeechEngine()
{
    if (m_speechReady)
        co_return true;
    const auto alive = m_alive;
    if (m_speechInit) {
        // Callers that ask while one initialisation runs share its answer.
        while (*alive && m_speechInit)
            co_await waitForSignal(this, &VoiceController::speechInitEnded);
        co_return *alive && m_speechReady;
    }
    m_speechInit = true;
    bool ready = false;
    try {
        // Named first: GCC 12 destroys a capturing temporary inside co_await twice,
        // which over-releases `alive` while the engine still holds these callbacks.
        PlatformSpeech::ErrorCallback onError = [this, alive](const QString &m, bool p) { if (*alive) onSpeechError(m, p); };
        PlatformSpeech::StatusCallback onStatus = [this, alive](const QString &s) { if (*alive) onSpeechStatus(s); };
        ready = co_await m_deps.speech->initialize(std::move(onError), std::move(onStatus));
        if (!ready)
            logWarn(kVoiceTag, QStringLiteral("движок не инициализировался (нет доступа к микрофону?)"));
    } catch (const std::exception &e) {
        logError(kVoiceTag, QStringLiteral("ошибка инициализации движка"), ErrorInfo::fromException(e));
        ready = false;
    }
    if (!*alive)
        co_return false;
    m_speechReady = ready;
    m_speechInit = false;
    Q_EMIT speechInitEnded();
    co_return ready;
}

void VoiceController::onSpeechError(const QString &message, bool permanent)
{
    m_lastEngineEventAt = now();
    if (permanent)
        logWarn(kVoiceTag, QStringLiteral("ошибка движка: ") + message + QStringLiteral(" (permanent)"));
    if (!mounted())
        return;
    if (!dictationRuns()) {
        if (m_wakeListening) {
            m_wakeListening = false;
            Q_EMIT changed();
            if (m_wakeMode)
                scheduleWakeRestart(true);
        } else if (m_dictating) {
            cancelTicker();
            rebuildIdle();
        }
        return;
    }
    if (permanent) {
        m_sessionActive = false;
        cancelTicker();
        if (m_dictating)
            m_deps.speech->cancel();
        rebuildIdle();
        commitDictationToInput();
        return;
    }
    onDictationSessionEnd();
}

void VoiceController::onSpeechStatus(const QString &status)
{
    m_lastEngineEventAt = now();
    if (status != QLatin1String("done") && status != QLatin1String("notListening"))
        return;
    if (!mounted())
        return;
    if (dictationRuns()) {
        // A local recording is not a session of this recogniser.
        if (!m_localRecording)
            onDictationSessionEnd();
        return;
    }
    if (!m_wakeListening) {
        if (m_dictating && !m_localRecording) {
            cancelTicker();
            rebuildIdle();
        }
        return;
    }
    m_wakeListening = false;
    Q_EMIT changed();
    scheduleWakeRestart(false);
}

void VoiceController::startDictationSession()
{
    m_lastEngineEventAt = now();
    m_sessionStartedAt = now();
    m_heardSpeech = false;
    try {
        const auto alive = m_alive;
        ListenOptions o;
        o.dictation = true;
        o.pauseForMs = 8000;
        o.listenForMs = 300000;
        o.onResult = [this, alive](const SpeechResult &r) {
            if (*alive)
                onDictationResult(r);
        };
        o.onSoundLevel = [this, alive] {
            if (*alive)
                m_lastEngineEventAt = now();
        };
        m_deps.speech->listen(o);
    } catch (...) {
        m_speechReady = false;
        throw;
    }
}

void VoiceController::onDictationResult(const SpeechResult &result)
{
    m_lastEngineEventAt = now();
    const QString words = result.words.trimmed();
    if (!words.isEmpty()) {
        m_lastSpeechAt = now();
        m_heardSpeech = true;
    }
    if (!dictationRuns())
        return;
    if (result.final) {
        appendFinalText(words.isEmpty() ? m_partial : words);
        m_partial.clear();
    } else {
        m_partial = result.words;
    }
    Q_EMIT changed();
    if (m_voiceCommandActive)
        m_deps.overlay->setOverlayLiveText(currentDictationText());
}

void VoiceController::onDictationSessionEnd()
{
    if (!dictationRuns() || !mounted())
        return;
    commitPartialText();
    const qint64 sessionMs = msSince(m_sessionStartedAt);
    const qint64 silence = m_lastSpeechAt.msecsTo(now());
    const DictationRestartDecision d = planDictationRestart(m_emptySessions, m_heardSpeech, sessionMs, silence);
    m_emptySessions = d.emptySessions;
    if (!d.keepGoing) {
        if (d.microphoneDead)
            logWarn(kVoiceTag, QStringLiteral("микрофон не слышен (%1 пустых сессий), мягкий стоп").arg(m_emptySessions));
        else
            logWarn(kVoiceTag, QStringLiteral("тишина %1с дольше порога — диктовка завершена").arg(silence / 1000));
        m_sessionActive = false;
        cancelTicker();
        if (m_dictating)
            m_deps.speech->stop();
        rebuildIdle();
        commitDictationToInput();
        return;
    }
    if (m_restartPending)
        return;
    m_restartPending = true;
    m_restartTimer = m_deps.timers->start(d.delayMs, false, [this] {
        m_restartTimer = 0;
        runDetached(restartDictationSession(), kVoiceTag);
    });
}

QCoro::Task<void> VoiceController::restartDictationSession()
{
    m_restartPending = false;
    if (!dictationRuns() || !mounted() || m_deps.speech->isListening())
        co_return;
    const auto alive = m_alive;
    std::optional<QString> failure;
    try {
        if (!m_speechReady) {
            const bool ready = co_await ensureSpeechEngine();
            if (!*alive)
                co_return;
            if (!ready)
                throw std::runtime_error("движок недоступен после переинициализации");
        }
        startDictationSession();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure || !*alive)
        co_return;
    logError(kVoiceTag, QStringLiteral("перезапуск сессии не удался"), ErrorInfo{QStringLiteral("restart"), *failure});
    if (dictationRuns() && mounted()) {
        m_sessionActive = false;
        cancelTicker();
        rebuildIdle();
        commitDictationToInput();
    }
}

void VoiceController::engineWatchdog()
{
    if (!dictationRuns())
        return;
    const qint64 quiet = m_lastEngineEventAt.msecsTo(now());
    if (quiet < 15000)
        return;
    m_lastEngineEventAt = now();
    logWarn(kVoiceTag, QStringLiteral("вотчдог: движок молчит %1с, принудительный перезапуск").arg(quiet / 1000));
    m_deps.speech->cancel();
    if (dictationRuns() && mounted())
        onDictationSessionEnd();
}

} // namespace tarvolen
