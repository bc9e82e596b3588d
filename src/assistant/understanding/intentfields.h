#pragma once

#include "platform/net/jsonnode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarvolen {

// Readers of intent fields that the order draft and the edit handlers share.
// A missing member reads as nullptr; every text is trimmed.

// "Avito", "Instagram", "Telegram", "Сарафан", "Сайт", "Реклама", "Повторный" or "".
QString detectLeadSource(const QString &text);
// At least 2 characters, not only phone characters, not a lead-source word.
bool looksLikeClientName(const QString &text);
// "client" for the client or the customer in any of their forms, else "".
QString normalizePayer(const QString &value);
// Expense items {category, title, amount, payer}; items without an amount above 0 dropped.
QList<QVariantMap> parseExpenseItems(const JsonNode *value);
// A list's non-empty texts, or a single non-empty text as a list of one.
QStringList parseTextList(const JsonNode *value);
// The roles without the generic words for the whole team.
QStringList namedRoles(const QStringList &roles);
QString salaryRolesReply(const QStringList &roles);

// Stages {title, datetime, priority, offsetDays (int or null)} from a list of maps or texts.
QList<QVariantMap> normalizeSubtasks(const JsonNode *value);
// "dd.mm" of an ISO date, "" when it does not parse.
QString isoDayMonth(const QString &iso);
// "❗ " for a high priority, the title, " — до dd.mm" when the stage has a date.
QString formatChecklistLine(const QVariantMap &step, const QString &deadline);

// A JSON value as the QVariant a draft holds: texts, whole numbers as qint64,
// lists and maps (member order lost; the draft's writer puts it back).
QVariant jsonToVariant(const JsonNode &node);

} // namespace tarvolen
