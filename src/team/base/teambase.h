#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>

namespace tarvolen {

// The team base on the backend: creating a team, invitations, joining with
// a code, leaving, removing a member and the own job function. Failures are
// AppError with a short code ("cloud_off", "no_session", "invite_not_found",
// "bad_code_key", "crypto_unavailable", "no_team", "owner_cannot_leave",
// "not_owner", "join_failed", "remove_refused"...) or the backend's own
// errors as they came.

inline constexpr int kTeamRequestTimeoutMs = 20000;
inline constexpr int kTeamSessionTimeoutMs = 20000;

QCoro::Task<void> createTeam(QString name, QString displayName);
// The new code; it is never stored, here or on the backend.
QCoro::Task<QString> createInvite(QString role);
// The joined team's name ("" when the backend gave none).
QCoro::Task<QString> redeemInvite(QString typedCode, QString displayName);
QCoro::Task<void> leaveTeam();
QCoro::Task<void> removeRemoteMember(QString userId);
// Stores and publishes the normalised job function; answers it.
QCoro::Task<QString> setJobFunction(QString text);
// Never fails: a failure is logged.
QCoro::Task<void> pushJobFunction(QString normalized);
QString normalizeJobFunction(const QString &text);
// The requisite `fio`, trimmed.
QString displayNameForInvite();

// The snack texts of the team actions' failures.
enum class TeamAction { Join, Create, Invite, Leave, Remove };
QString teamFailureText(TeamAction action, const std::exception &error);

} // namespace tarvolen
