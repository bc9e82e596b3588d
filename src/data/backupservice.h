#pragma once

#include "fileseams.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <optional>

namespace tarvolen {

// Saves the whole database as one file and puts such a file back in place of
// the live one. Both answer none on success, else the Russian text to show;
// both answer the empty text when the user closed the dialog without a file
// (a cancel: nothing went wrong and nothing was done).
class BackupService
{
public:
    static BackupService &instance();

    QCoro::Task<std::optional<QString>> exportBackup();
    QCoro::Task<std::optional<QString>> restoreBackup();
    // The restore itself, for a file already at hand.
    QCoro::Task<std::optional<QString>> restoreFromFile(const QString &path);

    struct Validation
    {
        std::optional<QString> error;
        bool ciphertext = false;
        QString detail; // what exactly was wrong, for the log
        int droppedRows = 0; // beyond what the app carries in its own tables
    };
    // Blocking; checks a private copy of the file (the file itself is only
    // read), with the current key when the file is ciphertext.
    static Validation validateBackupFile(const QString &path, const QString &key);
    // Blocking. Copies the chosen file to `staged` and makes that copy what
    // will replace the live file: readable (with `key` when it is ciphertext),
    // whole, of a version this build knows, upgraded with the app's own steps,
    // and then of exactly the schema a fresh file has. With `encryptWith`, a
    // plain copy is then encrypted under that key. `ciphertext` tells the
    // state of the staged copy.
    static Validation prepareCandidate(const QString &chosen, const QString &staged, const QString &key,
                                       const QString &encryptWith = {});

    static QString backupFileName(const QDateTime &localNow);
    static QString backupSourcePath();
    static QString rollbackPath() { return backupSourcePath() + QStringLiteral(".pre-import"); }

    // A partial copy that a stopped export (or the app's own copy beside the
    // database) left behind is removed: at the next export and at the start.
    // Only files this app listed as its own while writing them are touched.
    void removeStaleExportParts();

    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }
    void setSaveTargetPicker(SaveTargetPicker picker) { m_saveTarget = std::move(picker); }

    // Test hook, as DatabaseCipher::setStepProbe.
    void setStepProbe(std::function<void(const char *)> probe) { m_probe = std::move(probe); }
    void resetForTest();

    // Texts the screens show.
    static inline const QString kRestored = QStringLiteral("База восстановлена из копии");
    static inline const QString kSavedFromWipe = QStringLiteral("Копия базы сохранена");
    static inline const QString kNewerVersion = QStringLiteral("Копия сделана более новой версией приложения — обновите приложение");

private:
    BackupService() = default;
    void step(const char *name) const
    {
        if (m_probe)
            m_probe(name);
    }

    FilePicker m_picker;
    SaveTargetPicker m_saveTarget;
    std::function<void(const char *)> m_probe;
    QStringList m_exportParts; // being written by this run
};

// The tiles' handlers; `confirm` is the screen's. A snack text is handed out
// only when there is something to show (never for a cancel).
QCoro::Task<std::optional<QString>> onSaveCopyTap();
QCoro::Task<std::optional<QString>> confirmRestoreBackup(Confirmation confirm);
// The snack text; the empty text when the save dialog was cancelled.
QCoro::Task<QString> saveCopyFromWipeDialog();

} // namespace tarvolen
