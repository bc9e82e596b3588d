#pragma once

// A throw-away PostgreSQL 15 cluster for the backend stand-in and its tests:
// one per process, started on first use, stopped at exit. It listens on a
// Unix socket only, in a private temporary directory, and holds a template
// database with the hosted project's shims and every backend migration
// applied, so each test can clone a fresh database in milliseconds.

#include <QByteArray>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class QTemporaryDir;
struct pg_conn;

namespace tarvolen::cloudgw {

// The outcome of one statement (or one multi-statement script).
struct PgResult
{
    bool ok = false;
    QString sqlState;  // e.g. "42501"; empty on success
    QString message;   // the server's primary message ("rate limit", "new row violates ...")
    QString detail;
    QString hint;
    QStringList columns;
    QList<unsigned int> columnTypes;  // type OIDs, in column order
    QList<QVariantMap> rows;          // NULL as a null QVariant; json/jsonb as its text
    qlonglong affected = 0;           // rows touched by INSERT/UPDATE/DELETE, else the row count
};

// One libpq connection. Values are always bound, never spliced into the text.
class PgConnection
{
public:
    explicit PgConnection(const QByteArray &conninfo);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    bool isOpen() const;
    QString errorMessage() const;

    // With no parameters the text may hold several statements (a migration
    // file); with parameters it is one statement with $1, $2 ... placeholders.
    // A null QVariant binds SQL NULL; a bool binds true/false; the rest by text.
    PgResult exec(const QString &sql, const QVariantList &params = {});

    // Quotes a name as an identifier ("my table" -> "\"my table\"").
    QString quoteIdentifier(const QString &name) const;
    QString quoteLiteral(const QString &value) const;

    pg_conn *handle() const { return m_conn; }

private:
    pg_conn *m_conn = nullptr;
};

class PgCluster
{
public:
    // The process's one cluster.
    static PgCluster &shared();

    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // Starts the cluster and builds the template on first call; later calls
    // return the first outcome. False, with the reason in *err, when
    // PostgreSQL cannot start or a migration fails.
    bool ensureStarted(QString *err = nullptr);
    bool isStarted() const;
    void stop();

    QString socketDir() const;
    static QString binDir();  // /usr/lib/postgresql/15/bin unless TARVOLEN_PG_BINDIR says otherwise

    // A new database cloned from the migrated template; its name, or an empty
    // string with the reason in *err.
    QString createDatabaseFromTemplate(QString *err = nullptr);
    // A new database with nothing applied (cloned from template0).
    QString createEmptyDatabase(QString *err = nullptr);
    bool dropDatabase(const QString &db, QString *err = nullptr);

    // libpq connection string to a database of this cluster as the given
    // login role (the superuser by default).
    QByteArray conninfo(const QString &db, const QString &user = QStringLiteral("postgres")) const;

    static constexpr const char *templateName = "tarvolen_tmpl";

    // The SQL this cluster applies, in order: the shims, then each migration.
    struct Script
    {
        QString name;
        QString sql;
    };
    static QList<Script> shimScripts();
    static QList<Script> migrationScripts();
    // Applies the shims and every migration to the connected database, each
    // script in its own transaction; stops at the first failure.
    static bool applyAll(PgConnection &conn, QString *err);

private:
    bool start(QString *err);
    QString createDatabase(const QString &from, QString *err);
    bool runTool(const QString &tool, const QStringList &args, QString *err);

    mutable QRecursiveMutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PgConnection> m_admin;
    bool m_tried = false;
    bool m_started = false;
    QString m_startError;
    int m_counter = 0;
};

} // namespace tarvolen::cloudgw
