#pragma once

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QAudioSource;

namespace tarvolen {

class Resampler;

using SampleSink = std::function<void(const QVector<float> &samples)>;

// The microphone: 16 kHz mono float samples to a callback, chunk by chunk, on
// the UI loop.
class MicrophoneCapture : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // None when open, else the text for the user.
    virtual std::optional<QString> openMicrophone(SampleSink sink) = 0;
    // Never fails; closing a closed microphone does nothing.
    virtual void closeMicrophone() = 0;
    virtual bool isOpen() const = 0;
    // Whether an input device is there at all (no opening).
    virtual bool hasDevice() const = 0;

Q_SIGNALS:
    // The device went away or failed while recording; the microphone is closed.
    void deviceLost();
};

inline const QString kNoMicrophoneText = QStringLiteral("Микрофон не найден — подключите его и попробуйте снова");

// Over QAudioSource: 16 kHz mono Int16 when the device takes it (the sound
// server resamples), else the device's own format through our resampler.
class QtMicrophoneCapture final : public MicrophoneCapture
{
    Q_OBJECT
public:
    explicit QtMicrophoneCapture(QObject *parent = nullptr);
    ~QtMicrophoneCapture() override;
    std::optional<QString> openMicrophone(SampleSink sink) override;
    void closeMicrophone() override;
    bool isOpen() const override { return m_source != nullptr; }
    bool hasDevice() const override;

private:
    void readAvailable();
    void onStateChanged();

    std::unique_ptr<QAudioSource> m_source;
    // Owned by the source, which deletes it when its stream fails.
    QPointer<QIODevice> m_io;
    SampleSink m_sink;
    std::unique_ptr<Resampler> m_resampler;
    int m_sampleFormat = 0; // QAudioFormat::SampleFormat of the device
    int m_channels = 1;
    QByteArray m_carry; // a partial frame left from the last read
};

} // namespace tarvolen
