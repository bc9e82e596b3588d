#include "audio.h"

#include <algorithm>
#include <cmath>

namespace tarvolen {

QVector<float> pcm16ToFloat(const QByteArray &bytes)
{
    const qsizetype n = bytes.size() / 2;
    QVector<float> out(n);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const auto v = static_cast<qint16>(quint16(p[2 * i]) | (quint16(p[2 * i + 1]) << 8));
        out[i] = float(v) / 32768.0f;
    }
    return out;
}

Resampler::Resampler(int inputRate, int channels, int outputRate)
    : m_inRate(std::max(1, inputRate))
    , m_channels(std::max(1, channels))
    , m_outRate(std::max(1, outputRate))
    , m_step(double(m_inRate) / double(m_outRate))
{
}

QVector<float> Resampler::process(const float *interleaved, qsizetype frames)
{
    m_pending.reserve(m_pending.size() + frames);
    for (qsizetype f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += interleaved[f * m_channels + c];
        const float v = sum / float(m_channels);
        m_pending.append(std::isfinite(v) ? v : 0.0f);
    }
    QVector<float> out;
    if (m_inRate == m_outRate) {
        out.swap(m_pending);
        return out;
    }
    const double width = std::max(1.0, m_step);
    out.reserve(qsizetype(m_pending.size() / m_step) + 1);
    // Integral of the piecewise-constant input from a to b.
    const auto area = [this](double a, double b) {
        double total = 0;
        qsizetype i = qsizetype(std::floor(a));
        while (a < b) {
            const double next = std::min(b, double(i + 1));
            total += double(m_pending[i]) * (next - a);
            a = next;
            ++i;
        }
        return total;
    };
    while (m_position + width <= double(m_pending.size())) {
        out.append(float(area(m_position, m_position + width) / width));
        m_position += m_step;
    }
    const qsizetype used = std::min<qsizetype>(qsizetype(std::floor(m_position)), m_pending.size());
    m_pending.remove(0, used);
    m_position -= double(used);
    return out;
}

} // namespace tarvolen
