#pragma once

#include <QString>

namespace tarvolen {

inline constexpr char kAccountIdAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

// "TRV-OWN-" or "TRV-EMP-", the Clock's milliseconds in upper-case base 36,
// "-" and four characters drawn uniformly from the alphabet through Random.
QString generateAccountId(const QString &role);

} // namespace tarvolen
