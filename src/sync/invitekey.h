#pragma once

#include <QString>

namespace tarvolen {

// Public labels, the same in every installation that shares a team (the
// secret is the code's own randomness): the hash prefix (24 characters) and
// the text keying the invite key's HMAC (22 characters).
inline const QString kInviteHashPrefix = QStringLiteral("tarvolen-team-invite-v1:");
inline const QString kInviteKeyDerivation = QStringLiteral("tarvolen-invite-key-v1");

// SHA-256 of prefix + code, 64 lower-case hex digits: all the backend sees.
QString hashInviteCode(const QString &normalizedCode);
// HMAC-SHA256 of the code under the derivation text, standard Base64 (44).
QString deriveInviteKey(const QString &normalizedCode);
// The team key sealed under the invite key, in the sync payload form
// (Base64(nonce) "." Base64(ciphertext+tag)); a null QString when the invite
// key makes no cipher.
QString wrapTeamKey(const QString &teamKey, const QString &inviteKey);

} // namespace tarvolen
