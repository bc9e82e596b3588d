#pragma once

#include <QtGlobal>

namespace tarvolen {

// 64-bit record identifiers: Unix seconds × 2^20 + a secure random number
// below 2^20, unique across devices without coordination and strictly
// increasing within one process.
qint64 newRecordId();
// Tests: forget the last issued identifier.
void resetRecordIdsForTest();

} // namespace tarvolen
