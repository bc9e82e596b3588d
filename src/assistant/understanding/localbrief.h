#pragma once

#include "platform/net/jsonnode.h"

#include <QDateTime>
#include <QString>

namespace tarvolen {

// A brief read on this computer, for when no language model can be reached:
// the same readers that take the draft's missing fields, applied to the
// parts of the brief where each value stands.

// Dates are stored ISO texts, empty when not named: a date after «до», «к»
// or a deadline word is the delivery, a single other date the start.
struct LocalBrief
{
    QString title;
    QString client;
    QString amount; // plain digits, empty when none was read
    QString fee;
    QString phone;
    QString source;
    QString datetime;
    QString deadline;
    QString email;
    QString details;
    // A prepayment: a sum in digits or a share in percent, and whether it is in («уже пришла»).
    QString prepay;
    QString prepayPercent;
    bool prepayPaid = false;
    struct Stage
    {
        QString title;
        QString datetime; // ISO, when the stage's date is named
    };
    QList<Stage> stages; // «Этапы: структура, дизайн, правки», «этап 1 — прототип до 22 декабря»
};
LocalBrief readBriefLocally(const QString &text, const QDate &today);

// A brief read here: `looksLikeBrief` holds and it is no command about an
// existing record (an edit, a deletion, a payment), which needs the model.
bool isBriefToReadHere(const QString &message);

// A task intent as the router gives one, marked as read here.
JsonNode localTaskIntent(const LocalBrief &brief);
bool isLocalIntent(const JsonNode &intent);

// A name said after «для», «от», «у» back in its own form («Ивана Петрова» → «Иван Петров»).
QString nameFromGenitive(const QString &name);

} // namespace tarvolen
