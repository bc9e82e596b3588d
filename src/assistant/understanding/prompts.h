#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace tarvolen {

// The prompts live as resource files beside this library, never in code.
QString routerPrompt();
QString operatorPromptTemplate();
// Replaces each {{NAME}} once, in one pass, so a value never has its own
// text taken for a marker.
QString fillPrompt(const QString &text, const QList<std::pair<QString, QString>> &values);

} // namespace tarvolen
