#include "voicecontroller.h"

#include "speechmodel.h"
#include "voiceoverlay.h"
#include "voicetimers.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"

namespace tarvolen {

namespace {
const QString kVoiceTag = QStringLiteral("voice");
const QString kWakePref = QStringLiteral("wake_mode");
const QString kOfferText = QStringLiteral(
    "Распознавание речи работает офлайн — нужен разовый файл (28 МБ). Скачать? Голос при этом никуда не отправляется.");
} // namespace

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

// ---------------------------------------------------------------- dictation

QCoro::Task<void> VoiceController::startPushToTalk()
{
    if (m_dictating || m_host.voiceBusy() || m_host.voiceDraftPending())
        co_return;
    // One microphone owner: a listening wake session gives way first.
    if (m_wakeListening) {
        m_wakeListening = false;
        if (m_deps.speech->isListening())
            m_deps.speech->cancel();
        Q_EMIT changed();
    }
    if (m_deps.localModel) {
        co_await startLocalRecording();
        co_return;
    }
    const auto alive = m_alive;
    const bool ready = co_await ensureSpeechEngine();
    if (!*alive)
        co_return;
    if (!ready) {
        if (mounted())
            m_host.voiceSnack(QStringLiteral("Голосовой ввод пока только на телефоне: на компьютере нет движка распознавания. "
                                             "Продиктуйте в приложении на телефоне или напишите текстом."),
                              4000);
        co_return;
    }
    m_prefix = dictationPrefixOf(m_host.voiceInputText());
    m_committed.clear();
    m_partial.clear();
    m_host.voiceUsed();
    m_sessionActive = true;
    m_emptySessions = 0;
    m_lastSpeechAt = now();
    m_sessionStartedAt.reset();
    m_startedAt = now();
    m_elapsedMs = 0;
    m_dictating = true;
    m_pinned = false;
    m_pinProgress = 0;
    Q_EMIT changed();
    startTicker(false);
    logInfo(kVoiceTag, QStringLiteral("старт записи (PTT)"));
    try {
        startDictationSession();
    } catch (const std::exception &e) {
        logError(kVoiceTag, QStringLiteral("старт записи не удался"), ErrorInfo::fromException(e));
        m_sessionActive = false;
        cancelTicker();
        if (mounted()) {
            rebuildIdle();
            m_host.voiceSnack(QStringLiteral("Микрофон не ответил. Попробуйте ещё раз."), 4000);
        }
    }
}

QCoro::Task<void> VoiceController::startLocalRecording()
{
    const auto alive = m_alive;
    SpeechModelManager &model = *m_deps.model;
    if (!model.isSpeechModelReady()) {
        if (mounted())
            offerSpeechModelDownload();
        co_return;
    }
    std::optional<QString> failed;
    try {
        std::function<void(const QString &)> onPartial = [this, alive](const QString &text) {
            if (!*alive || !mounted())
                return;
            m_partial = text;
            Q_EMIT changed();
            if (m_voiceCommandActive)
                m_deps.overlay->setOverlayLiveText(currentDictationText());
        };
        failed = co_await model.startModelStream(std::move(onPartial));
    } catch (const SpeechError &e) {
        if (!*alive)
            co_return;
        logError(kVoiceTag, QStringLiteral("движок распознавания не поднялся"), ErrorInfo{QStringLiteral("SpeechError"), e.text()});
        if (e.kind() == SpeechError::Kind::Model) {
            // A model that does not load is fetched again; a chosen folder is left as it is.
            model.dropBrokenModel();
            if (mounted())
                offerSpeechModelDownload(e.text());
        } else if (mounted()) {
            m_host.voiceSnack(e.text(), 4000);
        }
        co_return;
    }
    if (!*alive)
        co_return;
    if (failed) {
        if (mounted())
            m_host.voiceSnack(*failed, 4000);
        co_return;
    }
    if (!mounted()) {
        // The screen went while the microphone opened.
        model.cancelModelStream();
        co_return;
    }
    m_prefix = dictationPrefixOf(m_host.voiceInputText());
    m_committed.clear();
    m_partial.clear();
    m_host.voiceUsed();
    m_localRecording = true;
    m_sessionActive = true;
    m_startedAt = now();
    m_elapsedMs = 0;
    m_dictating = true;
    m_pinned = false;
    m_pinProgress = 0;
    Q_EMIT changed();
    startTicker(true);
    logInfo(kVoiceTag, QStringLiteral("старт записи (ПК, локальная модель)"));
}

void VoiceController::tickLocalRecording()
{
    if (!mounted() || !m_startedAt)
        return;
    m_elapsedMs = msSince(m_startedAt);
    Q_EMIT changed();
    if (m_elapsedMs >= 90000)
        runDetached(finishLocalRecording(false), kVoiceTag);
}

QCoro::Task<void> VoiceController::finishLocalRecording(bool send)
{
    if (!m_localRecording)
        co_return;
    const auto alive = m_alive;
    m_localRecording = false;
    m_sessionActive = false;
    m_startedAt.reset();
    cancelTicker();
    m_dictating = false;
    m_pinned = false;
    m_pinProgress = 0;
    m_recognising = true;
    Q_EMIT changed();
    QString text;
    try {
        text = m_deps.model->stopAndRecognize();
    } catch (const std::exception &e) {
        logError(kVoiceTag, QStringLiteral("разбор записи сорвался"), ErrorInfo::fromException(e));
        text.clear();
    }
    if (!*alive || !mounted())
        co_return;
    m_recognising = false;
    Q_EMIT changed();
    const QString words = joinDictationText(m_committed, text);
    if (!words.isEmpty()) {
        m_host.voiceSetInput(QString(m_prefix + words).trimmed());
        m_prefix.clear();
        m_committed.clear();
        m_partial.clear();
        logInfo(kVoiceTag, QStringLiteral("ПК-запись разобрана: %1 симв.").arg(words.size()));
        if (send && !m_host.voiceInputText().trimmed().isEmpty())
            co_await m_host.voiceSend();
        co_return;
    }
    m_committed.clear();
    m_partial.clear();
    logWarn(kVoiceTag, QStringLiteral("ПК-запись: ничего не разобрано"));
    m_host.voiceSnack(QStringLiteral("Не разобрал. Скажите ближе к микрофону"), 4000);
}

QCoro::Task<void> VoiceController::stopPushToTalk()
{
    if (m_localRecording) {
        co_await finishLocalRecording(true);
        co_return;
    }
    if (!m_sessionActive && !m_dictating && currentDictationText().isEmpty())
        co_return;
    logInfo(kVoiceTag, QStringLiteral("стоп записи: %1 симв., send=true").arg(currentDictationText().trimmed().size()));
    const bool wasDictating = m_dictating;
    m_sessionActive = false;
    cancelTicker();
    if (wasDictating || m_deps.speech->isListening())
        m_deps.speech->stop();
    rebuildIdle();
    commitDictationToInput();
    m_committed.clear();
    m_partial.clear();
    m_prefix.clear();
    Q_EMIT changed();
    if (!m_host.voiceInputText().trimmed().isEmpty())
        co_await m_host.voiceSend();
    else if (m_wakeMode)
        scheduleWakeRestart();
}

void VoiceController::cancelDictation()
{
    if (!m_localRecording) {
        const bool wasDictating = m_dictating;
        m_sessionActive = false;
        cancelTicker();
        if (wasDictating || m_deps.speech->isListening())
            m_deps.speech->cancel();
        m_committed.clear();
        m_partial.clear();
        m_prefix.clear();
        rebuildIdle();
        if (m_wakeMode)
            scheduleWakeRestart();
        return;
    }
    m_localRecording = false;
    m_sessionActive = false;
    m_startedAt.reset();
    cancelTicker();
    m_deps.model->cancelModelStream();
    m_recognising = false;
    m_prefix.clear();
    m_committed.clear();
    m_partial.clear();
    rebuildIdle();
    // Wake listening resumes when a dictation ends without a message.
    if (m_wakeMode)
        scheduleWakeRestart();
}

void VoiceController::updateSwipeToPin(double dy)
{
    if (!m_dictating || m_pinned)
        return;
    const double distance = -dy;
    const double progress = std::clamp(distance / 50.0, 0.0, 1.0);
    if (progress != m_pinProgress) {
        m_pinProgress = progress;
        Q_EMIT changed();
    }
    if (distance >= 50) {
        m_pinned = true;
        m_pinProgress = 1;
        Q_EMIT changed();
    }
}

void VoiceController::appendFinalText(const QString &piece)
{
    m_committed = appendFinalPiece(m_committed, piece);
    Q_EMIT changed();
}

void VoiceController::commitPartialText()
{
    if (m_partial.trimmed().isEmpty())
        return;
    appendFinalText(m_partial);
    m_partial.clear();
}

void VoiceController::commitDictationToInput() { m_host.voiceSetInput(QString(m_prefix + currentDictationText()).trimmed()); }

void VoiceController::onModelMicrophoneLost()
{
    if (!m_localRecording)
        return;
    // The device went: what was heard lands in the input and waits there.
    const auto alive = m_alive;
    runDetached(
        [this, alive]() -> QCoro::Task<void> {
            co_await finishLocalRecording(false);
            if (*alive && mounted())
                m_host.voiceSnack(QStringLiteral("Микрофон отключился"), 4000);
        },
        kVoiceTag);
}

void VoiceController::offerSpeechModelDownload(const QString &text)
{
    const auto alive = m_alive;
    m_host.voiceSnack(text.isEmpty() ? kOfferText : text, 8000, QStringLiteral("Скачать"), [this, alive] {
        if (*alive)
            runDetached(downloadSpeechModelFromOffer(), kVoiceTag);
    });
}

QCoro::Task<void> VoiceController::downloadSpeechModelFromOffer()
{
    const auto alive = m_alive;
    m_host.voiceSnack(QStringLiteral("Качаю распознавание речи — это разовая загрузка"), 4000);
    const std::optional<QString> error = co_await m_deps.model->downloadSpeechModel();
    if (!*alive || !mounted())
        co_return;
    m_host.voiceSnack(error ? *error : QStringLiteral("Готово. Зажмите микрофон и говорите"), 4000);
}

// ---------------------------------------------------------------- wake phrase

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

// ---------------------------------------------------------------- sessions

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
