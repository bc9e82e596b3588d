#include "invitecode.h"

#include "platform/random.h"

namespace tarvolen {

QString generateInviteCode()
{
    QString out = QStringLiteral("TRV");
    for (int g = 0; g < 3; ++g) {
        out += QLatin1Char('-');
        for (int i = 0; i < 5; ++i)
            out += kInviteAlphabet.at(int(Random::instance().below(quint64(kInviteAlphabet.size()))));
    }
    return out;
}

QString normalizeInviteCode(const QString &typed)
{
    const QString upper = typed.toUpper();
    QString kept;
    kept.reserve(qMin<qsizetype>(upper.size(), 64));
    for (const QChar c : upper) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            kept += c;
    }
    if (kept.startsWith(QLatin1String("TRV")))
        kept.remove(0, 3);
    if (kept.size() == 15 || kept.size() == 10) {
        QString out = QStringLiteral("TRV");
        for (int i = 0; i < kept.size(); i += 5)
            out += QLatin1Char('-') + kept.mid(i, 5);
        return out;
    }
    return upper.trimmed();
}

} // namespace tarvolen
