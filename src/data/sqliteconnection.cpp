#include "sqliteconnection.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <numeric>
#include <sqlite3.h>

extern "C" const char *sqlite3mc_version(void);

namespace tarvolen {

namespace {

constexpr int kMaxCachedStatements = 96;

QString quotedLiteral(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

const char *conflictClause(Conflict c)
{
    switch (c) {
    case Conflict::None: return "";
    case Conflict::Rollback: return " OR ROLLBACK";
    case Conflict::Abort: return " OR ABORT";
    case Conflict::Fail: return " OR FAIL";
    case Conflict::Ignore: return " OR IGNORE";
    case Conflict::Replace: return " OR REPLACE";
    }
    return "";
}

// One column of the current row as a value of its stored type, as stepRows reads it.
QVariant columnValue(sqlite3_stmt *stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(stmt, c));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, c);
    case SQLITE_TEXT: {
        // Asked for before the length, as SQLite's documentation orders it.
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
        return QString::fromUtf8(utf8, sqlite3_column_bytes(stmt, c));
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, c));
        return QByteArray(bytes, sqlite3_column_bytes(stmt, c));
    }
    default: return QVariant();
    }
}

// The statement's current row; column names are read once per scan.
class StatementCursor final : public RowCursor
{
public:
    explicit StatementCursor(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    {
        const int n = sqlite3_column_count(stmt);
        m_names.reserve(n);
        for (int c = 0; c < n; ++c)
            m_names.append(QByteArray(sqlite3_column_name(stmt, c)));
    }
    int column(const char *name) const override
    {
        for (int c = 0; c < m_names.size(); ++c)
            if (m_names.at(c) == name)
                return c;
        return -1;
    }
    bool isNull(int c) const override { return !valid(c) || sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }
    QString text(int c) const override
    {
        if (isNull(c))
            return {};
        // Asked for before the length, as SQLite's documentation orders it.
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
        return QString::fromUtf8(utf8, sqlite3_column_bytes(m_stmt, c));
    }
    qint64 integer(int c) const override { return valid(c) ? qint64(sqlite3_column_int64(m_stmt, c)) : 0; }
    double real(int c) const override { return valid(c) ? sqlite3_column_double(m_stmt, c) : 0.0; }
    QVariant value(int c) const override { return valid(c) ? columnValue(m_stmt, c) : QVariant(); }

private:
    bool valid(int c) const { return c >= 0 && c < m_names.size(); }
    sqlite3_stmt *m_stmt;
    QList<QByteArray> m_names;
};

} // namespace

QString keyPragma(const QString &key) { return QStringLiteral("PRAGMA key = ") + quotedLiteral(key) + QLatin1Char(';'); }
QString rekeyPragma(const QString &key) { return QStringLiteral("PRAGMA rekey = ") + quotedLiteral(key) + QLatin1Char(';'); }

bool isKeyStatement(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("\\bpragma\\s+(\\w+\\.)?(re)?key\\b|\\bkey\\s*\\(|hexkey"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString &path, OpenMode mode)
{
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    sqlite3 *db = nullptr;
    const QByteArray native = path.toUtf8();
    const int rc = sqlite3_open_v2(native.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(rc, QStringLiteral("не открылся файл базы %1: %2").arg(QFileInfo(path).fileName(), msg));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db, path));
}

SqliteConnection::SqliteConnection(sqlite3 *db, const QString &path)
    : m_db(db)
    , m_path(path)
{
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::clearStatements()
{
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
}

void SqliteConnection::close()
{
    if (!m_db)
        return;
    clearStatements();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteConnection::fail(int rc, const QString &sql) const
{
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!sql.isEmpty() && !isKeyStatement(sql))
        msg += QStringLiteral(" (") + sql.simplified().left(200) + QLatin1Char(')');
    throw DbError(rc, msg);
}

sqlite3_stmt *SqliteConnection::prepare(const QString &sql)
{
    if (!m_db)
        throw DbError(SQLITE_MISUSE, QStringLiteral("база закрыта"));
    if (sqlite3_stmt *cached = m_statements.value(sql)) {
        sqlite3_reset(cached);
        sqlite3_clear_bindings(cached);
        return cached;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc, sql);
    }
    if (!stmt)
        throw DbError(SQLITE_MISUSE, QStringLiteral("пустой запрос"));
    // Key statements are never kept: their text holds the secret.
    if (!isKeyStatement(sql)) {
        if (m_statements.size() >= kMaxCachedStatements)
            clearStatements();
        m_statements.insert(sql, stmt);
    }
    return stmt;
}

void SqliteConnection::bindAll(sqlite3_stmt *stmt, const QVariantList &args)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != args.size()) {
        throw DbError(SQLITE_RANGE, QStringLiteral("ожидалось аргументов: %1, передано: %2").arg(expected).arg(args.size()));
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &v = args.at(i);
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(stmt, idx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, idx, s.constData(), sqlite3_uint64(s.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(rc, {});
    }
}

Rows SqliteConnection::stepRows(sqlite3_stmt *stmt)
{
    Rows rows;
    const int n = sqlite3_column_count(stmt);
    // The columns in the map's key order, a repeated name in its select
    // order: each row's map is then built by appending at its end, with no
    // search for the place of each column (a third of a large read's time).
    // The last of a repeated name wins, as inserting them one by one does.
    QStringList names;
    names.reserve(n);
    for (int c = 0; c < n; ++c)
        names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&names](int a, int b) { return names.at(a) < names.at(b); });
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
            sqlite3_reset(stmt);
            fail(rc, sql);
        }
        std::map<QString, QVariant> row;
        for (const int c : order)
            row.insert_or_assign(row.end(), names.at(c), columnValue(stmt, c));
        rows.append(Row(std::move(row)));
    }
    sqlite3_reset(stmt);
    return rows;
}

Rows SqliteConnection::rawQuery(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *stmt = prepare(sql);
    bindAll(stmt, args);
    Rows rows = stepRows(stmt);
    if (!m_statements.contains(sql))
        sqlite3_finalize(stmt);
    return rows;
}

void SqliteConnection::scan(const QString &sql, const QVariantList &args, const std::function<void(const RowCursor &)> &each)
{
    sqlite3_stmt *stmt = prepare(sql);
    const bool cached = m_statements.contains(sql);
    // Reset (or finalised) however the scan ends, also when `each` throws.
    const auto release = qScopeGuard([&] {
        sqlite3_reset(stmt);
        if (!cached)
            sqlite3_finalize(stmt);
    });
    bindAll(stmt, args);
    const StatementCursor cursor(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(rc, sql);
        each(cursor);
    }
}

Rows SqliteConnection::query(const QString &table, const QStringList &columns, const QString &where,
                             const QVariantList &whereArgs, const QString &orderBy, int limit)
{
    QString sql = QStringLiteral("SELECT ") + (columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", ")))
        + QStringLiteral(" FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return rawQuery(sql, whereArgs);
}

int SqliteConnection::runWrite(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *stmt = prepare(sql);
    bindAll(stmt, args);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    const bool cached = m_statements.contains(sql);
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        if (!cached)
            sqlite3_finalize(stmt);
        fail(rc, sql);
    }
    sqlite3_reset(stmt);
    if (!cached)
        sqlite3_finalize(stmt);
    return sqlite3_changes(m_db);
}

void SqliteConnection::execute(const QString &sql)
{
    if (!m_db)
        throw DbError(SQLITE_MISUSE, QStringLiteral("база закрыта"));
    char *err = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        if (!isKeyStatement(sql))
            msg += QStringLiteral(" (") + sql.simplified().left(200) + QLatin1Char(')');
        throw DbError(sqlite3_extended_errcode(m_db), msg);
    }
}

qint64 SqliteConnection::insert(const QString &table, const Row &values, Conflict conflict)
{
    QString sql = QStringLiteral("INSERT") + QLatin1String(conflictClause(conflict)) + QStringLiteral(" INTO ") + table;
    QVariantList args;
    if (values.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QString cols, marks;
        args.reserve(values.size());
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (!cols.isEmpty()) {
                cols += QLatin1Char(',');
                marks += QLatin1Char(',');
            }
            cols += it.key();
            marks += QLatin1Char('?');
            args << it.value();
        }
        sql += QStringLiteral(" (") + cols + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    }
    return rawInsert(sql, args);
}

int SqliteConnection::update(const QString &table, const Row &values, const QString &where, const QVariantList &whereArgs)
{
    if (values.isEmpty())
        return 0;
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
    QVariantList args;
    bool first = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!first)
            sql += QLatin1Char(',');
        first = false;
        sql += it.key() + QStringLiteral(" = ?");
        args << it.value();
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    args += whereArgs;
    return runWrite(sql, args);
}

int SqliteConnection::remove(const QString &table, const QString &where, const QVariantList &whereArgs)
{
    QString sql = QStringLiteral("DELETE FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return runWrite(sql, whereArgs);
}

qint64 SqliteConnection::rawInsert(const QString &sql, const QVariantList &args)
{
    const int changed = runWrite(sql, args);
    // An ignored insert changed nothing: answer 0 rather than an older row's id.
    return changed > 0 ? qint64(sqlite3_last_insert_rowid(m_db)) : 0;
}

int SqliteConnection::rawUpdate(const QString &sql, const QVariantList &args) { return runWrite(sql, args); }
int SqliteConnection::rawDelete(const QString &sql, const QVariantList &args) { return runWrite(sql, args); }

bool SqliteConnection::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

void SqliteConnection::transaction(const std::function<void(Database &txn)> &action)
{
    // A transaction inside a transaction becomes a savepoint, so helpers that
    // open their own transaction can run inside a caller's.
    const bool nested = inTransaction();
    const QString sp = QStringLiteral("trv_sp%1").arg(m_savepointDepth);
    if (nested) {
        execute(QStringLiteral("SAVEPOINT ") + sp);
        ++m_savepointDepth;
    } else {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    try {
        action(*this);
    } catch (...) {
        if (nested) {
            --m_savepointDepth;
            try {
                execute(QStringLiteral("ROLLBACK TO ") + sp);
                execute(QStringLiteral("RELEASE ") + sp);
            } catch (...) {
            }
        } else if (inTransaction()) {
            try {
                execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
    if (nested) {
        --m_savepointDepth;
        execute(QStringLiteral("RELEASE ") + sp);
    } else {
        try {
            execute(QStringLiteral("COMMIT"));
        } catch (...) {
            if (inTransaction()) {
                try {
                    execute(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
            }
            throw;
        }
    }
}

void SqliteConnection::applyCipher(const QString &key)
{
    execute(QStringLiteral("PRAGMA cipher = 'chacha20';"));
    try {
        execute(keyPragma(key));
    } catch (const DbError &e) {
        throw DbError(e.sqliteCode(), QStringLiteral("ключ базы не принят"));
    }
}

void SqliteConnection::rekey(const QString &key)
{
    try {
        // A WAL file cannot be rekeyed: the live file leaves WAL first (its
        // next open by the app turns it on again).
        rawQuery(QStringLiteral("PRAGMA journal_mode = DELETE"));
        execute(rekeyPragma(key));
    } catch (const DbError &e) {
        throw DbError(e.sqliteCode(), QStringLiteral("смена ключа базы не удалась: ") + QString::fromUtf8(sqlite3_errstr(e.sqliteCode())));
    }
}

int SqliteConnection::userVersion()
{
    return int(firstValue(rawQuery(QStringLiteral("PRAGMA user_version")), QStringLiteral("user_version")).toLongLong());
}

void SqliteConnection::setUserVersion(int version)
{
    execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QString SqliteConnection::engineVersion() { return QString::fromLatin1(sqlite3_libversion()); }
QString SqliteConnection::cipherEngineVersion() { return QString::fromLatin1(sqlite3mc_version()); }

} // namespace tarvolen
