#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tarvolen {

// The phrases that wake the assistant, searched in this order.
const QStringList &wakePhrases();

struct WakeMatch
{
    bool found = false;
    QString phrase;
    QString command; // the words after the phrase, as heard, trimmed
};

// The first phrase of the list found anywhere in the words (its first
// occurrence), and what follows it.
WakeMatch detectWakePhrase(const QString &words);

struct DictationRestartDecision
{
    bool keepGoing = false;
    bool microphoneDead = false;
    int emptySessions = 0;
    int delayMs = 0;
};

// After a session of the platform recogniser ended: go on (how soon) or stop.
DictationRestartDecision planDictationRestart(int emptySessions, bool heardSpeech, qint64 sessionMs, qint64 silenceMs);

// committed + piece without repeating what the recogniser sent again.
QString appendFinalPiece(const QString &committed, const QString &piece);

// The committed words and the partial ones, joined by a space.
QString joinDictationText(const QString &committed, const QString &partial);

// The input's text before a recording, as the recognised words are added to it.
QString dictationPrefixOf(const QString &input);

// mm:ss, minutes modulo 60.
QString formatDictationElapsed(qint64 ms);

} // namespace tarvolen
