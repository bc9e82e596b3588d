#pragma once

#include <QMap>
#include <QStringList>
#include <QString>
#include <QCoroTask>
#include <functional>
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

// The answer of a migration. keyStoreUnavailable: the keyring did not answer,
// so nothing was touched (a locked keyring must never read as "not encrypted").
enum class DbCipherResult { ok, failed, unsupported, alreadyEncrypted, notEncrypted, noDatabase, keyStoreUnavailable };
QString dbCipherResultText(DbCipherResult result); // "DbCipherResult.ok"

// The secure flag as read: set, absent, or unreadable (with the keyring's reason).
struct EncryptedFlag
{
    enum State { Absent, Set, Unreadable };
    State state = Absent;
    QString error;
};

// Why the file is plain, as the boot screen, the setup and the security
// section say it.
enum class PlainCause { None, NoKeyStore, NoKeyring, KeyStoreSilent, NoEngine, SwitchedOff };
// "на этом компьютере нет хранилища ключей…"; empty for None.
QString plainCauseText(PlainCause cause);

// The file's state as this start left it.
struct AtRest
{
    bool known = false; // the start-up step has run
    bool encrypted = false;
    PlainCause cause = PlainCause::None;
};

// The sentence shown when this start left the file plain for want of a key
// store or keyring, and how to encrypt it later; empty otherwise.
QString atRestNoticeText(const AtRest &state);

struct DbCipherStatus
{
    std::optional<QString> engineVersion; // sqlite3mc_version()
    std::optional<QString> cipherName;    // PRAGMA cipher
    bool encryptedFlag = false;
    bool fileIsCiphertext = false;
    qint64 fileSize = 0;
    QString keyProtection; // the secret store actually used
    bool flagReadable = true;
    QString plainReason; // why the file is plain, when it is; empty otherwise
    PlainCause plainCause = PlainCause::None;
};

using RowCounts = QMap<QString, qint64>;

// At-rest encryption of the database file: the key lives only in the secure
// store, the flag says whether the file is encrypted. Migrations work on
// separate connections while the shared one is closed, keep a safety copy
// and verify row counts before and after.
class DatabaseCipher
{
public:
    static inline const QString kEncryptBackupSuffix = QStringLiteral(".pre_encrypt.bak");
    static inline const QString kDecryptBackupSuffix = QStringLiteral(".pre_decrypt.bak");

    static DatabaseCipher &instance();

    bool isCipherAvailable();
    QCoro::Task<EncryptedFlag> readEncryptedFlag();
    QCoro::Task<bool> isDatabaseEncrypted();
    // The stored key, or a fresh one stored first. Throws when the store refuses.
    QCoro::Task<QString> ensureCipherKey();

    QCoro::Task<bool> encryptNewDatabase(const QString &path);
    QCoro::Task<DbCipherResult> encryptDatabase(const QString &path);
    QCoro::Task<DbCipherResult> decryptDatabase(const QString &path);
    // The start-up step; runs under the service's maintenance gate.
    QCoro::Task<void> autoEncryptDatabase();

    // Before the first open: finishes or undoes a migration or restore that a
    // crash interrupted, whatever the remote switch says, and removes a plain
    // safety copy left beside an encrypted file.
    QCoro::Task<void> recoverInterruptedMigration(const QString &path);

    QCoro::Task<DbCipherStatus> databaseCipherStatus(const QString &path);

    // Workspace snapshots beside the database are copies of it: each one is
    // brought to the file's key state (encrypted under its key, or plain)
    // behind a safety copy. Never throws; what fails is logged and retried
    // at the next start.
    QCoro::Task<void> alignWorkspaceSnapshots(const QString &path);

    // The remote switch "feature.db_encrypt"; the sync subsystem plugs in its
    // cached remote config. Off until then.
    using FeatureSwitch = std::function<bool(const QString &name, bool fallback)>;
    void setFeatureSwitch(FeatureSwitch s) { m_featureSwitch = std::move(s); }

    // Why the last attempt to encrypt a new file did not happen (keyring refused).
    QString lastPlainReason() const { return m_plainReason; }
    AtRest atRest() const { return m_atRest; }
    // Why a plain file is plain now; asks the key store how it stands.
    QCoro::Task<PlainCause> plainCause(EncryptedFlag flag);

    // Test hook: called at each step of a migration, so a test can stop the
    // process at a chosen moment.
    using StepProbe = std::function<void(const char *step)>;
    void setStepProbe(StepProbe p) { m_probe = std::move(p); }
    void step(const char *name) const
    {
        if (m_probe)
            m_probe(name);
    }

    void resetForTest();

private:
    DatabaseCipher() = default;
    QCoro::Task<void> rollbackFromBackup(const QString &path, const QString &backup, bool encrypting, bool flagChangedByUs);

    std::optional<bool> m_available;
    FeatureSwitch m_featureSwitch;
    StepProbe m_probe;
    QString m_plainReason;
    AtRest m_atRest;
};

// File helpers shared by the migrations and the restore. All are blocking;
// callers run them off the UI thread.
namespace dbfile {

// Opens the file on its own connection (key applied first when given), counts
// the rows of every table, closes. None when the file does not read.
std::optional<RowCounts> tableRowCounts(const QString &path, const QString &key = {});
bool sameRowCounts(const RowCounts &before, const RowCounts &after);
void checkpointDatabaseFile(const QString &path, const QString &key = {});
// Whether the file starts with something other than the plain SQLite header.
bool isCiphertext(const QString &path);
// Copies beside the target under a temporary name, syncs it to disk and
// renames it over the target, so the target is always whole: old or new.
// Throws AppError on failure and leaves the target as it was, and no partial
// file. `written` runs once the partial file is whole, before the rename.
void copyFileAtomically(const QString &source, const QString &target, const std::function<void()> &written = {});
void deleteFileQuietly(const QString &path);
// Removes the side files of a database that belong to the file being replaced.
void removeSideFiles(const QString &path);
// The partial name a copy is written under before its rename.
QString partialName(const QString &target);
// tarvolen.ws_*.db in the directory of `path`.
QStringList workspaceSnapshotsBeside(const QString &path);
// Rekeys every snapshot whose header disagrees with `encrypted`; each behind
// a safety copy that is put back on failure or after a crash; `key` is the
// database key, read or written as the direction needs. Blocking;
// answers how many were converted and throws on the first failure.
int alignWorkspaceSnapshots(const QString &path, bool encrypted, const QString &key);

} // namespace dbfile

// Runs a blocking job on the thread pool and awaits it; rethrows its error.
QCoro::Task<void> runOffThread(const std::function<void()> &job);

} // namespace tarvolen
