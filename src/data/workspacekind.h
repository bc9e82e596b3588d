#pragma once

#include <QString>

namespace tarvolen {

// Whether the open base is a team's, read from the preference the team
// workspace keeps. Paths below the team (restore, start-up hygiene) ask it:
// what they would do to a shared base reaches every member's device.
bool sharedBaseOpen();

// Why a restore is refused while the team's base is open.
inline const QString kRestoreInTeamText =
    QStringLiteral("Сейчас открыто пространство команды: восстановление заменило бы записи всех участников. "
                   "Переключитесь на своё пространство — восстановить копию в базу команды нельзя.");

} // namespace tarvolen
