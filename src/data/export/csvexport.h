#pragma once

#include "data/database.h"
#include "data/fileseams.h"

#include <QDate>
#include <QString>
#include <QCoroTask>
#include <optional>

namespace tarvolen {

// Orders and expenses as two CSV files for a spreadsheet with Russian
// settings: UTF-8 with a byte-order mark, ";" between cells, CRLF lines.
struct CsvExportResult
{
    std::optional<QString> error;
    int orders = 0;
    int expenses = 0;
    // Which files now stand where the user chose; a cancelled dialog leaves its file false.
    bool ordersSaved = false;
    bool expensesSaved = false;
};

QString csvCell(const QString &value);
// Text cells that a spreadsheet would run as a formula get an apostrophe first.
QString csvTextCell(const QString &value);
QString csvDate(const QVariant &value);
QString csvAmount(const QVariant &value);
QString csvText(const QList<QStringList> &lines);
QString csvFileDate(const QDate &today);
QString ordersCsv(const Rows &orders);
QString expensesCsv(const Rows &expenses, const Rows &orders);
// What the user reads when the export fails: never a code or Qt's English reason.
QString csvFailureText(const std::exception &e);

class CsvExportService
{
public:
    static CsvExportService &instance();
    // Asks where to save each file (the desktop's stand-in for the share sheet)
    // and writes it there; a cancelled dialog writes nothing.
    void setSaveTargetPicker(SaveTargetPicker picker) { m_saveTarget = std::move(picker); }
    QCoro::Task<CsvExportResult> exportCsv();

private:
    CsvExportService() = default;
    SaveTargetPicker m_saveTarget;
};

// The tile's handler: the snack bar text, which names the one file saved when
// the other dialog was cancelled; the empty text when both were.
QCoro::Task<QString> onCsvExportTap();

} // namespace tarvolen
