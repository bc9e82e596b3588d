#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolen {

class MicrophoneCapture;
class SpeechModelManager;
class SpeechStream;
class VoiceTimers;

struct SpeechResult
{
    QString words;
    bool final = false;
};

struct ListenOptions
{
    bool dictation = false; // else confirmation (the wake phrase)
    int pauseForMs = 6000;
    int listenForMs = 300000;
    QString locale = QStringLiteral("ru_RU");
    bool partialResults = true;
    std::function<void(const SpeechResult &)> onResult;
    std::function<void()> onSoundLevel;
};

// Why the recogniser is not available: the model is missing (the download
// can be offered), or another reason for the user.
struct SpeechUnavailable
{
    bool modelMissing = false;
    QString reason;
};

// A session recogniser as a platform offers one: initialise with the error
// and status callbacks, listen in sessions that end on a pause or a limit.
class PlatformSpeech : public QObject
{
    Q_OBJECT
public:
    using ErrorCallback = std::function<void(const QString &message, bool permanent)>;
    using StatusCallback = std::function<void(const QString &status)>;
    using QObject::QObject;
    virtual QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) = 0;
    // Throws std::runtime_error when it cannot start.
    virtual void listen(const ListenOptions &options) = 0;
    // Ends listening; the words heard so far come as a final result, then "done".
    virtual void stop() = 0;
    // Ends listening without a result, then "notListening".
    virtual void cancel() = 0;
    virtual bool isListening() const = 0;
    // After initialize answered false.
    virtual SpeechUnavailable unavailable() const = 0;
};

// The desktop's recogniser: the local model's engine with a stream of its own,
// the microphone, a pause and a limit timer, partial results.
class DesktopSpeech final : public PlatformSpeech
{
    Q_OBJECT
public:
    DesktopSpeech(SpeechModelManager &model, MicrophoneCapture &mic, VoiceTimers &timers, QObject *parent = nullptr);
    ~DesktopSpeech() override;
    QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) override;
    void listen(const ListenOptions &options) override;
    void stop() override;
    void cancel() override;
    bool isListening() const override { return m_listening; }
    SpeechUnavailable unavailable() const override { return m_unavailable; }

private:
    void end(bool withResult);
    void armPause();
    void onSamples(const QVector<float> &samples);
    void status(const QString &s);

    SpeechModelManager &m_model;
    QPointer<MicrophoneCapture> m_mic;
    VoiceTimers &m_timers;
    ErrorCallback m_onError;
    StatusCallback m_onStatus;
    ListenOptions m_options;
    std::unique_ptr<SpeechStream> m_stream;
    bool m_listening = false;
    QString m_lastText;
    int m_pauseTimer = 0;
    int m_limitTimer = 0;
    SpeechUnavailable m_unavailable;
};

// The process's recogniser (the desktop one), shared by every screen state.
PlatformSpeech &desktopSpeech();

} // namespace tarvolen
