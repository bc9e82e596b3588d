#pragma once

#include "platform/net/jsonnode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

// An order draft: a flat map of the order's and the client's data, kept
// until the user confirms it. Lists (expenses, salaryRoles, subtasks,
// clientFacts) are QVariantLists; every other value is text.

// The draft's keys in the order they are stored.
const QStringList &draftKeys();

QString normalizeDraftSource(const QString &source);
QVariantMap draftFromTaskIntent(const JsonNode &intent, const QString &message);
bool isBlankField(const QVariantMap &draft, const QString &key);
QStringList listMissingDraftFields(const QVariantMap &draft);
bool isDraftEmpty(const QVariantMap &draft);

bool isNoClientReply(const QString &reply);
bool isDraftCancelReply(const QString &reply);
// Merges an answer into the draft's missing fields; true when one got filled.
bool fillDraftFromReply(QVariantMap &draft, const QString &reply);
// The name the user gave: the run of capitalised Cyrillic words that starts
// at the first word that is no keyword, no phone and no lead source.
QString extractNameFromReply(const QString &text);
// The first phone in the text (10 digits, or 11 from 7 or 8) and where it stands.
struct PhoneInText
{
    QString phone;
    qsizetype start = -1;
    qsizetype length = 0;
};
std::optional<PhoneInText> findPhoneInText(const QString &text);
// A sum in an answer, its units read («50к», «50 тыс», «1,5 млн»): the first
// figure said as money (a unit, a currency, a money word before it), else the
// largest plain one; a date's day, an hour, a percent and a count («120
// человек») are not sums. 0 when none.
double readAmountAnswer(const QString &text);

// {"kind":"order","data":{…}} with the data's keys in the draft's order.
QString encodePendingDraft(const QVariantMap &data, const QString &kind = QStringLiteral("order"));
struct DecodedDraft
{
    QString kind;
    QVariantMap data;
};
// None for anything that is not such an object.
std::optional<DecodedDraft> decodePendingDraft(const QString &text);

// dd.MM.yyyy, with " HH:mm" when the time is not midnight; "" when it does not parse.
QString formatDraftDate(const QString &iso);
// The details sheet's rows {label, value}, in their order, empty values left out.
QList<QVariantMap> draftSheetRows(const QVariantMap &draft);

// The draft's prepayment in roubles: its sum (a short one in thousands) or its
// share of the order's sum; 0 when none is said or the sum is not known yet.
double draftPrepayAmount(const QVariantMap &draft);
// The prepayment as the card shows it («22 500 ₽ (50%), ждём»); empty for none.
QString draftPrepayText(const QVariantMap &draft);
bool draftPrepayPaid(const QVariantMap &draft);

// Draft lists read back as the parsers give them.
QList<QVariantMap> draftMaps(const QVariantMap &draft, const QString &key);
QStringList draftTexts(const QVariantMap &draft, const QString &key);

} // namespace tarvolen
