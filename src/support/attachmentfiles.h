#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace tarvolen {

// What may be done with a file the other side of the support chat sent.
// Its bytes and its name are theirs: nothing is written under a shared or
// guessable path, nothing goes to the desktop's handler unchecked.
namespace attachmentfiles {

inline constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;
inline constexpr int kMaxImageSide = 12000;
inline constexpr qint64 kMaxImagePixels = 60'000'000;
// What the in-app log page shows at most.
inline constexpr qint64 kMaxLogBytes = 512 * 1024;

// "png", "jpeg" or "webp" when the bytes decode as such an image within the
// caps; nothing for any other content, whatever its name says.
std::optional<QString> decodedImageFormat(const QByteArray &bytes);
QString extensionForFormat(const QString &format);

// The last path component of a name, without control characters; "вложение"
// for one that leaves nothing usable.
QString safeBaseName(const QString &name);

// The run's private directory (owner only), made on first use; empty when it
// could not be made.
QString privateDirectory();
// Tests: a directory under this root instead of the system's temp folder.
void setPrivateRootForTest(const QString &root);

// Writes a new file in the private directory: the base of `name` with the
// extension given, a number added when taken; created with NewOnly, so never
// through a link. The path, or empty when it failed.
QString writeNewFile(const QByteArray &bytes, const QString &name, const QString &extension);

// A log for the in-app page: UTF-8, cut to kMaxLogBytes with a note.
QString logTextForDisplay(const QByteArray &bytes);

} // namespace attachmentfiles
} // namespace tarvolen
