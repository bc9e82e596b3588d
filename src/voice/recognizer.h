#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tarvolen {

// A failure of the speech library or the model, with a text for the user.
class SpeechError : public std::runtime_error
{
public:
    enum class Kind { Library, Model, Stream };
    SpeechError(Kind kind, const QString &text)
        : std::runtime_error(text.toStdString())
        , m_kind(kind)
        , m_text(text)
    {
    }
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

// One recognition stream: audio in, the cumulative text out.
class SpeechStream
{
public:
    virtual ~SpeechStream() = default;
    // Feeds 16 kHz mono samples, decodes what is ready; the text so far, trimmed.
    virtual QString accept(const QVector<float> &samples) = 0;
    // Appends 0.6 s of silence, ends the input, decodes the rest; the final text.
    virtual QString finish() = 0;
};

// A loaded model: makes streams. Kept for the whole run once created.
class SpeechEngine
{
public:
    virtual ~SpeechEngine() = default;
    virtual std::unique_ptr<SpeechStream> createStream() = 0; // throws SpeechError
};

// Creates the engine of a model folder; slow (it loads the model), run off the
// UI thread; throws SpeechError.
using SpeechEngineFactory = std::function<std::shared_ptr<SpeechEngine>(const QString &modelDir)>;

// The engine over the speech library.
std::shared_ptr<SpeechEngine> createSherpaEngine(const QString &modelDir, bool debug = false);

// One engine and its current stream.
class StreamingRecognizer
{
public:
    explicit StreamingRecognizer(std::shared_ptr<SpeechEngine> engine)
        : m_engine(std::move(engine))
    {
    }
    void resetStream();
    QString acceptSamples(const QVector<float> &samples);
    QString finishStream();
    void releaseStream();
    bool hasStream() const { return m_stream != nullptr; }
    const std::shared_ptr<SpeechEngine> &engine() const { return m_engine; }

private:
    std::shared_ptr<SpeechEngine> m_engine;
    std::unique_ptr<SpeechStream> m_stream;
};

} // namespace tarvolen
