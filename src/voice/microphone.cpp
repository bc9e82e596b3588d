#include "microphone.h"

#include "audio.h"
#include "diagnostics/log/logservice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <cstring>

namespace tarvolen {

namespace {
const QString kMicLog = QStringLiteral("voice");
}

QtMicrophoneCapture::QtMicrophoneCapture(QObject *parent)
    : MicrophoneCapture(parent)
{
}

QtMicrophoneCapture::~QtMicrophoneCapture() { closeMicrophone(); }

bool QtMicrophoneCapture::hasDevice() const { return !QMediaDevices::defaultAudioInput().isNull(); }

std::optional<QString> QtMicrophoneCapture::openMicrophone(SampleSink sink)
{
    closeMicrophone();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return kNoMicrophoneText;
    try {
        QAudioFormat wanted;
        wanted.setSampleRate(16000);
        wanted.setChannelCount(1);
        wanted.setSampleFormat(QAudioFormat::Int16);
        QAudioFormat format = wanted;
        if (!device.isFormatSupported(wanted))
            format = device.preferredFormat();
        m_sampleFormat = int(format.sampleFormat());
        m_channels = std::max(1, format.channelCount());
        m_resampler.reset();
        if (format.sampleRate() != 16000 || m_channels != 1 || format.sampleFormat() != QAudioFormat::Int16)
            m_resampler = std::make_unique<Resampler>(format.sampleRate(), m_channels);
        m_source = std::make_unique<QAudioSource>(device, format);
        connect(m_source.get(), &QAudioSource::stateChanged, this, &QtMicrophoneCapture::onStateChanged);
        m_sink = std::move(sink);
        m_carry.clear();
        m_io = m_source->start();
        if (!m_io || m_source->error() != QAudio::NoError) {
            logError(kMicLog, QStringLiteral("микрофон не открылся"),
                     ErrorInfo{QStringLiteral("QAudio::Error"), QString::number(int(m_source->error()))});
            closeMicrophone();
            return QStringLiteral("Микрофон не открылся");
        }
        connect(m_io, &QIODevice::readyRead, this, &QtMicrophoneCapture::readAvailable);
    } catch (const std::exception &e) {
        logError(kMicLog, QStringLiteral("микрофон не открылся"), ErrorInfo::fromException(e));
        closeMicrophone();
        return QStringLiteral("Микрофон не открылся");
    }
    return std::nullopt;
}

void QtMicrophoneCapture::closeMicrophone()
{
    if (!m_source)
        return;
    try {
        QAudioSource *source = m_source.release();
        if (m_io)
            disconnect(m_io, nullptr, this, nullptr);
        disconnect(source, nullptr, this, nullptr);
        m_io = nullptr;
        source->stop();
        // Closing may run inside the source's own state signal (a lost device).
        source->deleteLater();
    } catch (const std::exception &e) {
        logWarn(kMicLog, QStringLiteral("остановка записи: ") + QString::fromUtf8(e.what()));
    }
    m_sink = nullptr;
    m_resampler.reset();
    m_carry.clear();
}

void QtMicrophoneCapture::readAvailable()
{
    if (!m_io)
        return;
    QByteArray bytes = m_carry + m_io->readAll();
    m_carry.clear();
    if (bytes.isEmpty() || !m_sink)
        return;
    QVector<float> samples;
    if (!m_resampler) {
        if (bytes.size() % 2) {
            m_carry = bytes.right(1);
            bytes.chop(1);
        }
        samples = pcm16ToFloat(bytes);
    } else {
        const int bytesPerSample = m_sampleFormat == QAudioFormat::Int16 ? 2
            : m_sampleFormat == QAudioFormat::UInt8                      ? 1
                                                                         : 4;
        const qsizetype frameBytes = qsizetype(bytesPerSample) * m_channels;
        const qsizetype whole = bytes.size() / frameBytes * frameBytes;
        m_carry = bytes.mid(whole);
        bytes.truncate(whole);
        const qsizetype n = bytes.size() / bytesPerSample;
        QVector<float> interleaved(n);
        const char *p = bytes.constData();
        for (qsizetype i = 0; i < n; ++i) {
            float v = 0;
            if (m_sampleFormat == QAudioFormat::Int16) {
                qint16 s;
                std::memcpy(&s, p + 2 * i, 2);
                v = float(s) / 32768.0f;
            } else if (m_sampleFormat == QAudioFormat::Int32) {
                qint32 s;
                std::memcpy(&s, p + 4 * i, 4);
                v = float(double(s) / 2147483648.0);
            } else if (m_sampleFormat == QAudioFormat::Float) {
                std::memcpy(&v, p + 4 * i, 4);
            } else {
                v = (float(quint8(p[i])) - 128.0f) / 128.0f;
            }
            interleaved[i] = v;
        }
        samples = m_resampler->process(interleaved.constData(), n / m_channels);
    }
    if (!samples.isEmpty())
        m_sink(samples);
}

void QtMicrophoneCapture::onStateChanged()
{
    if (!m_source)
        return;
    const QAudio::Error error = m_source->error();
    if (m_source->state() == QAudio::StoppedState && error != QAudio::NoError) {
        logWarn(kMicLog, QStringLiteral("микрофон отключился (код %1)").arg(int(error)));
        closeMicrophone();
        Q_EMIT deviceLost();
    }
}

} // namespace tarvolen
