#pragma once

#include "platform/net/jsonnode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarvolen {

// Readers of the stage and role fields of a task intent (the shared ones
// are in orderrefs.h). A missing member reads as nullptr; texts are trimmed.

// The roles without the generic words for the whole team.
QStringList namedRoles(const QStringList &roles);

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
