#pragma once

#include <QString>
#include <QCoroTask>
#include <optional>

namespace tarvolen {

// Secure-storage keys of the database cipher.
inline const QString kDbCipherKeyName = QStringLiteral("tarvolen_db_cipher_key_v1");
inline const QString kDbEncryptedFlagName = QStringLiteral("tarvolen_db_encrypted_v1");

// What the opener needs to know before touching the file.
struct CipherKeyRead
{
    enum State { Plain, Key, Unreadable };
    State state = Plain;
    QString key;   // only with State::Key
    QString error; // why the keyring could not be read
};

// The cipher key, when the secure flag says the file is encrypted. A flag that
// is set with a missing key still reads as Key with an empty key, so the open
// fails on the file rather than treating ciphertext as a new database.
QCoro::Task<CipherKeyRead> readCipherKey();

} // namespace tarvolen
