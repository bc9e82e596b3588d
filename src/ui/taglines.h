#pragma once

#include <QString>
#include <QStringList>

namespace tarvolen {

// The 74 taglines; the first is the fixed first line of a rotating tagline.
const QStringList &taglines();
// A line drawn at random, never the current one.
QString pickNextTagline(const QString &current);

} // namespace tarvolen
