#include "workspacekind.h"

#include "platform/prefs.h"

namespace tarvolen {

bool sharedBaseOpen()
{
    const Prefs &p = Prefs::instance();
    const QString ws = p.string(QStringLiteral("active_workspace"));
    // As the team workspace reads it: no choice stored means team when a team is known.
    return ws.isEmpty() ? !p.string(QStringLiteral("team_id")).isEmpty() : ws == QLatin1String("team");
}

} // namespace tarvolen
