#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace tarvolen {

inline const QString kLockRecordKey = QStringLiteral("tarvolen_lock_cred_v1");
inline const QString kLockThrottleKey = QStringLiteral("tarvolen_lock_throttle_v1");
inline const QString kLegacyPasswordPref = QStringLiteral("acc_pass");
// Set by a setup that went on without a password on a computer with no key
// store at all, until a record is written: there a store that does not
// answer cannot hide a lock, so the app is not locked for it.
inline const QString kKeylessNoLockPref = QStringLiteral("acc_lock_keyless");

// The iteration count written into new records, and the limits above which a
// record from outside is refused without deriving (a huge count would hold
// the unlock for minutes).
constexpr int kPasswordIterations = 120000;
constexpr qint64 kMaxRecordIterations = 10'000'000;
constexpr int kMaxRecordHashBytes = 64;

// The secure store refused or did not answer; the message is for the log.
class SecureStoreError : public std::runtime_error
{
public:
    explicit SecureStoreError(const QString &why)
        : std::runtime_error(why.toStdString())
    {
    }
};

// PBKDF2 with HMAC-SHA256 (OpenSSL); empty for a non-positive count or length.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

// A new record for the password (fresh salt every call); "" for an empty password.
QString hashAppPassword(const QString &password);
// Whether a record from outside (an account key) has the shape this build
// writes and stays within the limits above: a missing iteration count, a huge
// one, an unreadable salt or a hash longer than 64 bytes is refused.
bool isUsablePasswordRecord(const QString &record);
// Whether the password opens the record. Slow by design: run it off the GUI thread.
bool verifyPasswordRecord(const QString &password, const QString &record);

// The unlock check: refused while throttled; a mismatch counts one failure.
QCoro::Task<bool> checkAppPassword(QString password);
QCoro::Task<std::chrono::milliseconds> throttleRemaining();
QCoro::Task<void> recordFailedAttempt();

// Whether a record exists. A keyring that does not answer counts as "yes":
// without it nobody can tell that the lock is off (unless kKeylessNoLockPref).
QCoro::Task<bool> hasAppPassword();
QCoro::Task<QString> readAppPasswordRecord();
QCoro::Task<void> setAppPassword(QString password);
QCoro::Task<void> restoreAppPasswordRecord(QString record);
QCoro::Task<void> migrateLegacyPassword();
void removeLegacyPassword();

// One entry of the secure store; a refusal throws SecureStoreError.
QCoro::Task<std::optional<QString>> readSecret(QString key);
QCoro::Task<void> writeSecret(QString key, QString value);
QCoro::Task<void> deleteSecret(QString key);

// The process-wide "migration has run" flag, back to false (tests).
void resetLegacyMigrationForTest();

} // namespace tarvolen
