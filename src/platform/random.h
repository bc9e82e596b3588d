#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <memory>

namespace tarvolen {

// Cryptographically secure randomness (OpenSSL), replaceable in tests.
class Random
{
public:
    virtual ~Random() = default;
    virtual QByteArray bytes(int count) = 0;
    // Uniform in [0, bound), bound > 0.
    virtual quint64 below(quint64 bound);

    static Random &instance();
    // Replace the source (tests); it is freed when replaced again or at exit.
    // nullptr restores the secure source.
    static void setInstance(std::unique_ptr<Random> random);
};

class SecureRandom final : public Random
{
public:
    QByteArray bytes(int count) override;
};

// Replays a fixed sequence of values for `below` (tests); bytes are zeros.
class ScriptedRandom final : public Random
{
public:
    explicit ScriptedRandom(QList<quint64> values) : m_values(std::move(values)) {}
    QByteArray bytes(int count) override { return QByteArray(count, '\0'); }
    quint64 below(quint64 bound) override
    {
        const quint64 v = m_values.isEmpty() ? 0 : m_values.at(m_next++ % m_values.size());
        return v % bound;
    }

private:
    QList<quint64> m_values;
    int m_next = 0;
};

} // namespace tarvolen
