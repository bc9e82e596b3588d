#include "csvexport.h"

#include "diagnostics/log/logservice.h"
#include "money/expenses.h"
#include "money/orderfinance.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <QHash>
#include <QSaveFile>

namespace tarvolen {

namespace {
const QString kTag = QStringLiteral("csv");
const QString kShareText = QStringLiteral("Экспорт ТАРВОЛЕН (заказы и расходы)");
} // namespace

QString csvCell(const QString &value)
{
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n')) ||
        value.contains(QLatin1Char('\r'))) {
        QString inner = value;
        inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return value;
}

QString csvTextCell(const QString &value)
{
    if (!value.isEmpty()) {
        const QChar c = value.front();
        if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') || c == QLatin1Char('\t') ||
            c == QLatin1Char('\r'))
            return QLatin1Char('\'') + value;
    }
    return value;
}

QString csvDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    QDateTime t = parseIsoDateTime(text);
    if (!t.isValid())
        return {};
    // A zoned value is read in UTC; a local one as written.
    if (t.timeSpec() != Qt::LocalTime)
        t = t.toUTC();
    const QDate d = t.date();
    return QStringLiteral("%1.%2.%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

QString csvAmount(const QVariant &value)
{
    const double v = parseAmount(value);
    return v == 0 ? QString() : formatAmountPlain(v);
}

QString csvText(const QList<QStringList> &lines)
{
    QString out(QChar(0xFEFF));
    for (const QStringList &line : lines) {
        QStringList cells;
        for (const QString &c : line)
            cells << csvCell(c);
        out += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return out;
}

QString csvFileDate(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QString ordersCsv(const Rows &orders)
{
    QList<QStringList> lines;
    lines << QStringList{QStringLiteral("Создан"), QStringLiteral("Проект"), QStringLiteral("Клиент"), QStringLiteral("Статус"),
                         QStringLiteral("Сумма"), QStringLiteral("Съёмка"), QStringLiteral("Дедлайн"), QStringLiteral("Локация")};
    for (const Row &o : orders) {
        QString project = o.value(QStringLiteral("title")).toString().trimmed();
        if (project.isEmpty())
            project = o.value(QStringLiteral("project")).toString();
        lines << QStringList{csvDate(o.value(QStringLiteral("createdAt"))),
                             csvTextCell(project),
                             csvTextCell(o.value(QStringLiteral("clientName")).toString()),
                             csvTextCell(o.value(QStringLiteral("status")).toString()),
                             csvAmount(o.value(QStringLiteral("amount"))),
                             csvDate(o.value(QStringLiteral("datetime"))),
                             csvDate(o.value(QStringLiteral("deadline"))),
                             csvTextCell(o.value(QStringLiteral("location")).toString())};
    }
    return csvText(lines);
}

QString expensesCsv(const Rows &expenses, const Rows &orders)
{
    QHash<qint64, QString> titles;
    for (const Row &o : orders) {
        bool ok = false;
        const qint64 id = o.value(QStringLiteral("id")).toLongLong(&ok);
        if (ok)
            titles.insert(id, o.value(QStringLiteral("title")).toString());
    }
    QList<QStringList> lines;
    lines << QStringList{QStringLiteral("Создан"), QStringLiteral("Заказ"), QStringLiteral("Категория"), QStringLiteral("Название"),
                         QStringLiteral("Сумма")};
    for (const Row &e : expenses) {
        const qint64 task = e.value(QStringLiteral("taskId")).toLongLong();
        QString order;
        if (titles.contains(task))
            order = titles.value(task);
        else if (task == 0)
            order = QStringLiteral("Расход бизнеса");
        lines << QStringList{csvDate(e.value(QStringLiteral("createdAt"))), csvTextCell(order),
                             csvTextCell(e.value(QStringLiteral("category")).toString()),
                             csvTextCell(e.value(QStringLiteral("title")).toString()), csvAmount(e.value(QStringLiteral("amount")))};
    }
    return csvText(lines);
}

QString csvFailureText(const std::exception &e)
{
    const auto *app = dynamic_cast<const AppError *>(&e);
    // The code and Qt's English reason go to the log; the user reads what to do.
    if (app && app->code() == QLatin1String("csv_write"))
        return QStringLiteral("файл не записан. Проверьте, что папка есть и в неё можно писать, и выберите другую");
    if (app && app->code() == QLatin1String("no_save_target"))
        return QStringLiteral("некуда сохранить файлы");
    return QStringLiteral("данные не прочитались. Подробности в журнале");
}

CsvExportService &CsvExportService::instance()
{
    static CsvExportService service;
    return service;
}

QCoro::Task<CsvExportResult> CsvExportService::exportCsv()
{
    QString failure;
    bool saved[2] = {false, false};
    try {
        Rows orders = co_await listOrders();
        Rows expenses = co_await loadAllExpenses();
        if (!m_saveTarget)
            throw AppError(QStringLiteral("no_save_target"), QStringLiteral("некуда сохранить файлы"));
        const QString date = csvFileDate(Clock::instance().now().date());
        const QString ordersName = QStringLiteral("tarvolen-zakazy-") + date + QStringLiteral(".csv");
        const QString expensesName = QStringLiteral("tarvolen-raskhody-") + date + QStringLiteral(".csv");
        const QString ordersText = ordersCsv(orders);
        const QString expensesText = expensesCsv(expenses, orders);
        // Written straight where the user chose, through a temporary name beside it.
        for (int i = 0; i < 2; ++i) {
            const QString &name = i == 0 ? ordersName : expensesName;
            const SaveTargetPicker pickTarget = m_saveTarget; // outlives a picker replaced meanwhile
            QString target = co_await pickTarget(name, kShareText);
            if (target.isEmpty())
                continue;
            QSaveFile f(target);
            if (!f.open(QIODevice::WriteOnly))
                throw AppError(QStringLiteral("csv_write"), target + QStringLiteral(": ") + f.errorString());
            f.write((i == 0 ? ordersText : expensesText).toUtf8());
            if (!f.commit())
                throw AppError(QStringLiteral("csv_write"), target + QStringLiteral(": ") + f.errorString());
            saved[i] = true;
        }
        if (saved[0] && saved[1])
            logInfo(kTag, QStringLiteral("экспорт: заказов %1, расходов %2").arg(orders.size()).arg(expenses.size()));
        else if (saved[0] || saved[1])
            logInfo(kTag, saved[0] ? QStringLiteral("экспорт: только заказы (%1)").arg(orders.size())
                                   : QStringLiteral("экспорт: только расходы (%1)").arg(expenses.size()));
        CsvExportResult r;
        r.orders = int(orders.size());
        r.expenses = int(expenses.size());
        r.ordersSaved = saved[0];
        r.expensesSaved = saved[1];
        co_return r;
    } catch (const std::exception &e) {
        failure = csvFailureText(e);
        logError(kTag, QStringLiteral("экспорт не удался"), ErrorInfo::fromException(e));
    }
    CsvExportResult r;
    r.error = QStringLiteral("Не получилось выгрузить: ") + failure;
    // The orders file may already stand when the expenses file failed.
    if (saved[0])
        *r.error += QStringLiteral(". Файл заказов сохранён");
    r.ordersSaved = saved[0];
    co_return r;
}

QCoro::Task<QString> onCsvExportTap()
{
    CsvExportResult r = co_await CsvExportService::instance().exportCsv();
    QString text;
    if (r.error)
        text = *r.error;
    else if (r.ordersSaved && r.expensesSaved)
        text = QStringLiteral("Готово: заказов %1, расходов %2").arg(r.orders).arg(r.expenses);
    else if (r.ordersSaved)
        text = QStringLiteral("Сохранены только заказы: %1. Файл расходов не записан").arg(r.orders);
    else if (r.expensesSaved)
        text = QStringLiteral("Сохранены только расходы: %1. Файл заказов не записан").arg(r.expenses);
    co_return text; // both dialogs cancelled: nothing to say
}

} // namespace tarvolen
