#include "backupservice.h"
#include "workspacekind.h"

#include "databaseservice.h"
#include "datachange.h"
#include "dbcipher.h"
#include "diagnostics/log/logservice.h"
#include "platform/apppaths.h"
#include "platform/clock.h"
#include "platform/securestore.h"
#include "schema.h"
#include "sqliteconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cmath>
#include <unistd.h>

namespace tarvolen {

namespace {

const QString kBackupTag = QStringLiteral("backup");
const QString kNotADatabase = QStringLiteral("Файл не похож на базу данных");
const QString kNotOurs = QStringLiteral("Это не резервная копия ТАРВОЛЕН");
const QString kOtherKey = QStringLiteral("Копия зашифрована, и ключ этого устройства к ней не подходит — её сделали на другом "
                                         "устройстве или до смены ключа. База не изменилась.");
const QString kKeyringDown = QStringLiteral("Хранилище ключей не отвечает — зашифрованную копию сейчас не проверить. "
                                            "База не изменилась.");
const QString kDamaged = QStringLiteral("Файл повреждён: копия неполная или испорчена. База не изменилась.");
const QString kPickFailed = QStringLiteral("Не получилось открыть выбранный файл. Детали в журнале (О приложении → Диагностика). "
                                           "Попробуйте выбрать файл ещё раз.");
const QString kProofFailed = QStringLiteral("Файл повреждён или создан более новой версией приложения. База возвращена как была.");
const QString kRestoreFailed = QStringLiteral("Не получилось восстановить. Детали записал в журнал (О приложении → Диагностика → "
                                              "Журнал отладки) — отправьте его нам.");
const QString kMarkerSuffix = QStringLiteral(".restore-pending");

QString padTwo(int v) { return v < 10 ? QStringLiteral("0") + QString::number(v) : QString::number(v); }

// A SQLite file is whole pages; ciphertext of ours is too. Ciphertext of
// another length that the key does not open is simply not a database.
bool couldBeEncryptedDatabase(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    return size >= 512 && size % 512 == 0;
}

void writeMarker(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw AppError(QStringLiteral("restore_failed"), QStringLiteral("метка восстановления не записалась"));
    f.write("restore\n");
    f.flush();
    ::fsync(f.handle());
}

// The partial copies being written outside the app's folder, one path a
// line: what a kill leaves there is found again by this list alone.
QString exportPartsListPath() { return BackupService::backupSourcePath() + QStringLiteral(".export-parts"); }

QStringList readExportParts()
{
    QFile f(exportPartsListPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void writeExportParts(const QStringList &parts)
{
    const QString path = exportPartsListPath();
    if (parts.isEmpty()) {
        dbfile::deleteFileQuietly(path);
        return;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write((parts.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !f.commit())
        logWarn(kBackupTag, QStringLiteral("список недописанных копий не записался: ") + f.errorString());
}

QCoro::Task<bool> setFlag(bool encrypted)
{
    auto &store = SecureStore::instance();
    if (encrypted)
        co_return co_await store.write(kDbEncryptedFlagName, QStringLiteral("1"));
    co_return co_await store.remove(kDbEncryptedFlagName);
}

} // namespace

BackupService &BackupService::instance()
{
    static BackupService service;
    return service;
}

void BackupService::resetForTest()
{
    m_picker = nullptr;
    m_saveTarget = nullptr;
    m_probe = nullptr;
}

QString BackupService::backupFileName(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    return QStringLiteral("tarvolen-backup-") + QString::number(d.year()) + padTwo(d.month()) + padTwo(d.day()) +
           QLatin1Char('-') + padTwo(tm.hour()) + padTwo(tm.minute()) + QStringLiteral(".db");
}

QString BackupService::backupSourcePath() { return QDir(AppPaths::appDataDir()).filePath(DatabaseService::kFileName); }

void BackupService::removeStaleExportParts()
{
    QStringList stale = readExportParts();
    const QDir own(AppPaths::appDataDir());
    for (const QString &name : own.entryList({QStringLiteral("tarvolen-backup-*.db.part")}, QDir::Files | QDir::System))
        stale.append(own.filePath(name));
    QStringList kept;
    for (const QString &part : std::as_const(stale)) {
        if (m_exportParts.contains(part)) {
            kept.append(part);
            continue;
        }
        const QFileInfo info(part);
        if (!part.endsWith(QLatin1String(".part")) || !info.isAbsolute() || !(info.exists() || info.isSymLink()))
            continue;
        if (QFile::remove(part))
            logInfo(kBackupTag, QStringLiteral("удалена недописанная копия: ") + info.fileName());
        else
            kept.append(part); // a folder out of reach now: tried again next time
    }
    kept.removeDuplicates();
    writeExportParts(kept);
}

QCoro::Task<std::optional<QString>> BackupService::exportBackup()
{
    std::optional<ErrorInfo> failure;
    try {
        auto db = co_await DatabaseService::instance().getDatabase();
        removeStaleExportParts();
        db->rawQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString live = backupSourcePath();
        if (!QFileInfo::exists(live))
            co_return QStringLiteral("Файл базы не найден");
        if (!m_saveTarget)
            throw AppError(QStringLiteral("no_save_target"), QStringLiteral("некуда сохранить копию"));
        const QString name = backupFileName(Clock::instance().now());
        const QString shareText = QStringLiteral("Резервная копия ТАРВОЛЕН");
        // A copy of the picker: its coroutine must outlive a picker replaced or cleared meanwhile.
        const SaveTargetPicker pickTarget = m_saveTarget;
        QString dest = co_await pickTarget(name, shareText);
        if (dest.isEmpty())
            co_return QString(); // cancelled: nothing saved, nothing wrong
        CipherKeyRead cipher = co_await readCipherKey();
        const QString key = cipher.state == CipherKeyRead::Key ? cipher.key : QString();
        // Listed before its first byte, so a kill midway leaves it findable.
        const QString part = QFileInfo(dbfile::partialName(dest)).absoluteFilePath();
        m_exportParts.append(part);
        writeExportParts(readExportParts() << part);
        const auto unlist = [this, part] {
            m_exportParts.removeOne(part);
            QStringList listed = readExportParts();
            listed.removeAll(part);
            writeExportParts(listed);
        };
        // The copy runs on a worker that holds a read lock on its own
        // connection, so no write of the UI thread can tear it; writers wait.
        try {
            co_await runOffThread([&] {
                auto reader = SqliteConnection::open(live, SqliteConnection::ReadOnly);
                if (!key.isEmpty())
                    reader->applyCipher(key);
                reader->execute(QStringLiteral("BEGIN"));
                reader->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master"));
                std::exception_ptr error;
                try {
                    dbfile::copyFileAtomically(live, dest, [this] { step("export-part-written"); });
                } catch (...) {
                    error = std::current_exception();
                }
                reader->execute(QStringLiteral("COMMIT"));
                reader->close();
                if (error)
                    std::rethrow_exception(error);
            });
        } catch (...) {
            unlist();
            throw;
        }
        unlist();
        const qint64 size = QFileInfo(dest).size();
        logInfo(kBackupTag, QStringLiteral("экспорт: ") + QString::number(qRound64(double(size) / 1024.0)) + QStringLiteral(" КБ"));
        co_return std::nullopt;
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    logError(kBackupTag, QStringLiteral("экспорт не удался"), failure);
    // The code and Qt's English reason stay in the log.
    co_return QStringLiteral("Не получилось создать копию: файл не записан. Проверьте, что папка есть и в неё можно писать, и выберите другую");
}

BackupService::Validation BackupService::validateBackupFile(const QString &path, const QString &key)
{
    QTemporaryDir staging;
    Validation v;
    try {
        if (!staging.isValid())
            throw AppError(QStringLiteral("restore_failed"), QStringLiteral("временная папка не создалась"));
        v = prepareCandidate(path, staging.filePath(QStringLiteral("candidate.db")), key);
    } catch (const std::exception &) {
        v.error = kRestoreFailed;
    }
    return v;
}

BackupService::Validation BackupService::prepareCandidate(const QString &chosen, const QString &staged, const QString &key,
                                                          const QString &encryptWith)
{
    Validation v;
    const QFileInfo info(chosen);
    if (!info.isFile()) {
        v.error = kNotADatabase;
        return v;
    }
    v.ciphertext = dbfile::isCiphertext(chosen);
    const bool wholePages = couldBeEncryptedDatabase(chosen);
    if (v.ciphertext && (info.size() < 512 || key.isEmpty())) {
        v.error = wholePages ? kOtherKey : kNotADatabase;
        return v;
    }
    // Everything below works on a private copy: the upgrade writes, and a
    // refused file must leave nothing behind but this copy.
    dbfile::copyFileAtomically(chosen, staged);
    try {
        auto conn = SqliteConnection::open(staged, SqliteConnection::ReadWrite);
        if (v.ciphertext)
            conn->applyCipher(key);
        // Page 1 first. The cipher checks every page: a page 1 that does not
        // read is another key (or no database); any later page is damage.
        const int version = conn->userVersion();
        const Rows tables = conn->rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name IN ('notes','clients')"));
        if (tables.size() < 2 || version <= 0) {
            v.error = kNotOurs;
            return v;
        }
        if (version > kSchemaVersion) {
            v.error = kNewerVersion;
            return v;
        }
        // A torn or bit-flipped copy often still has a good first page; only a
        // walk over every page and every index against its table tells.
        const QString check = firstValue(conn->rawQuery(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("integrity_check")).toString();
        if (check != QLatin1String("ok")) {
            v.error = kDamaged;
            v.detail = QStringLiteral("проверка целостности: ") + check.left(200);
            return v;
        }
        // The live file keeps the journal mode the app uses (a WAL file cannot be rekeyed).
        conn->rawQuery(QStringLiteral("PRAGMA journal_mode = DELETE"));
        try {
            DatabaseService::bringToCurrentSchema(*conn, version);
        } catch (const DbError &e) {
            if (e.primaryCode() == 11 /* SQLITE_CORRUPT */)
                throw;
            v.error = kNotOurs;
            v.detail = QStringLiteral("обновление схемы: ") + e.detail();
            return v;
        }
        const QStringList diffs = schemaDifferences(*conn);
        if (!diffs.isEmpty()) {
            v.error = kNotOurs;
            v.detail = QStringLiteral("схема не та: ") + diffs.mid(0, 8).join(QStringLiteral("; "));
            return v;
        }
        // A copy brings no more than the app itself would carry (and goes
        // back to its size): the sync retries every kept row it restores.
        v.droppedRows = boundOwnedTables(*conn);
        if (v.droppedRows > 0)
            conn->execute(QStringLiteral("VACUUM"));
        conn->close();
    } catch (const DbError &e) {
        const int code = e.primaryCode();
        if (code == 11 /* SQLITE_CORRUPT */)
            v.error = kDamaged;
        else if (v.ciphertext && code == 26 /* SQLITE_NOTADB */)
            v.error = wholePages ? kOtherKey : kNotADatabase;
        else
            v.error = kNotADatabase;
        v.detail = e.detail();
        return v;
    }

    if (!encryptWith.isEmpty() && !v.ciphertext) {
        const std::optional<RowCounts> before = dbfile::tableRowCounts(staged);
        if (!before)
            throw AppError(QStringLiteral("restore_failed"), QStringLiteral("копия не читается перед шифрованием"));
        auto conn = SqliteConnection::open(staged, SqliteConnection::ReadWrite);
        conn->rawQuery(QStringLiteral("PRAGMA cipher = 'chacha20';"));
        conn->rekey(encryptWith);
        conn->close();
        const std::optional<RowCounts> after = dbfile::tableRowCounts(staged, encryptWith);
        if (!after || !dbfile::sameRowCounts(*before, *after) || !dbfile::isCiphertext(staged))
            throw AppError(QStringLiteral("restore_failed"), QStringLiteral("счётчики после шифрования копии не сошлись"));
        v.ciphertext = true;
    }
    return v;
}

QCoro::Task<std::optional<QString>> BackupService::restoreBackup()
{
    // The file's records would go out as the team's on the next resend.
    if (sharedBaseOpen())
        co_return kRestoreInTeamText;
    std::optional<PickedFile> picked;
    std::optional<ErrorInfo> pickFailure;
    try {
        if (!m_picker)
            throw AppError(QStringLiteral("no_picker"), QStringLiteral("выбор файла недоступен"));
        const FilePicker pick = m_picker; // outlives a picker replaced while the dialog is open
        const QStringList anyExtension;
        picked = co_await pick(anyExtension);
    } catch (const std::exception &e) {
        pickFailure = ErrorInfo::fromException(e);
    }
    if (pickFailure) {
        logError(kBackupTag, QStringLiteral("выбор файла не удался"), pickFailure);
        co_return kPickFailed;
    }
    if (!picked)
        co_return QString();
    if (!picked->path.isEmpty())
        co_return co_await restoreFromFile(picked->path);

    // Bytes without a path go to a private directory, never a shared temp name.
    QTemporaryDir tmp;
    const QString copy = tmp.filePath(QStringLiteral("tarvolen-restore.db"));
    bool written = false;
    if (tmp.isValid()) {
        QFile f(copy);
        written = f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            && f.write(picked->bytes) == picked->bytes.size() && f.flush();
    }
    if (!written) {
        logError(kBackupTag, QStringLiteral("выбор файла не удался"), ErrorInfo{QStringLiteral("AppError"), QStringLiteral("копия выбранного файла не записалась")});
        co_return kPickFailed;
    }
    co_return co_await restoreFromFile(copy);
}

QCoro::Task<std::optional<QString>> BackupService::restoreFromFile(const QString &chosen)
{
    auto &svc = DatabaseService::instance();
    auto &store = SecureStore::instance();
    const QString live = backupSourcePath();
    const QString rollback = rollbackPath();
    const QString marker = live + kMarkerSuffix;
    const QString restoredMarker = live + DatabaseService::kRestoredMarkerSuffix;

    EncryptedFlag oldFlag = co_await DatabaseCipher::instance().readEncryptedFlag();
    SecureValue keyRead = co_await store.read(kDbCipherKeyName);
    const bool wasEncrypted = oldFlag.state == EncryptedFlag::Set;
    const QString key = keyRead.found() ? keyRead.value : QString();
    // The file stays encrypted when the user chose so: a plain copy is
    // encrypted with the current key before it replaces the live file.
    if (wasEncrypted && keyRead.status == SecureValue::Unavailable)
        co_return kKeyringDown;
    const QString encryptWith = wasEncrypted ? key : QString();

    QTemporaryDir staging;
    const QString staged = staging.filePath(QStringLiteral("candidate.db"));
    Validation v;
    std::optional<ErrorInfo> prepareFailure;
    try {
        if (!staging.isValid())
            throw AppError(QStringLiteral("restore_failed"), QStringLiteral("временная папка не создалась"));
        co_await runOffThread([&] { v = prepareCandidate(chosen, staged, key, encryptWith); });
    } catch (const std::exception &e) {
        prepareFailure = ErrorInfo::fromException(e);
    }
    if (prepareFailure) {
        logError(kBackupTag, QStringLiteral("импорт не удался"), prepareFailure);
        co_return kRestoreFailed;
    }
    if (v.error)
        logWarn(kBackupTag, QStringLiteral("импорт отклонён: ") + *v.error + (v.detail.isEmpty() ? QString() : QStringLiteral(" (") + v.detail + QLatin1Char(')')));
    if (v.error && *v.error == kOtherKey && (keyRead.status == SecureValue::Unavailable || oldFlag.state == EncryptedFlag::Unreadable))
        co_return kKeyringDown;
    if (v.error)
        co_return v.error;
    if (v.droppedRows > 0)
        logWarn(kBackupTag, QStringLiteral("импорт: из копии не взяты лишние служебные записи: ") + QString::number(v.droppedRows));
    if (oldFlag.state == EncryptedFlag::Unreadable)
        co_return kKeyringDown;
    if (wasEncrypted && !v.ciphertext)
        logWarn(kBackupTag, QStringLiteral("ключа базы нет в хранилище: копия восстанавливается открытой"));

    co_await svc.beginMaintenance();
    bool haveRollback = false;
    bool flagChanged = false;
    const bool hadRestoredMarker = QFileInfo::exists(restoredMarker);
    std::optional<ErrorInfo> failure;
    try {
        co_await runOffThread([&] {
            if (QFileInfo::exists(live)) {
                dbfile::copyFileAtomically(live, rollback);
                haveRollback = true;
            }
        });
        step("rollback-copied");
        writeMarker(marker);
        // Until a later start has opened the restored file, a start at which it
        // does not open puts the rollback copy back.
        if (haveRollback)
            writeMarker(restoredMarker);
        svc.noteRestoredThisRun();
        co_await runOffThread([&] {
            dbfile::removeSideFiles(live);
            dbfile::copyFileAtomically(staged, live);
        });
        step("replaced");
        if (v.ciphertext != wasEncrypted) {
            if (!co_await setFlag(v.ciphertext))
                throw AppError(QStringLiteral("keystore_refused"), QStringLiteral("флаг шифрования не записался"));
            flagChanged = true;
        }
        dbfile::deleteFileQuietly(marker);
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    if (failure) {
        std::optional<ErrorInfo> rollbackFailure;
        try {
            co_await runOffThread([&] {
                if (haveRollback) {
                    dbfile::removeSideFiles(live);
                    dbfile::copyFileAtomically(rollback, live);
                }
            });
            if (flagChanged)
                co_await setFlag(wasEncrypted);
            dbfile::deleteFileQuietly(marker);
            if (!hadRestoredMarker)
                dbfile::deleteFileQuietly(restoredMarker);
        } catch (const std::exception &e) {
            rollbackFailure = ErrorInfo::fromException(e);
        }
        svc.endMaintenance();
        logError(kBackupTag, QStringLiteral("импорт не удался"), failure);
        if (rollbackFailure)
            logError(kBackupTag, QStringLiteral("откат из бэкапа не удался"), rollbackFailure);
        co_return kRestoreFailed;
    }
    svc.endMaintenance();

    std::optional<ErrorInfo> proofFailure;
    try {
        auto db = co_await svc.getDatabase();
        db->rawQuery(QStringLiteral("SELECT COUNT(*) FROM notes"));
    } catch (const std::exception &e) {
        proofFailure = ErrorInfo::fromException(e);
    }
    if (proofFailure) {
        co_await svc.beginMaintenance();
        try {
            co_await runOffThread([&] {
                if (QFileInfo::exists(rollback)) {
                    dbfile::removeSideFiles(live);
                    dbfile::copyFileAtomically(rollback, live);
                }
            });
            if (flagChanged)
                co_await setFlag(wasEncrypted);
            if (!hadRestoredMarker)
                dbfile::deleteFileQuietly(restoredMarker);
        } catch (const std::exception &) {
        }
        svc.endMaintenance();
        try {
            co_await svc.getDatabase();
        } catch (const std::exception &) {
        }
        logError(kBackupTag, QStringLiteral("импорт: файл не открылся, откат"), proofFailure);
        co_return kProofFailed;
    }
    logInfo(kBackupTag, QStringLiteral("импорт: база восстановлена из копии"));
    notifyDataChanged();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> onSaveCopyTap()
{
    std::optional<QString> answer = co_await BackupService::instance().exportBackup();
    if (answer && answer->isEmpty())
        co_return std::nullopt; // cancelled
    co_return answer; // success shows nothing: the save dialog was the feedback
}

QCoro::Task<std::optional<QString>> confirmRestoreBackup(Confirmation confirm)
{
    std::optional<bool> yes;
    if (confirm)
        yes = co_await confirm();
    if (!yes || !*yes)
        co_return std::nullopt;
    std::optional<QString> answer = co_await BackupService::instance().restoreBackup();
    if (!answer)
        co_return BackupService::kRestored;
    if (answer->isEmpty())
        co_return std::nullopt;
    co_return answer;
}

QCoro::Task<QString> saveCopyFromWipeDialog()
{
    std::optional<QString> answer = co_await BackupService::instance().exportBackup();
    // A cancel answers the empty text, which shows nothing.
    QString snack = answer ? *answer : BackupService::kSavedFromWipe;
    co_return snack;
}

} // namespace tarvolen
