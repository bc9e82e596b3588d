#pragma once

namespace tarvolen {

// Points the lead hand-off at the shell's assistant input: the assistant is
// brought forward, and a lead counts as delivered once the view took its text.
void routeLeadsToAssistant();

} // namespace tarvolen
