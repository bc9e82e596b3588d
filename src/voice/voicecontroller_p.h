#pragma once

// Shared by the voice controller's source files (gestures, dictation, wake
// phrase, sessions); not part of the library's interface.

#include <QString>

namespace tarvolen::voicedetail {
inline const QString kVoiceTag = QStringLiteral("voice");
inline const QString kWakePref = QStringLiteral("wake_mode");
inline const QString kOfferText = QStringLiteral(
    "Распознавание речи работает офлайн — нужен разовый файл (28 МБ). Скачать? Голос при этом никуда не отправляется.");
} // namespace tarvolen::voicedetail
