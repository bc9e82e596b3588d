#pragma once

#include <QString>

namespace tarvolen {

// The most one photo's text may hold after cleaning: a screenshot of a long
// chat must not swamp the message it joins.
inline constexpr int kMaxPhotoTextChars = 20000;

// Recognised text tidied for the chat: runs of spaces and tabs become one
// space, lines without a letter or digit go, at most one empty line between
// blocks, none at the ends.
QString cleanOcrText(const QString &text);

} // namespace tarvolen
