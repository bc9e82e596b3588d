#pragma once

#include <QString>

namespace tarvolen {

// "TRV-" and three groups of five from a 31-letter alphabet without I, L, O,
// 0 and 1: about 74 random bits, handed over in person.
inline const QString kInviteAlphabet = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ23456789");

QString generateInviteCode();
// The canonical form of a typed or pasted code; a text that does not clean
// up to 15 or 10 characters comes back trimmed and upper-cased only.
QString normalizeInviteCode(const QString &typed);

} // namespace tarvolen
