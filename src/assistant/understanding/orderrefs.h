#pragma once

#include "assistant/understanding/assistantstate.h"
#include "data/database.h"
#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvolen {

// What the intent handlers share: finding the order a sentence speaks of, the
// reading of intent fields, the labels replies name fields with.

// --- order references ---
// References are matched here, in C++, over rows already read; they never
// reach SQL text.

// Every word of the reference is a whole word of the order's client name,
// title or project («Иван» never picks «Иванов»); a phone-like reference
// matches when one of its digit forms is a whole word there.
bool matchesOrderRef(const Row &order, const QString &reference);
// "Open" as the board folds it: neither "Завершено" nor "Отменено".
bool isOpenOrder(const Row &order);
// Over live orders read newest first: the first match, or none.
std::optional<Row> matchOrderByRef(const Rows &orders, const QString &reference);
// An open match first; else any match.
std::optional<Row> matchActiveOrderByRef(const Rows &orders, const QString &reference);

std::optional<Row> findOrderByRef(Database &db, const QString &reference);
std::optional<Row> findActiveOrderByRef(Database &db, const QString &reference);
QCoro::Task<std::optional<Row>> findOrderByRef(QString reference);
QCoro::Task<std::optional<Row>> findActiveOrderByRef(QString reference);

// A named reference is looked up and nothing else: a name that matches no
// order must never land on another client's order. Only an empty reference
// falls back to the conversation's last order, then to the order of the last
// created client.
QCoro::Task<std::optional<Row>> resolveOrder(AssistantScreenState &state, QString reference);
// Replies «Не нашёл заказ …» and answers true when there is no order.
QCoro::Task<bool> replyOrderNotFound(AssistantScreenState &state, std::optional<Row> order, QString reference,
                                     QString purpose);
// The order a correction names, or none: then the reply has already said so
// (or the screen is gone).
QCoro::Task<std::optional<Row>> resolveOrderOrSay(AssistantScreenState &state, QString reference, QString purpose);

// --- references to the last mention ---
bool isUnnamedReference(const QString &reference, const QString &message);
QString describeMention(const LastMention &mention);
const QRegularExpression &pronounPattern();
const QRegularExpression &entityWordPattern();

// Rows whose given fields match the text; an empty text keeps the first row only.
Rows pickRows(const Rows &rows, const QString &match, const QStringList &fields);

// --- names and sources ---
bool looksLikeClientName(const QString &text);
// "Avito", "Instagram", "Telegram", "Сарафан", "Сайт", "Реклама", "Повторный" or "".
QString detectLeadSource(const QString &text);
// The order's lead source list, in its order.
const QStringList &leadSourceList();
// The list's entry equal to the text in any case, or "".
QString matchLeadSourceEntry(const QString &text);

// --- intent fields ---
struct ExpenseItem
{
    QString category;
    QString title;
    QString amount; // as the intent gave it, trimmed
    QString payer;  // "client" or ""
};
QList<ExpenseItem> parseExpenseItems(const JsonNode *value);
QString normalizePayer(const QString &payer);
QStringList parseTextList(const JsonNode *value);
QString salaryRolesReply(const QStringList &roles);
bool isSameDay(const QDateTime &a, const QDateTime &b);

// A money text as a number, with «к», «тыс» and «млн» read as units
// («50к» 50 000, «1,5 млн» 1 500 000). None when the text holds no digit or
// the value is not finite: such a text is never stored as 0.
std::optional<double> readMoneyText(const QString &text);
// An intent's date: none when it does not parse (then it is stored as given,
// with no alarm and no announcement).
std::optional<QDateTime> readIntentDate(const QString &text);

// A fee under 1000 on an order with a budget was said in thousands when the
// thousandfold still fits within 1.5 budgets («гонорар 90» of 120 000).
double applyFeeThousands(double fee, double budget);
// The signed change of «добавь 50000», «-50000» or «минус 5000»; none when
// the text holds no non-zero sum.
std::optional<double> readAmountAdd(const QString &text);
// The new budget after adding, never below 0.
double addToBudget(double budget, double delta);
// The status an edit writes: the first of «заверш/выполн/готов/закрыт»,
// «отмен», «провер», «работ», «нов» found gives its canonical label; any
// other text (the stored default «активна» among them) stays as given.
QString foldEditStatus(const QString &text);

// Russian one/few/many.
QString pluralWord(qint64 n, const QString &one, const QString &few, const QString &many);

// --- labels ---
const QHash<QString, QString> &clientFieldLabels();
const QHash<QString, QString> &memberFieldLabels();
// A roster change's value as a reply says it: the kind and the rate kind in
// the team's own words («команда», «час»), a sum as a figure, a date as a day.
QString memberValueText(const QString &column, const QString &value);
const QHash<QString, QString> &orderFieldLabels();
const QHash<QString, QString> &profileFieldLabels();
const QStringList &profileKeys();
// The label, or the key itself.
QString fieldLabel(const QHash<QString, QString> &labels, const QString &key);

} // namespace tarvolen
