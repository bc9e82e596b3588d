#include "accountid.h"

#include "platform/clock.h"
#include "platform/random.h"

namespace tarvolen {

namespace {
constexpr int kAlphabetSize = sizeof(kAccountIdAlphabet) - 1; // 31

// 248 = 8 × 31: a byte at or above it is drawn again, or the first
// characters would come up more often.
QChar accountIdChar()
{
    for (;;) {
        const QByteArray b = Random::instance().bytes(1);
        if (b.isEmpty())
            continue;
        const auto v = quint8(b.at(0));
        if (v < 248)
            return QLatin1Char(kAccountIdAlphabet[v % kAlphabetSize]);
    }
}
} // namespace

QString generateAccountId(const QString &role)
{
    const qint64 ms = Clock::instance().microsSinceEpoch() / 1000;
    QString tail;
    for (int i = 0; i < 4; ++i)
        tail += accountIdChar();
    const QString kind = role == QLatin1String("employee") ? QStringLiteral("EMP") : QStringLiteral("OWN");
    return QStringLiteral("TRV-") + kind + QLatin1Char('-') + QString::number(ms, 36).toUpper() + QLatin1Char('-') + tail;
}

} // namespace tarvolen
