#include "platformspeech.h"

#include "microphone.h"
#include "speechmodel.h"
#include "voicetimers.h"
#include "diagnostics/log/logservice.h"

namespace tarvolen {

DesktopSpeech::DesktopSpeech(SpeechModelManager &model, MicrophoneCapture &mic, VoiceTimers &timers, QObject *parent)
    : PlatformSpeech(parent)
    , m_model(model)
    , m_mic(&mic)
    , m_timers(timers)
{
    connect(&mic, &MicrophoneCapture::deviceLost, this, [this] {
        if (!m_listening)
            return;
        m_listening = false;
        m_timers.cancel(m_pauseTimer);
        m_timers.cancel(m_limitTimer);
        m_stream.reset();
        if (m_onError)
            m_onError(QStringLiteral("Микрофон отключился"), true);
    });
}

DesktopSpeech::~DesktopSpeech()
{
    m_timers.cancel(m_pauseTimer);
    m_timers.cancel(m_limitTimer);
    if (m_listening && m_mic)
        m_mic->closeMicrophone();
}

QCoro::Task<bool> DesktopSpeech::initialize(ErrorCallback onError, StatusCallback onStatus)
{
    m_onError = std::move(onError);
    m_onStatus = std::move(onStatus);
    m_unavailable = {};
    QPointer<DesktopSpeech> self(this);
    if (!m_model.isSpeechModelReady()) {
        m_unavailable = {true, QStringLiteral("модель распознавания не скачана")};
        co_return false;
    }
    if (!m_mic || !m_mic->hasDevice()) {
        m_unavailable = {false, kNoMicrophoneText};
        co_return false;
    }
    try {
        co_await m_model.loadEngine();
    } catch (const SpeechError &e) {
        if (self)
            m_unavailable = {e.kind() == SpeechError::Kind::Model, e.text()};
        co_return false;
    }
    co_return bool(self);
}

void DesktopSpeech::status(const QString &s)
{
    if (m_onStatus)
        m_onStatus(s);
}

void DesktopSpeech::listen(const ListenOptions &options)
{
    if (m_listening)
        throw std::runtime_error("распознаватель уже слушает");
    const std::shared_ptr<SpeechEngine> engine = m_model.loadedEngine();
    if (!engine || !m_mic)
        throw std::runtime_error("движок распознавания не загружен");
    // A stream of our own on the shared engine: the dictation's stays untouched.
    std::unique_ptr<SpeechStream> stream;
    try {
        stream = engine->createStream();
    } catch (const SpeechError &e) {
        throw std::runtime_error(e.text().toStdString());
    }
    m_options = options;
    m_lastText.clear();
    m_stream = std::move(stream);
    const std::optional<QString> failed = m_mic->openMicrophone([this](const QVector<float> &s) { onSamples(s); });
    if (failed) {
        m_stream.reset();
        throw std::runtime_error(failed->toStdString());
    }
    m_listening = true;
    armPause();
    m_limitTimer = m_timers.start(m_options.listenForMs, false, [this] {
        m_limitTimer = 0;
        end(true);
    });
}

void DesktopSpeech::armPause()
{
    m_timers.cancel(m_pauseTimer);
    m_pauseTimer = m_timers.start(m_options.pauseForMs, false, [this] {
        m_pauseTimer = 0;
        end(true);
    });
}

void DesktopSpeech::onSamples(const QVector<float> &samples)
{
    if (!m_listening || !m_stream)
        return;
    if (m_options.onSoundLevel)
        m_options.onSoundLevel();
    QString text;
    try {
        text = m_stream->accept(samples);
    } catch (const std::exception &e) {
        logWarn(QStringLiteral("voice"), QStringLiteral("разбор куска сорвался: ") + QString::fromUtf8(e.what()));
        return;
    }
    if (text.isEmpty() || text == m_lastText)
        return;
    m_lastText = text;
    armPause();
    if (m_options.partialResults && m_options.onResult)
        m_options.onResult({text, false});
}

void DesktopSpeech::end(bool withResult)
{
    if (!m_listening)
        return;
    m_listening = false;
    m_timers.cancel(m_pauseTimer);
    m_timers.cancel(m_limitTimer);
    m_pauseTimer = m_limitTimer = 0;
    if (m_mic)
        m_mic->closeMicrophone();
    std::unique_ptr<SpeechStream> stream = std::move(m_stream);
    const std::function<void(const SpeechResult &)> onResult = m_options.onResult;
    if (withResult) {
        QString text = m_lastText;
        try {
            if (stream)
                text = stream->finish();
        } catch (const std::exception &e) {
            logWarn(QStringLiteral("voice"), QStringLiteral("разбор записи сорвался: ") + QString::fromUtf8(e.what()));
        }
        stream.reset();
        if (onResult)
            onResult({text, true});
        status(QStringLiteral("done"));
    } else {
        stream.reset();
        status(QStringLiteral("notListening"));
    }
}

PlatformSpeech &desktopSpeech()
{
    static QtMicrophoneCapture *mic = new QtMicrophoneCapture;
    static QtVoiceTimers *timers = new QtVoiceTimers;
    static DesktopSpeech *speech = new DesktopSpeech(SpeechModelManager::instance(), *mic, *timers);
    return *speech;
}

void DesktopSpeech::stop() { end(true); }
void DesktopSpeech::cancel() { end(false); }

} // namespace tarvolen
