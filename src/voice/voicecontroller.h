#pragma once

#include "platformspeech.h"
#include "voicerules.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolen {

class SpeechModelManager;
class VoiceOverlayController;
class VoiceTimers;

// What the voice needs of the assistant screen that hosts it.
class VoiceHost
{
public:
    virtual ~VoiceHost() = default;
    virtual bool voiceMounted() const = 0;
    virtual bool voiceBusy() const = 0;
    virtual bool voiceDraftPending() const = 0;
    virtual QString voiceInputText() const = 0;
    // Replaces the input, caret after the last character.
    virtual void voiceSetInput(const QString &text) = 0;
    // The message pipeline over what stands in the input.
    virtual QCoro::Task<void> voiceSend() = 0;
    virtual QString voiceLastBotReply() const = 0;
    virtual void voiceClearLastBotReply() = 0;
    // A floating snack bar; with an action when `actionLabel` is set.
    virtual void voiceSnack(const QString &text, int durationMs, const QString &actionLabel = {},
                            std::function<void()> action = {}) = 0;
    virtual void voiceUsed() = 0; // the usage event
    virtual void voiceWakeModeChanged(bool on) = 0;
};

// Dictation, the wake phrase and the recogniser's sessions of one assistant
// screen, over its host. Everything runs on the UI loop. Its work is kept in
// one file per concern: voicedictation.cpp, voicewake.cpp, voicesessions.cpp.
class VoiceController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dictating READ dictating NOTIFY changed)
    Q_PROPERTY(bool dictationPinned READ dictationPinned NOTIFY changed)
    Q_PROPERTY(double pinProgress READ pinProgress NOTIFY changed)
    Q_PROPERTY(bool recognising READ recognising NOTIFY changed)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY changed)
    Q_PROPERTY(QString liveText READ liveText NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    Q_PROPERTY(bool wakeMode READ wakeMode NOTIFY changed)
    Q_PROPERTY(bool wakeListening READ wakeListening NOTIFY changed)
    Q_PROPERTY(bool voiceCommandActive READ voiceCommandActive NOTIFY changed)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
public:
    struct Deps
    {
        SpeechModelManager *model = nullptr;
        PlatformSpeech *speech = nullptr;
        VoiceTimers *timers = nullptr;
        VoiceOverlayController *overlay = nullptr;
        bool localModel = true; // the desktop always dictates through the local model
    };
    VoiceController(VoiceHost &host, Deps deps, QObject *parent = nullptr);
    ~VoiceController() override;

    // --- the microphone button's gestures and the panel's buttons
    Q_INVOKABLE void micLongPressed();
    Q_INVOKABLE void micMoved(double dy);
    Q_INVOKABLE void micReleased();
    Q_INVOKABLE void micTapped();
    Q_INVOKABLE void panelCancel();
    Q_INVOKABLE void panelDone();
    Q_INVOKABLE void wakeToggleTapped();

    // --- dictation
    QCoro::Task<void> startPushToTalk();
    QCoro::Task<void> startLocalRecording();
    QCoro::Task<void> finishLocalRecording(bool send);
    QCoro::Task<void> stopPushToTalk();
    void cancelDictation();
    void updateSwipeToPin(double dy);
    void tickLocalRecording();
    void commitPartialText();
    void appendFinalText(const QString &piece);
    QString currentDictationText() const { return joinDictationText(m_committed, m_partial); }
    void commitDictationToInput();
    void offerSpeechModelDownload(const QString &text = {});
    QCoro::Task<void> downloadSpeechModelFromOffer();

    // --- wake phrase
    QCoro::Task<void> toggleWakeMode();
    // The stored preference at the conversation's load.
    QCoro::Task<void> resumeWakeMode();
    QCoro::Task<void> startWakeSession();
    void stopWakeSession();
    void scheduleWakeRestart(bool afterFailure = false);
    void detectWakePhrase(const SpeechResult &result);
    QCoro::Task<void> startVoiceCommand(QString command);
    QCoro::Task<void> finishVoiceCommand();
    void cancelVoiceCommand();
    // The pipeline's end: re-arms listening in wake mode.
    void messageHandled();

    // --- the recogniser's sessions
    QCoro::Task<bool> ensureSpeechEngine();
    void onSpeechError(const QString &message, bool permanent);
    void onSpeechStatus(const QString &status);
    void startDictationSession();
    void onDictationResult(const SpeechResult &result);
    void onDictationSessionEnd();
    QCoro::Task<void> restartDictationSession();
    void engineWatchdog();

    // The screen goes: the ticker, the local recording and the wake session
    // end here, so no microphone outlives it.
    void dispose();

    bool dictating() const { return m_dictating; }
    bool dictationPinned() const { return m_pinned; }
    double pinProgress() const { return m_pinProgress; }
    bool recognising() const { return m_recognising; }
    bool panelVisible() const { return m_dictating && !m_voiceCommandActive; }
    QString liveText() const { return currentDictationText(); }
    QString elapsedText() const { return formatDictationElapsed(m_elapsedMs); }
    bool wakeMode() const { return m_wakeMode; }
    bool wakeListening() const { return m_wakeListening; }
    bool voiceCommandActive() const { return m_voiceCommandActive; }
    bool sessionActive() const { return m_sessionActive; }
    bool localRecording() const { return m_localRecording; }
    bool speechReady() const { return m_speechReady; }
    int emptySessions() const { return m_emptySessions; }
    int wakeRestarts() const { return m_wakeRestarts; }
    bool canStart() const;
    QString committedText() const { return m_committed; }
    QString partialText() const { return m_partial; }
    qint64 elapsedMs() const { return m_elapsedMs; }

Q_SIGNALS:
    void changed();
    void speechInitEnded();

private:
    bool mounted() const;
    bool dictationRuns() const { return m_sessionActive; }
    void rebuildIdle(); // dictating off, pinned off, pin 0
    void cancelTicker();
    void startTicker(bool local);
    void setWake(bool on);
    QDateTime now() const;
    qint64 msSince(const std::optional<QDateTime> &t) const;
    QCoro::Task<void> runWakeOn();
    void onModelMicrophoneLost();

    VoiceHost &m_host;
    Deps m_deps;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_disposed = false;

    // dictation
    bool m_dictating = false;
    bool m_pinned = false;
    double m_pinProgress = 0;
    QString m_prefix;
    QString m_committed;
    QString m_partial;
    bool m_sessionActive = false;
    bool m_localRecording = false;
    bool m_recognising = false;
    int m_ticker = 0;
    std::optional<QDateTime> m_startedAt;
    qint64 m_elapsedMs = 0;

    // wake
    bool m_wakeMode = false;
    bool m_wakeListening = false;
    int m_wakeRestarts = 0;
    std::optional<QDateTime> m_wakeWindowStart;
    bool m_voiceCommandActive = false;
    int m_wakeTimer = 0;
    int m_commandTimer = 0;
    int m_resultTimer = 0;

    // sessions
    bool m_speechReady = false;
    bool m_speechInit = false;
    std::optional<QDateTime> m_sessionStartedAt;
    bool m_heardSpeech = false;
    QDateTime m_lastSpeechAt;
    int m_emptySessions = 0;
    bool m_restartPending = false;
    int m_restartTimer = 0;
    QDateTime m_lastEngineEventAt;
};

} // namespace tarvolen
