#pragma once

namespace tarvolen {

class PipelineTable;

// Puts the handlers of the client, team, time, delete and money intents
// into the pipeline's table.
void installRecordIntentHandlers(PipelineTable &table);

} // namespace tarvolen
