#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace tarvolen {

// What a message is, decided in one place by rules read top to bottom, so an
// answer never lands in another job and a new brief is never an answer.
enum class MessageKind {
    Answer,     // to the question the assistant asked (or a cancel of it)
    Correction, // «нет, не 40, а 45 тысяч»: a change of the draft or the last order
    Brief,      // a new order (or several)
    Command,    // navigation, delete, undo, an edit of a record
    Question,   // about the business
    SmallTalk,
};

struct OpenQuestions
{
    bool draftFields = false; // a draft waits for its missing fields
    bool followUp = false;    // fee or place of a new order asked
};

MessageKind classifyMessage(const QString &message, const OpenQuestions &open, const QDate &today);

// A message that reads as a new order: an order word at its start, several
// order items, or a job with a sum, a date or a client of its own.
bool readsAsNewBrief(const QString &message, const QDate &today);

// «нет, не 40, а 45 тысяч», «сумма 45, а не 40», «не к пятнице, а к понедельнику».
struct Correction
{
    QString amount;   // plain digits, when the sum is corrected
    QString deadline; // ISO, when the date is corrected
};
// `current` is the sum being corrected (0 when not known): «не 40, а 45» of 40 000 is 45 000.
std::optional<Correction> readCorrection(const QString &message, double current, const QDate &today);

} // namespace tarvolen
