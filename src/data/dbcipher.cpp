#include "dbcipher.h"

#include "databaseservice.h"
#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/random.h"
#include "platform/securestore.h"
#include "sqliteconnection.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tarvolen {

namespace {

const QString kCipherTag = QStringLiteral("dbcipher");
const QString kRestoreMarkerSuffix = QStringLiteral(".restore-pending");

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

QCoro::Task<CipherKeyRead> readCipherKey()
{
    auto &store = SecureStore::instance();
    SecureValue flag = co_await store.read(kDbEncryptedFlagName);
    if (flag.status == SecureValue::Unavailable)
        co_return CipherKeyRead{CipherKeyRead::Unreadable, {}, flag.error};
    if (!flag.found() || flag.value != QLatin1String("1"))
        co_return CipherKeyRead{CipherKeyRead::Plain, {}, {}};
    SecureValue key = co_await store.read(kDbCipherKeyName);
    if (key.status == SecureValue::Unavailable)
        co_return CipherKeyRead{CipherKeyRead::Unreadable, {}, key.error};
    co_return CipherKeyRead{CipherKeyRead::Key, key.value, {}};
}

QString plainCauseText(PlainCause cause)
{
    switch (cause) {
    case PlainCause::None:
        return {};
    case PlainCause::NoKeyStore:
        return QStringLiteral("на этом компьютере нет хранилища ключей (GNOME Keyring, KWallet), и ключу базы негде храниться");
    case PlainCause::NoKeyring:
        return QStringLiteral("связка ключей не создана, и ключу базы негде храниться");
    case PlainCause::KeyStoreSilent:
        return QStringLiteral("хранилище ключей не отвечает");
    case PlainCause::NoEngine:
        return QStringLiteral("движок собран без шифрования");
    case PlainCause::SwitchedOff:
        return QStringLiteral("шифрование выключено");
    }
    return {};
}

QString atRestNoticeText(const AtRest &state)
{
    if (!state.known || state.encrypted)
        return {};
    if (state.cause == PlainCause::NoKeyStore)
        return QStringLiteral("База хранится на диске незашифрованной: на этом компьютере нет хранилища ключей. "
                              "Когда оно появится, базу можно зашифровать в «Безопасность входа».");
    if (state.cause == PlainCause::NoKeyring)
        return QStringLiteral("База хранится на диске незашифрованной: связка ключей не создана. "
                              "Зашифровать базу можно позже в «Безопасность входа».");
    return {};
}

QString dbCipherResultText(DbCipherResult result)
{
    static const char *const names[] = {"ok", "failed", "unsupported", "alreadyEncrypted", "notEncrypted", "noDatabase", "keyStoreUnavailable"};
    return QStringLiteral("DbCipherResult.") + QLatin1String(names[int(result)]);
}

QCoro::Task<void> runOffThread(const std::function<void()> &jobRef)
{
    // Copied before the first suspension; the caller's object may be a temporary.
    std::function<void()> job = jobRef;
    QFuture<std::exception_ptr> future = QtConcurrent::run([job]() -> std::exception_ptr {
        try {
            job();
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    });
    std::exception_ptr error = co_await future;
    if (error)
        std::rethrow_exception(error);
}

// ---- file helpers ---------------------------------------------------------

namespace dbfile {

std::optional<RowCounts> tableRowCounts(const QString &path, const QString &key)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        auto conn = SqliteConnection::open(path, SqliteConnection::ReadWrite);
        if (!key.isEmpty())
            conn->applyCipher(key);
        RowCounts counts;
        const Rows names = conn->rawQuery(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        for (const Row &r : names) {
            const QString name = r.value(QStringLiteral("name")).toString();
            QString quoted = name;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            const Rows c = conn->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM \"") + quoted + QLatin1Char('"'));
            counts.insert(name, firstValue(c, QStringLiteral("n")).toLongLong());
        }
        conn->close();
        return counts;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool sameRowCounts(const RowCounts &before, const RowCounts &after)
{
    if (before.size() != after.size())
        return false;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!after.contains(it.key()) || after.value(it.key()) != it.value())
            return false;
    }
    return true;
}

void checkpointDatabaseFile(const QString &path, const QString &key)
{
    if (!QFileInfo::exists(path))
        return;
    try {
        auto conn = SqliteConnection::open(path, SqliteConnection::ReadWrite);
        if (!key.isEmpty())
            conn->applyCipher(key);
        conn->rawQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
        conn->close();
    } catch (const std::exception &) {
    }
}

bool isCiphertext(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return !head.startsWith("SQLite format 3");
}

QString partialName(const QString &target) { return target + QStringLiteral(".part"); }

void copyFileAtomically(const QString &source, const QString &target, const std::function<void()> &written)
{
    const QString part = partialName(target);
    QFile::remove(part);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("copy_failed"), QStringLiteral("не открылся файл %1: %2").arg(QFileInfo(source).fileName(), in.errorString()));
    QFile out(part);
    // Every copy holds the whole business: owner-only from its first byte.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw AppError(QStringLiteral("copy_failed"), QStringLiteral("не создался файл %1: %2").arg(QFileInfo(part).fileName(), out.errorString()));
    // Whatever stops the copy (an error of ours or a throw from below), no part stays.
    struct PartGuard
    {
        QFile &out;
        bool renamed = false;
        ~PartGuard()
        {
            if (renamed)
                return;
            out.close();
            QFile::remove(out.fileName());
        }
    } guard{out};
    QByteArray chunk;
    for (;;) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size())
            throw AppError(QStringLiteral("copy_failed"), QStringLiteral("копия не записалась: ") + out.errorString());
    }
    if (in.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("copy_failed"), QStringLiteral("файл не прочитался: ") + in.errorString());
    // The copy must be on disk before its name says it is complete.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw AppError(QStringLiteral("copy_failed"), QStringLiteral("копия не сохранилась на диск"));
    out.close();
    if (written)
        written();
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        throw AppError(QStringLiteral("copy_failed"), QStringLiteral("копия не переименовалась"));
    guard.renamed = true;
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void deleteFileQuietly(const QString &path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void removeSideFiles(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        deleteFileQuietly(path + QLatin1String(suffix));
}

QStringList workspaceSnapshotsBeside(const QString &path)
{
    const QDir dir = QFileInfo(path).dir();
    QStringList out;
    for (const QString &name : dir.entryList({QStringLiteral("tarvolen.ws_*.db")}, QDir::Files))
        out.append(dir.filePath(name));
    return out;
}

int alignWorkspaceSnapshots(const QString &path, bool encrypted, const QString &key)
{
    int converted = 0;
    for (const QString &snap : workspaceSnapshotsBeside(path)) {
        const QString backup = snap + QStringLiteral(".pre_rekey.bak");
        deleteFileQuietly(partialName(backup));
        // A conversion cut short: its safety copy is the snapshot as it was.
        if (QFileInfo::exists(backup)) {
            removeSideFiles(snap);
            copyFileAtomically(backup, snap);
            deleteFileQuietly(backup);
        }
        if (isCiphertext(snap) == encrypted)
            continue;
        if (key.isEmpty())
            continue; // no key to convert with; a switch to it fails and keeps the live tables
        const QString fromKey = encrypted ? QString() : key;
        const QString toKey = encrypted ? key : QString();
        const std::optional<RowCounts> before = tableRowCounts(snap, fromKey);
        if (!before)
            continue; // unreadable either way: a switch to it fails and keeps the live tables
        copyFileAtomically(snap, backup);
        try {
            {
                auto conn = SqliteConnection::open(snap, SqliteConnection::ReadWrite);
                if (fromKey.isEmpty())
                    conn->rawQuery(QStringLiteral("PRAGMA cipher = 'chacha20';"));
                else
                    conn->applyCipher(fromKey);
                conn->rekey(toKey);
                conn->close();
            }
            const std::optional<RowCounts> after = tableRowCounts(snap, toKey);
            if (!after || !sameRowCounts(*before, *after))
                throw AppError(QStringLiteral("migration_failed"), QStringLiteral("счётчики снимка после смены ключа не сошлись"));
        } catch (...) {
            removeSideFiles(snap);
            copyFileAtomically(backup, snap);
            deleteFileQuietly(backup);
            throw;
        }
        deleteFileQuietly(backup);
        ++converted;
    }
    return converted;
}

} // namespace dbfile

QCoro::Task<void> DatabaseCipher::alignWorkspaceSnapshots(const QString &path)
{
    std::optional<ErrorInfo> failure;
    try {
        const EncryptedFlag flag = co_await readEncryptedFlag();
        if (flag.state == EncryptedFlag::Unreadable)
            co_return;
        // Needed both ways: a decrypted file keeps its key, and snapshots
        // taken while it was encrypted still need it to be read.
        const SecureValue read = co_await SecureStore::instance().read(kDbCipherKeyName);
        if (read.status == SecureValue::Unavailable)
            co_return;
        const QString key = read.found() ? read.value : QString();
        const bool encrypted = flag.state == EncryptedFlag::Set;
        int converted = 0;
        co_await runOffThread([&] { converted = dbfile::alignWorkspaceSnapshots(path, encrypted, key); });
        if (converted > 0)
            logInfo(kCipherTag, QStringLiteral("снимки рабочих баз приведены к ключу базы: %1").arg(converted));
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    if (failure)
        logError(kCipherTag, QStringLiteral("снимки рабочих баз не приведены к ключу базы"), failure);
}

// ---- the service ------------------------------------------------------------

DatabaseCipher &DatabaseCipher::instance()
{
    static DatabaseCipher cipher;
    return cipher;
}

void DatabaseCipher::resetForTest()
{
    m_available.reset();
    m_featureSwitch = nullptr;
    m_probe = nullptr;
    m_plainReason.clear();
    m_atRest = {};
}

bool DatabaseCipher::isCipherAvailable()
{
    if (m_available)
        return *m_available;
    bool ok = false;
    try {
        auto mem = SqliteConnection::open(QStringLiteral(":memory:"));
        ok = !firstValue(mem->rawQuery(QStringLiteral("SELECT sqlite3mc_version() AS v;")), QStringLiteral("v")).toString().trimmed().isEmpty();
        mem->close();
    } catch (const std::exception &) {
        ok = false;
    }
    m_available = ok;
    return ok;
}

QCoro::Task<EncryptedFlag> DatabaseCipher::readEncryptedFlag()
{
    SecureValue v = co_await SecureStore::instance().read(kDbEncryptedFlagName);
    if (v.status == SecureValue::Unavailable)
        co_return EncryptedFlag{EncryptedFlag::Unreadable, v.error};
    co_return EncryptedFlag{v.found() && v.value == QLatin1String("1") ? EncryptedFlag::Set : EncryptedFlag::Absent, {}};
}

QCoro::Task<bool> DatabaseCipher::isDatabaseEncrypted()
{
    EncryptedFlag flag = co_await readEncryptedFlag();
    co_return flag.state == EncryptedFlag::Set;
}

QCoro::Task<QString> DatabaseCipher::ensureCipherKey()
{
    auto &store = SecureStore::instance();
    SecureValue stored = co_await store.read(kDbCipherKeyName);
    if (stored.status == SecureValue::Unavailable)
        throw AppError(QStringLiteral("keystore_unavailable"), stored.error);
    if (stored.found() && !stored.value.isEmpty()) {
        QString copy = stored.value;
        co_return copy;
    }
    const QString key = QString::fromLatin1(Random::instance().bytes(32).toBase64());
    if (!co_await store.write(kDbCipherKeyName, key))
        throw AppError(QStringLiteral("keystore_refused"), QStringLiteral("ключ не записался в хранилище"));
    co_return key;
}

QCoro::Task<bool> DatabaseCipher::encryptNewDatabase(const QString &path)
{
    EncryptedFlag flag = co_await readEncryptedFlag();
    if (flag.state == EncryptedFlag::Set)
        co_return false;
    if (flag.state == EncryptedFlag::Unreadable) {
        m_plainReason = QStringLiteral("хранилище ключей не отвечает: ") + flag.error;
        co_return false;
    }
    if (QFileInfo::exists(path) || !isCipherAvailable())
        co_return false;
    // A store that is not there cannot keep the key; a store without a
    // keyring asks the user once (the store announces it) and may be refused.
    const KeyStoreReadiness ready = co_await SecureStore::instance().readiness();
    if (ready == KeyStoreReadiness::Missing || ready == KeyStoreReadiness::Declined) {
        m_plainReason = plainCauseText(ready == KeyStoreReadiness::Missing ? PlainCause::NoKeyStore : PlainCause::NoKeyring);
        logWarn(kCipherTag, QStringLiteral("новая база остаётся открытой: ") + m_plainReason);
        co_return false;
    }
    QString failure;
    try {
        co_await ensureCipherKey();
        if (!co_await SecureStore::instance().write(kDbEncryptedFlagName, QStringLiteral("1")))
            throw AppError(QStringLiteral("keystore_refused"), QStringLiteral("флаг шифрования не записался"));
        m_plainReason.clear();
        logInfo(kCipherTag, QStringLiteral("новая база создаётся сразу зашифрованной"));
        co_return true;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    m_plainReason = QStringLiteral("хранилище ключей отказало: ") + failure;
    logWarn(kCipherTag, QStringLiteral("не удалось включить шифрование новой базы: ") + failure + QLatin1Char(' '));
    co_return false;
}

QCoro::Task<DbCipherResult> DatabaseCipher::encryptDatabase(const QString &path)
{
    if (!isCipherAvailable())
        co_return DbCipherResult::unsupported;
    if (!QFileInfo::exists(path))
        co_return DbCipherResult::noDatabase;
    EncryptedFlag flag = co_await readEncryptedFlag();
    if (flag.state == EncryptedFlag::Unreadable) {
        logWarn(kCipherTag, QStringLiteral("шифрование не начато: хранилище ключей не отвечает: ") + flag.error);
        co_return DbCipherResult::keyStoreUnavailable;
    }
    if (flag.state == EncryptedFlag::Set)
        co_return DbCipherResult::alreadyEncrypted;

    const QString backup = path + kEncryptBackupSuffix;
    bool flagWritten = false;
    std::optional<ErrorInfo> failure;
    try {
        if (QFileInfo::exists(backup)) {
            bool intact = false;
            co_await runOffThread([&] {
                intact = dbfile::tableRowCounts(backup).has_value();
                if (intact) {
                    dbfile::removeSideFiles(path);
                    dbfile::copyFileAtomically(backup, path);
                }
                dbfile::deleteFileQuietly(backup);
            });
            logWarn(kCipherTag, QStringLiteral("обрыв прошлой миграции устранён (бэкап цел=") + boolText(intact) + QStringLiteral("), повтор на след. старте"));
            co_return DbCipherResult::failed;
        }
        co_await runOffThread([&] {
            dbfile::checkpointDatabaseFile(path);
            dbfile::copyFileAtomically(path, backup);
        });
        step("safety-copied");
        RowCounts before;
        co_await runOffThread([&] {
            const auto counts = dbfile::tableRowCounts(path);
            if (!counts)
                throw AppError(QStringLiteral("migration_failed"), QStringLiteral("открытая база не читается до миграции"));
            before = *counts;
        });
        QString key = co_await ensureCipherKey();
        co_await runOffThread([&] {
            auto conn = SqliteConnection::open(path, SqliteConnection::ReadWrite);
            conn->rawQuery(QStringLiteral("PRAGMA cipher = 'chacha20';"));
            conn->rekey(key);
            conn->close();
        });
        step("rekeyed");
        std::optional<RowCounts> after;
        co_await runOffThread([&] { after = dbfile::tableRowCounts(path, key); });
        if (!after || !dbfile::sameRowCounts(before, *after))
            throw AppError(QStringLiteral("migration_failed"), QStringLiteral("счётчики после шифрования не сошлись"));
        if (!co_await SecureStore::instance().write(kDbEncryptedFlagName, QStringLiteral("1")))
            throw AppError(QStringLiteral("keystore_refused"), QStringLiteral("флаг шифрования не записался"));
        flagWritten = true;
        step("flagged");
        dbfile::deleteFileQuietly(backup);
        logInfo(kCipherTag, QStringLiteral("база зашифрована (%1 таблиц)").arg(before.size()));
        co_return DbCipherResult::ok;
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    logError(kCipherTag, QStringLiteral("шифрование не удалось, откат"), failure);
    co_await rollbackFromBackup(path, backup, true, flagWritten);
    co_return DbCipherResult::failed;
}

QCoro::Task<DbCipherResult> DatabaseCipher::decryptDatabase(const QString &path)
{
    if (!isCipherAvailable())
        co_return DbCipherResult::unsupported;
    EncryptedFlag flag = co_await readEncryptedFlag();
    if (flag.state == EncryptedFlag::Unreadable) {
        logWarn(kCipherTag, QStringLiteral("расшифровка не начата: хранилище ключей не отвечает: ") + flag.error);
        co_return DbCipherResult::keyStoreUnavailable;
    }
    if (flag.state != EncryptedFlag::Set)
        co_return DbCipherResult::notEncrypted;
    SecureValue keyRead = co_await SecureStore::instance().read(kDbCipherKeyName);
    if (keyRead.status == SecureValue::Unavailable) {
        logWarn(kCipherTag, QStringLiteral("расшифровка не начата: хранилище ключей не отвечает: ") + keyRead.error);
        co_return DbCipherResult::keyStoreUnavailable;
    }
    if (!keyRead.found() || keyRead.value.isEmpty())
        co_return DbCipherResult::notEncrypted;
    const QString key = keyRead.value;
    if (!QFileInfo::exists(path))
        co_return DbCipherResult::noDatabase;

    const QString backup = path + kDecryptBackupSuffix;
    bool flagRemoved = false;
    std::optional<ErrorInfo> failure;
    try {
        if (QFileInfo::exists(backup)) {
            bool intact = false;
            co_await runOffThread([&] {
                intact = dbfile::tableRowCounts(backup, key).has_value();
                if (intact) {
                    dbfile::removeSideFiles(path);
                    dbfile::copyFileAtomically(backup, path);
                }
                dbfile::deleteFileQuietly(backup);
            });
            logWarn(kCipherTag, QStringLiteral("обрыв прошлой расшифровки устранён (бэкап цел=") + boolText(intact) + QLatin1Char(')'));
            co_return DbCipherResult::failed;
        }
        co_await runOffThread([&] { dbfile::copyFileAtomically(path, backup); });
        step("safety-copied");
        RowCounts before;
        co_await runOffThread([&] {
            const auto counts = dbfile::tableRowCounts(path, key);
            if (!counts)
                throw AppError(QStringLiteral("migration_failed"), QStringLiteral("база не читается ключом — не расшифровать"));
            before = *counts;
        });
        co_await runOffThread([&] {
            auto conn = SqliteConnection::open(path, SqliteConnection::ReadWrite);
            conn->applyCipher(key);
            conn->rekey(QString());
            conn->close();
        });
        step("rekeyed");
        std::optional<RowCounts> after;
        co_await runOffThread([&] { after = dbfile::tableRowCounts(path); });
        if (!after || !dbfile::sameRowCounts(before, *after))
            throw AppError(QStringLiteral("migration_failed"), QStringLiteral("счётчики после расшифровки не сошлись"));
        if (!co_await SecureStore::instance().remove(kDbEncryptedFlagName))
            throw AppError(QStringLiteral("keystore_refused"), QStringLiteral("флаг шифрования не снялся"));
        flagRemoved = true;
        step("flagged");
        dbfile::deleteFileQuietly(backup);
        logInfo(kCipherTag, QStringLiteral("база расшифрована обратно в открытую"));
        co_return DbCipherResult::ok;
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    logError(kCipherTag, QStringLiteral("расшифровка не удалась, откат"), failure);
    co_await rollbackFromBackup(path, backup, false, flagRemoved);
    co_return DbCipherResult::failed;
}

QCoro::Task<void> DatabaseCipher::rollbackFromBackup(const QString &path, const QString &backup, bool encrypting, bool flagChangedByUs)
{
    std::optional<ErrorInfo> failure;
    try {
        co_await runOffThread([&] {
            if (!QFileInfo::exists(backup))
                return;
            dbfile::removeSideFiles(path);
            dbfile::copyFileAtomically(backup, path);
            dbfile::deleteFileQuietly(backup);
        });
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    if (failure)
        logError(kCipherTag, QStringLiteral("откат из бэкапа не удался"), failure);
    // Only a flag this run changed is put back: a flag written by someone else
    // (an earlier run, another device's restore) still describes the file.
    if (flagChangedByUs) {
        if (encrypting)
            co_await SecureStore::instance().remove(kDbEncryptedFlagName);
        else
            co_await SecureStore::instance().write(kDbEncryptedFlagName, QStringLiteral("1"));
    }
}

QCoro::Task<void> DatabaseCipher::recoverInterruptedMigration(const QString &path)
{
    const QString encBak = path + kEncryptBackupSuffix;
    const QString decBak = path + kDecryptBackupSuffix;
    const QString marker = path + kRestoreMarkerSuffix;
    // A partial copy was never renamed: the operation never got past it.
    for (const QString &p : QStringList{encBak, decBak, path, path + QStringLiteral(".pre-import")})
        dbfile::deleteFileQuietly(dbfile::partialName(p));
    if (!QFileInfo::exists(encBak) && !QFileInfo::exists(decBak) && !QFileInfo::exists(marker))
        co_return;

    EncryptedFlag flag = co_await readEncryptedFlag();
    if (flag.state == EncryptedFlag::Unreadable) {
        logWarn(kCipherTag, QStringLiteral("восстановление после обрыва отложено: хранилище ключей не отвечает: ") + flag.error);
        co_return;
    }
    SecureValue keyRead = co_await SecureStore::instance().read(kDbCipherKeyName);
    const QString key = keyRead.found() ? keyRead.value : QString();
    bool flagSet = flag.state == EncryptedFlag::Set;
    auto &store = SecureStore::instance();

    std::optional<ErrorInfo> failure;
    try {
        if (QFileInfo::exists(encBak)) {
            bool finished = false;
            bool restored = false;
            co_await runOffThread([&] {
                if (flagSet && !key.isEmpty() && dbfile::tableRowCounts(path, key)) {
                    finished = true; // encrypted and flagged: the plain copy is only a leak now
                    dbfile::deleteFileQuietly(encBak);
                } else if (dbfile::tableRowCounts(encBak)) {
                    dbfile::removeSideFiles(path);
                    dbfile::copyFileAtomically(encBak, path);
                    dbfile::deleteFileQuietly(encBak);
                    restored = true;
                }
            });
            if (finished)
                logWarn(kCipherTag, QStringLiteral("удалена открытая копия базы, оставшаяся после шифрования"));
            if (restored) {
                if (flagSet && co_await store.remove(kDbEncryptedFlagName))
                    flagSet = false;
                logWarn(kCipherTag, QStringLiteral("обрыв шифрования: база возвращена из копии до шифрования"));
            }
        }
        if (QFileInfo::exists(decBak)) {
            bool finished = false;
            bool restored = false;
            co_await runOffThread([&] {
                if (!flagSet && dbfile::tableRowCounts(path)) {
                    finished = true;
                    dbfile::deleteFileQuietly(decBak);
                } else if (!key.isEmpty() && dbfile::tableRowCounts(decBak, key)) {
                    dbfile::removeSideFiles(path);
                    dbfile::copyFileAtomically(decBak, path);
                    dbfile::deleteFileQuietly(decBak);
                    restored = true;
                }
            });
            if (finished)
                logWarn(kCipherTag, QStringLiteral("удалена зашифрованная копия базы, оставшаяся после расшифровки"));
            if (restored) {
                if (!flagSet && co_await store.write(kDbEncryptedFlagName, QStringLiteral("1")))
                    flagSet = true;
                logWarn(kCipherTag, QStringLiteral("обрыв расшифровки: база возвращена из зашифрованной копии"));
            }
        }
        if (QFileInfo::exists(marker)) {
            // A restore stopped between putting the file in place and setting
            // the flag: the flag follows the file that is there now.
            bool cipher = false;
            bool opens = false;
            co_await runOffThread([&] {
                cipher = dbfile::isCiphertext(path);
                opens = cipher ? (!key.isEmpty() && dbfile::tableRowCounts(path, key).has_value())
                               : dbfile::tableRowCounts(path).has_value();
            });
            bool settled = true;
            if (opens && cipher && !flagSet)
                settled = co_await store.write(kDbEncryptedFlagName, QStringLiteral("1"));
            else if (opens && !cipher && flagSet)
                settled = co_await store.remove(kDbEncryptedFlagName);
            if (settled)
                dbfile::deleteFileQuietly(marker);
            logWarn(kCipherTag, QStringLiteral("обрыв восстановления из копии: флаг шифрования сверен с файлом"));
        }
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    if (failure)
        logError(kCipherTag, QStringLiteral("восстановление после обрыва не удалось"), failure);
}

QCoro::Task<void> DatabaseCipher::autoEncryptDatabase()
{
    auto &svc = DatabaseService::instance();
    co_await svc.beginMaintenance();
    const QString path = svc.databasePath();
    std::optional<ErrorInfo> failure;
    try {
        co_await recoverInterruptedMigration(path);
        if (isCipherAvailable() && !co_await encryptNewDatabase(path)) {
            const bool wanted = m_featureSwitch ? m_featureSwitch(QStringLiteral("feature.db_encrypt"), false) : false;
            if (wanted) {
                EncryptedFlag flag = co_await readEncryptedFlag();
                if (flag.state == EncryptedFlag::Set) {
                    dbfile::deleteFileQuietly(path + kEncryptBackupSuffix);
                    dbfile::deleteFileQuietly(path + kDecryptBackupSuffix);
                } else {
                    DbCipherResult r = co_await encryptDatabase(path);
                    logInfo(kCipherTag, QStringLiteral("авто-миграция БД: ") + dbCipherResultText(r));
                }
            }
        }
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    if (failure)
        logError(kCipherTag, QStringLiteral("авто-миграция БД не удалась"), failure);
    co_await alignWorkspaceSnapshots(path);
    // What the boot screen says: the flag decides how the file is opened.
    AtRest state;
    try {
        EncryptedFlag flag = co_await readEncryptedFlag();
        state.encrypted = flag.state == EncryptedFlag::Set && isCipherAvailable();
        if (!state.encrypted)
            state.cause = co_await plainCause(flag);
    } catch (const std::exception &) {
        state.cause = PlainCause::KeyStoreSilent;
    }
    state.known = true;
    m_atRest = state;
    svc.endMaintenance();
}

QCoro::Task<PlainCause> DatabaseCipher::plainCause(EncryptedFlag flag)
{
    if (!isCipherAvailable())
        co_return PlainCause::NoEngine;
    const KeyStoreReadiness ready = co_await SecureStore::instance().readiness();
    if (ready == KeyStoreReadiness::Missing)
        co_return PlainCause::NoKeyStore;
    if (ready == KeyStoreReadiness::NeedsKeyring || ready == KeyStoreReadiness::Declined)
        co_return PlainCause::NoKeyring;
    if (flag.state == EncryptedFlag::Unreadable)
        co_return PlainCause::KeyStoreSilent;
    co_return PlainCause::SwitchedOff;
}

QCoro::Task<DbCipherStatus> DatabaseCipher::databaseCipherStatus(const QString &path)
{
    DbCipherStatus s;
    try {
        auto mem = SqliteConnection::open(QStringLiteral(":memory:"));
        try {
            const QVariant v = firstValue(mem->rawQuery(QStringLiteral("SELECT sqlite3mc_version() AS v;")), QStringLiteral("v"));
            if (!v.isNull())
                s.engineVersion = v.toString();
        } catch (const std::exception &) {
        }
        try {
            const Rows rows = mem->rawQuery(QStringLiteral("PRAGMA cipher;"));
            if (!rows.isEmpty() && !rows.first().isEmpty())
                s.cipherName = rows.first().first().toString();
        } catch (const std::exception &) {
        }
        mem->close();
    } catch (const std::exception &) {
    }
    const QFileInfo info(path);
    if (info.exists()) {
        s.fileSize = info.size();
        s.fileIsCiphertext = dbfile::isCiphertext(path);
    }
    EncryptedFlag flag = co_await readEncryptedFlag();
    s.encryptedFlag = flag.state == EncryptedFlag::Set;
    s.flagReadable = flag.state != EncryptedFlag::Unreadable;
    s.keyProtection = SecureStore::instance().backendName();
    if (!s.fileIsCiphertext) {
        if (s.encryptedFlag) {
            s.plainReason = QStringLiteral("настройка включена, а файл открытый");
        } else {
            s.plainCause = co_await plainCause(flag);
            s.plainReason = plainCauseText(s.plainCause);
        }
    }
    co_return s;
}

} // namespace tarvolen
