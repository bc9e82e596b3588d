#pragma once

#include <QByteArray>
#include <QVector>

namespace tarvolen {

// Little-endian signed 16-bit samples as floats in -1..1 (value / 32768); an
// odd last byte is dropped.
QVector<float> pcm16ToFloat(const QByteArray &bytes);

// Turns a device's interleaved float frames into 16 kHz mono: channels are
// averaged, then each output sample is the mean of the input span it covers
// (a box filter that keeps what lies above 8 kHz from folding back), with
// linear interpolation at the span's edges. Keeps its phase across chunks.
class Resampler
{
public:
    Resampler(int inputRate, int channels, int outputRate = 16000);
    QVector<float> process(const float *interleaved, qsizetype frames);
    QVector<float> process(const QVector<float> &interleaved) { return process(interleaved.constData(), interleaved.size() / m_channels); }
    int inputRate() const { return m_inRate; }
    int channels() const { return m_channels; }

private:
    int m_inRate;
    int m_channels;
    int m_outRate;
    double m_step;         // input samples per output sample
    double m_position = 0; // start of the next output span, relative to m_pending[0]
    QVector<float> m_pending; // mono input not yet consumed
};

} // namespace tarvolen
