#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>

namespace tarvolen {

// Where the helper runs and how long it may take; tests put a stand-in here.
struct OcrSeams
{
    QString helperPath; // empty: tarvolen-ocr beside the app's executable
    std::chrono::milliseconds timeout{60000}; // per image, the helper's start included
    // How long the helper stays loaded after its last image, for the next
    // image of the batch (or the next batch).
    std::chrono::milliseconds keepWarm{30000};
    // ... and after it was started (or kept) for a picker: a user may browse
    // for a while before picking.
    std::chrono::milliseconds keepAhead{180000};
    static OcrSeams &instance();
};

// The helper's exit code when the recognition data would not load; the
// caller copies the data again once and retries.
inline constexpr int kOcrInitFailedExit = 3;

// The cleaned text of one image (at most kMaxPhotoTextChars), or the empty
// text when nothing was read or anything failed (logged under `ocr` as
// "сбой распознавания: …"). The image file is only read. Never throws.
//
// Images go one after another to one helper process that keeps the data
// loaded; a helper that crashed, hung (killed at the timeout) or answered out
// of turn is dropped and the next image starts a fresh one. A call made while
// that helper is busy gets a helper of its own for its image.
QCoro::Task<QString> recognizeImageText(QString imagePath);

// Starts the helper ahead of the images (while the user is still picking
// them), so the first image does not wait for the process and its data.
// Does nothing when it is running already; failures wait for the reading.
void prepareImageReading();

// Tests: the helper process kept warm now (0 when there is none), and ending it.
qint64 warmOcrHelperPidForTest();
void stopOcrHelperForTest();

} // namespace tarvolen
