#pragma once

#include "assistant/conversation/masker.h"
#include "data/database.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <optional>

namespace tarvolen {

// The five kinds of client message: key (the card's icon), title (what the
// prompt names), description (the card's second line).
QVariantList templateKinds();

// An order the picker offers: not finished or cancelled (raw status text),
// with a client by name or by id.
bool isTemplateOrder(const Row &order);

// Whether a requisite leaves the machine only as a label: numbers, contacts,
// the full name and its parts, and the registration address.
bool isSensitiveRequisiteKey(const QString &key);
// key + ": " + the value, or its label when the key is sensitive.
QString requisiteLine(PersonalDataMasker &masker, const QString &key, const QString &value);
// The order's block of the prompt ("" without an order or without facts); the
// client's name, phone and the address go as labels.
QString buildOrderDataForTemplate(const std::optional<Row> &order, PersonalDataMasker &masker);
// The whole prompt for a kind's title; `masker` keeps this request's labels.
QString buildTemplatePrompt(const QString &kindTitle, const QMap<QString, QString> &requisites,
                            const std::optional<Row> &order, PersonalDataMasker &masker);

} // namespace tarvolen
