#pragma once

#include <QString>

namespace tarvolen {

// The recognition data, copied from the app's own asset into
// <app data>/tessdata/rus.traineddata. Answers the folder that holds
// `tessdata` (the helper's data parent). The first call of a process checks
// the copy: a missing file, or one whose size differs from the asset's (a
// copy cut short), is written again in full through a temporary file, so a
// broken copy never stays. `recopy` writes it again whatever it holds (after
// the helper could not load it). Throws AppError when the copy fails.
QString ensureOcrData(bool recopy = false);

// Tests: forget what this process checked, and read the asset from elsewhere.
void resetOcrDataForTest();
void setOcrAssetPathForTest(const QString &path); // empty: the embedded asset

} // namespace tarvolen
