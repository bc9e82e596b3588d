#pragma once

#include "database.h"

#include <QHash>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvolen {

// Our thin wrapper over the SQLite3 Multiple Ciphers C API: one connection,
// prepared statements kept for reuse, values always bound.
class SqliteConnection final : public Database
{
public:
    enum OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    // Throws DbError when the file cannot be opened. Opening is lazy in SQLite:
    // a file that is not a database fails at its first read, not here.
    static std::unique_ptr<SqliteConnection> open(const QString &path, OpenMode mode = ReadWriteCreate);
    ~SqliteConnection() override;

    Rows query(const QString &table, const QStringList &columns = {}, const QString &where = {},
               const QVariantList &whereArgs = {}, const QString &orderBy = {}, int limit = -1) override;
    Rows rawQuery(const QString &sql, const QVariantList &args = {}) override;
    void scan(const QString &sql, const QVariantList &args, const std::function<void(const RowCursor &)> &each) override;
    void execute(const QString &sql) override;
    qint64 insert(const QString &table, const Row &values, Conflict conflict = Conflict::None) override;
    int update(const QString &table, const Row &values, const QString &where = {},
               const QVariantList &whereArgs = {}) override;
    int remove(const QString &table, const QString &where = {}, const QVariantList &whereArgs = {}) override;
    qint64 rawInsert(const QString &sql, const QVariantList &args = {}) override;
    int rawUpdate(const QString &sql, const QVariantList &args = {}) override;
    int rawDelete(const QString &sql, const QVariantList &args = {}) override;
    void transaction(const std::function<void(Database &txn)> &action) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    QString path() const override { return m_path; }

    // "PRAGMA cipher = 'chacha20';" then the key statement. Must run first on a
    // new connection. Errors never carry the key.
    void applyCipher(const QString &key);
    // Re-encrypts the file under `key`; an empty key decrypts it.
    void rekey(const QString &key);

    int userVersion();
    void setUserVersion(int version);
    bool inTransaction() const;
    sqlite3 *handle() const { return m_db; }

    static QString engineVersion();       // SQLite's own version text
    static QString cipherEngineVersion(); // sqlite3mc_version()

private:
    explicit SqliteConnection(sqlite3 *db, const QString &path);
    sqlite3_stmt *prepare(const QString &sql);
    void bindAll(sqlite3_stmt *stmt, const QVariantList &args);
    Rows stepRows(sqlite3_stmt *stmt);
    int runWrite(const QString &sql, const QVariantList &args);
    [[noreturn]] void fail(int rc, const QString &sql) const;
    void clearStatements();

    sqlite3 *m_db = nullptr;
    QString m_path;
    QHash<QString, sqlite3_stmt *> m_statements;
    int m_savepointDepth = 0;
};

// "PRAGMA key = '...';" with every single quote doubled, so the stored text
// is used as the passphrase exactly as it stands.
QString keyPragma(const QString &key);
QString rekeyPragma(const QString &key);
// Whether a statement carries key material and must never reach a message or log.
bool isKeyStatement(const QString &sql);

} // namespace tarvolen
