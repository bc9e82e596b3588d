#pragma once

#include "fileseams.h"

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <optional>

namespace tarvolen {

// Text pulled from a file the user picked for the assistant.
struct FileTextResult
{
    QString text;
    bool supported = false;
    std::optional<QString> error;
};

// The most any file, or any member of a docx/xlsx archive, may hold
// uncompressed; above it the import answers its read error.
inline constexpr qint64 kImportMaxBytes = 20 * 1024 * 1024;

FileTextResult extractFileText(const QString &fileName, const QByteArray &bytes);
// The document's paragraphs. Throws AppError on a broken archive or markup.
QString docxText(const QByteArray &bytes);
// The sheets' rows, one line each, their filled cells joined by " | "; a
// workbook with no sheets gives its shared strings, one a line.
QString xlsxText(const QByteArray &bytes);
QString relevantLines(const QString &text);
QString importPrompt(const QString &fileName, const QString &text);
// Whether a text reads like an order brief (money, phone, e-mail or order words).
bool looksLikeBrief(const QString &text);

// What the assistant screen does with an imported file: the prompt to put
// into its input field (when there is one) and the snack bar text.
struct ImportOutcome
{
    std::optional<QString> prompt;
    std::optional<QString> message;
};

// The attach sheet's file choice. `importBusy` is set while a file is read.
class FileImport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool importBusy READ importBusy NOTIFY importBusyChanged)
public:
    static FileImport &instance();
    bool importBusy() const { return m_busy; }
    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }

    // None when nothing happens (busy, or the user picked nothing).
    QCoro::Task<std::optional<ImportOutcome>> attachFileToAssistant();

Q_SIGNALS:
    void importBusyChanged();

private:
    FileImport() = default;
    void setBusy(bool on);
    bool m_busy = false;
    FilePicker m_picker;
};

} // namespace tarvolen
