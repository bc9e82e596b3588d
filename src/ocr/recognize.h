#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>

namespace tarvolen {

// Where the helper runs and how long it may take; tests put a stand-in here.
struct OcrSeams
{
    QString helperPath; // empty: tarvolen-ocr beside the app's executable
    std::chrono::milliseconds timeout{60000};
    static OcrSeams &instance();
};

// The helper's exit code when the recognition data would not load; the
// caller copies the data again once and retries.
inline constexpr int kOcrInitFailedExit = 3;

// The cleaned text of one image (at most kMaxPhotoTextChars), or the empty
// text when nothing was read or anything failed (logged under `ocr` as
// "сбой распознавания: …"). The image file is only read. Never throws.
QCoro::Task<QString> recognizeImageText(QString imagePath);

} // namespace tarvolen
