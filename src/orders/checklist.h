#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace tarvolen {

// An order's stored stage list (`notes.checklist`), read the one way the card
// and the assistant both rely on.
struct DecodedStages
{
    QList<QVariantMap> stages;
    // A non-empty text that is not a JSON list of objects. Such a list is
    // shown read-only: saving an empty list over it would destroy it.
    bool unreadable = false;
};
DecodedStages decodeChecklist(const QString &text);
// The stage list as stored: keys in the order they came, as the assistant writes them.
QString encodeChecklist(const QList<QVariantMap> &stages);

} // namespace tarvolen
