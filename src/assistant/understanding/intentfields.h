#pragma once

#include "platform/net/jsonnode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarvolen {

// Readers of the role fields of a task intent (the shared readers are in
// orderrefs.h, the stage ones in stageintents.h). A missing member reads as nullptr; texts are trimmed.

// The roles without the generic words for the whole team.
QStringList namedRoles(const QStringList &roles);

// A JSON value as the QVariant a draft holds: texts, whole numbers as qint64,
// lists and maps (member order lost; the draft's writer puts it back).
QVariant jsonToVariant(const JsonNode &node);

} // namespace tarvolen
