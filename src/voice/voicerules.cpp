#include "voicerules.h"

namespace tarvolen {

const QStringList &wakePhrases()
{
    static const QStringList phrases{QStringLiteral("слушай тарволен"), QStringLiteral("окей тарволен"),
                                     QStringLiteral("эй тарволен"),     QStringLiteral("привет тарволен"),
                                     QStringLiteral("тарволен"),        QStringLiteral("ассистент")};
    return phrases;
}

WakeMatch detectWakePhrase(const QString &words)
{
    WakeMatch m;
    if (words.trimmed().isEmpty())
        return m;
    const QString lower = words.toLower();
    for (const QString &phrase : wakePhrases()) {
        const qsizetype at = lower.indexOf(phrase);
        if (at < 0)
            continue;
        m.found = true;
        m.phrase = phrase;
        // Lower-casing keeps the length of Cyrillic and Latin text, so the
        // position holds in the words as heard.
        m.command = words.mid(at + phrase.size()).trimmed();
        return m;
    }
    return m;
}

DictationRestartDecision planDictationRestart(int emptySessions, bool heardSpeech, qint64 sessionMs, qint64 silenceMs)
{
    DictationRestartDecision d;
    d.emptySessions = (heardSpeech || sessionMs >= 500) ? 0 : emptySessions + 1;
    d.microphoneDead = d.emptySessions > 15;
    if (silenceMs > 30000 || d.microphoneDead) {
        d.keepGoing = false;
        d.delayMs = 0;
        return d;
    }
    d.keepGoing = true;
    d.delayMs = d.emptySessions <= 3 ? 150 : 500;
    return d;
}

QString appendFinalPiece(const QString &committedIn, const QString &pieceIn)
{
    QString piece = pieceIn.trimmed();
    const QString committed = committedIn.trimmed();
    if (piece.isEmpty())
        return committedIn;
    if (committed.isEmpty())
        return piece;
    const QString c = committed.toLower();
    const QString p = piece.toLower();
    if (c == p || c.endsWith(p))
        return committedIn;
    if (p.startsWith(c)) {
        piece = piece.mid(committed.size()).trimmed();
        if (piece.isEmpty())
            return committedIn;
    }
    return committed + QLatin1Char(' ') + piece;
}

QString joinDictationText(const QString &committed, const QString &partial)
{
    const QString c = committed.trimmed();
    const QString p = partial.trimmed();
    if (c.isEmpty())
        return p;
    if (!p.isEmpty())
        return c + QLatin1Char(' ') + p;
    return c;
}

QString dictationPrefixOf(const QString &input)
{
    qsizetype end = input.size();
    while (end > 0 && input.at(end - 1).isSpace())
        --end;
    const QString kept = input.left(end);
    return kept.isEmpty() ? QString() : kept + QLatin1Char(' ');
}

QString formatDictationElapsed(qint64 ms)
{
    const qint64 s = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2").arg((s / 60) % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace tarvolen
