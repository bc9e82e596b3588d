#include "recognizer.h"

#include "sherpalib.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

namespace tarvolen {

namespace {

const QString kModelFailure = QStringLiteral("Модель распознавания не загрузилась — скачайте её заново");

QString unavailable(const QString &reason) { return QStringLiteral("Голосовой ввод недоступен: ") + reason; }

// Every call into the library: a C++ exception from inside it (the runtime
// throws on a bad model) must not cross into our frames unconverted.
template <typename Fn>
auto guardedSherpa(const QString &failure, SpeechError::Kind kind, Fn &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (...) {
        throw SpeechError(kind, failure);
    }
}

class SherpaStream final : public SpeechStream
{
public:
    SherpaStream(const SherpaLibrary &lib, std::shared_ptr<const sherpa::Recognizer> recognizer)
        : m_lib(lib)
        , m_recognizer(std::move(recognizer))
    {
        m_stream = guardedSherpa(QStringLiteral("Не удалось начать распознавание"), SpeechError::Kind::Stream,
                                 [&] { return m_lib.createStream(m_recognizer.get()); });
        if (!m_stream)
            throw SpeechError(SpeechError::Kind::Stream, QStringLiteral("Не удалось начать распознавание"));
    }
    ~SherpaStream() override
    {
        try {
            m_lib.destroyStream(m_stream);
        } catch (...) {
        }
    }

    QString accept(const QVector<float> &samples) override
    {
        if (!samples.isEmpty()) {
            // The library copies what it is given; our copy goes right after the call.
            std::vector<float> copy(samples.cbegin(), samples.cend());
            guardedSherpa(QStringLiteral("Распознавание сорвалось"), SpeechError::Kind::Stream, [&] {
                m_lib.acceptWaveform(m_stream, 16000, copy.data(), int32_t(copy.size()));
            });
        }
        return decodeReady();
    }

    QString finish() override
    {
        std::vector<float> silence(9600, 0.0f);
        guardedSherpa(QStringLiteral("Распознавание сорвалось"), SpeechError::Kind::Stream, [&] {
            m_lib.acceptWaveform(m_stream, 16000, silence.data(), int32_t(silence.size()));
            m_lib.inputFinished(m_stream);
        });
        return decodeReady();
    }

private:
    QString decodeReady()
    {
        return guardedSherpa(QStringLiteral("Распознавание сорвалось"), SpeechError::Kind::Stream, [&] {
            while (m_lib.isReady(m_recognizer.get(), m_stream) == 1)
                m_lib.decode(m_recognizer.get(), m_stream);
            const char *json = m_lib.resultJson(m_recognizer.get(), m_stream);
            if (!json)
                return QString();
            const QByteArray bytes(json);
            m_lib.destroyJson(json);
            return QJsonDocument::fromJson(bytes).object().value(QStringLiteral("text")).toString().trimmed();
        });
    }

    const SherpaLibrary &m_lib;
    std::shared_ptr<const sherpa::Recognizer> m_recognizer;
    const sherpa::Stream *m_stream = nullptr;
};

class SherpaEngine final : public SpeechEngine
{
public:
    SherpaEngine(const SherpaLibrary &lib, const sherpa::Recognizer *recognizer)
        : m_lib(lib)
        // Never destroyed during the run: streams of a cancelled recording may still hold it.
        , m_recognizer(recognizer, [](const sherpa::Recognizer *) {})
    {
    }
    std::unique_ptr<SpeechStream> createStream() override { return std::make_unique<SherpaStream>(m_lib, m_recognizer); }

private:
    const SherpaLibrary &m_lib;
    std::shared_ptr<const sherpa::Recognizer> m_recognizer;
};

} // namespace

std::shared_ptr<SpeechEngine> createSherpaEngine(const QString &modelDir, bool debug)
{
    QString why;
    const SherpaLibrary *lib = SherpaLibrary::instance(&why);
    if (!lib)
        throw SpeechError(SpeechError::Kind::Library, unavailable(why));
    const SherpaConfigStrings files = sherpaModelFiles(modelDir);
    const sherpa::OnlineRecognizerConfig config = sherpaRecognizerConfig(files, debug);
    const sherpa::Recognizer *r =
        guardedSherpa(kModelFailure, SpeechError::Kind::Model, [&] { return lib->createRecognizer(&config); });
    if (!r)
        throw SpeechError(SpeechError::Kind::Model, kModelFailure);
    return std::make_shared<SherpaEngine>(*lib, r);
}

void StreamingRecognizer::resetStream()
{
    m_stream.reset();
    m_stream = m_engine->createStream();
}

QString StreamingRecognizer::acceptSamples(const QVector<float> &samples)
{
    if (!m_stream)
        return {};
    return m_stream->accept(samples);
}

QString StreamingRecognizer::finishStream()
{
    if (!m_stream)
        return {};
    std::unique_ptr<SpeechStream> stream = std::move(m_stream);
    return stream->finish();
}

void StreamingRecognizer::releaseStream() { m_stream.reset(); }

} // namespace tarvolen
