#include "assistantroute.h"

#include "integrations/assistanthandoff.h"
#include "shell/shellhooks.h"

namespace tarvolen {

void routeLeadsToAssistant()
{
    AssistantHandoff &handoff = AssistantHandoff::instance();
    handoff.publish(&handoff, [](const QString &text, AssistantHandoff::Landed landed) {
        AssistantInput::instance().handToAssistant(text, std::move(landed));
    });
}

} // namespace tarvolen
