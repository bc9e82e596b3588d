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

// Dictation: push-to-talk, the local recording, swipe-to-pin and the model offer.

namespace tarvolen {

using namespace voicedetail;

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

} // namespace tarvolen
