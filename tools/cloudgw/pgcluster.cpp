#include "pgcluster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace tarvolen::cloudgw {

namespace {

// Type OIDs from pg_type.h (not installed with libpq).
constexpr Oid boolOid = 16;
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid oidOid = 26;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;

void dropNotice(void *, const char *) {}

QVariant toVariant(const PGresult *res, int row, int col)
{
    if (PQgetisnull(res, row, col))
        return {};
    const char *v = PQgetvalue(res, row, col);
    switch (PQftype(res, col)) {
    case boolOid:
        return QVariant(v[0] == 't');
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
        return QVariant(QByteArray(v).toLongLong());
    case float4Oid:
    case float8Oid:
        return QVariant(QByteArray(v).toDouble());
    default:
        return QVariant(QString::fromUtf8(v, PQgetlength(res, row, col)));
    }
}

QString field(const PGresult *res, int code)
{
    const char *f = PQresultErrorField(res, code);
    return f ? QString::fromUtf8(f) : QString();
}

bool runningAsRoot() { return ::geteuid() == 0; }

// Waits for a process that is not our child to go away (a zombie counts as gone).
bool waitGone(pid_t pid, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray s = stat.readAll();
            const int close = s.lastIndexOf(')');
            if (close > 0 && close + 2 < s.size() && s.at(close + 2) == 'Z')
                return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// A crashed test never reaches stop(): a small detached shell waits for this
// process to end and then takes the server and its directory down with it.
void startWatchdog(const QString &root)
{
    QFile pidFile(root + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return;
    const qint64 server = pidFile.readLine().trimmed().toLongLong();
    if (server <= 0)
        return;
    const QString script = QStringLiteral(
        "exec </dev/null >/dev/null 2>&1; "
        "while kill -0 \"$1\"; do sleep 1; done; "
        "[ -d \"$3\" ] || exit 0; kill -QUIT \"$2\" 2>/dev/null; sleep 1; kill -KILL \"$2\" 2>/dev/null; rm -rf -- \"$3\"");
    // A session of its own, so a signal to the test's process group (a
    // runner's time-out) does not take the watchdog down with the test.
    QProcess::startDetached(QStringLiteral("setsid"),
                            {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, QStringLiteral("pgwatch"),
                             QString::number(QCoreApplication::applicationPid()), QString::number(server), root});
}

} // namespace

// ---------------------------------------------------------------- connection

PgConnection::PgConnection(const QByteArray &conninfo)
    : m_conn(PQconnectdb(conninfo.constData()))
{
    if (m_conn)
        PQsetNoticeProcessor(m_conn, dropNotice, nullptr);
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool PgConnection::isOpen() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

QString PgConnection::errorMessage() const
{
    return m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : QStringLiteral("out of memory");
}

PgResult PgConnection::exec(const QString &sql, const QVariantList &params)
{
    PgResult out;
    if (!isOpen()) {
        out.sqlState = QStringLiteral("08003");
        out.message = errorMessage();
        return out;
    }
    const QByteArray text = sql.toUtf8();
    PGresult *res = nullptr;
    if (params.isEmpty()) {
        res = PQexec(m_conn, text.constData());
    } else {
        QList<QByteArray> values;
        values.reserve(params.size());
        std::vector<const char *> ptrs(params.size(), nullptr);
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QVariant &p = params.at(i);
            if (p.isNull()) {
                values.append(QByteArray());
                continue;
            }
            if (p.typeId() == QMetaType::Bool)
                values.append(p.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
            else if (p.typeId() == QMetaType::QByteArray)
                values.append(p.toByteArray());
            else
                values.append(p.toString().toUtf8());
        }
        for (qsizetype i = 0; i < params.size(); ++i)
            if (!params.at(i).isNull())
                ptrs[i] = values.at(i).constData();
        res = PQexecParams(m_conn, text.constData(), int(params.size()), nullptr, ptrs.data(), nullptr, nullptr, 0);
    }
    if (!res) {
        out.sqlState = QStringLiteral("08006");
        out.message = errorMessage();
        return out;
    }
    const ExecStatusType st = PQresultStatus(res);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) {
        out.ok = true;
        const int nf = PQnfields(res);
        const int nt = PQntuples(res);
        for (int c = 0; c < nf; ++c) {
            out.columns.append(QString::fromUtf8(PQfname(res, c)));
            out.columnTypes.append(PQftype(res, c));
        }
        out.rows.reserve(nt);
        for (int r = 0; r < nt; ++r) {
            QVariantMap row;
            for (int c = 0; c < nf; ++c)
                row.insert(out.columns.at(c), toVariant(res, r, c));
            out.rows.append(row);
        }
        const char *touched = PQcmdTuples(res);
        out.affected = (touched && *touched) ? QByteArray(touched).toLongLong() : nt;
    } else {
        out.sqlState = field(res, PG_DIAG_SQLSTATE);
        out.message = field(res, PG_DIAG_MESSAGE_PRIMARY);
        out.detail = field(res, PG_DIAG_MESSAGE_DETAIL);
        out.hint = field(res, PG_DIAG_MESSAGE_HINT);
        if (out.message.isEmpty())
            out.message = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    }
    PQclear(res);
    return out;
}

QString PgConnection::quoteIdentifier(const QString &name) const
{
    const QByteArray n = name.toUtf8();
    char *q = m_conn ? PQescapeIdentifier(m_conn, n.constData(), size_t(n.size())) : nullptr;
    if (!q)
        return {};
    const QString out = QString::fromUtf8(q);
    PQfreemem(q);
    return out;
}

QString PgConnection::quoteLiteral(const QString &value) const
{
    const QByteArray n = value.toUtf8();
    char *q = m_conn ? PQescapeLiteral(m_conn, n.constData(), size_t(n.size())) : nullptr;
    if (!q)
        return {};
    const QString out = QString::fromUtf8(q);
    PQfreemem(q);
    return out;
}

// ---------------------------------------------------------------- cluster

PgCluster &PgCluster::shared()
{
    static PgCluster cluster;
    return cluster;
}

PgCluster::PgCluster() = default;

PgCluster::~PgCluster() { stop(); }

QString PgCluster::binDir()
{
    const QByteArray env = qgetenv("TARVOLEN_PG_BINDIR");
    return env.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin") : QString::fromLocal8Bit(env);
}

bool PgCluster::isStarted() const
{
    QMutexLocker lock(&m_mutex);
    return m_started;
}

QString PgCluster::socketDir() const
{
    QMutexLocker lock(&m_mutex);
    return m_dir ? m_dir->path() : QString();
}

QByteArray PgCluster::conninfo(const QString &db, const QString &user) const
{
    // Values in single quotes with \ and ' escaped, as libpq reads them.
    const auto quote = [](const QString &v) -> QByteArray {
        QString e = v;
        e.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        return QByteArray("'") + e.toUtf8() + "'";
    };
    return "host=" + quote(socketDir()) + " dbname=" + quote(db) + " user=" + quote(user)
        + " connect_timeout=10";
}

bool PgCluster::ensureStarted(QString *err)
{
    QMutexLocker lock(&m_mutex);
    if (!m_tried) {
        m_tried = true;
        m_started = start(&m_startError);
        if (!m_started) {
            m_admin.reset();
            m_dir.reset();
        }
    }
    if (!m_started && err)
        *err = m_startError;
    return m_started;
}

bool PgCluster::runTool(const QString &tool, const QStringList &args, QString *err)
{
    QProcess p;
    p.setWorkingDirectory(m_dir->path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString exe = binDir() + QLatin1Char('/') + tool;
    if (runningAsRoot()) {
        // PostgreSQL refuses to run as root.
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), exe} + args);
    } else {
        p.start(exe, args);
    }
    if (!p.waitForStarted(10000)) {
        *err = tool + QStringLiteral(": cannot start: ") + p.errorString();
        return false;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(2000);
        *err = tool + QStringLiteral(": timed out");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *err = tool + QStringLiteral(" failed (%1): ").arg(p.exitCode()) + QString::fromLocal8Bit(p.readAll()).trimmed();
        return false;
    }
    return true;
}

bool PgCluster::start(QString *err)
{
    if (!QFile::exists(binDir() + QStringLiteral("/initdb"))) {
        *err = QStringLiteral("PostgreSQL 15 is not installed (no %1/initdb)").arg(binDir());
        return false;
    }
    // Short path: the socket's path must stay under 108 bytes.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tvpg-XXXXXX"));
    if (!m_dir->isValid()) {
        *err = QStringLiteral("cannot make a temporary directory: ") + m_dir->errorString();
        return false;
    }
    const QString root = m_dir->path();
    if (runningAsRoot()) {
        const passwd *pw = ::getpwnam("nobody");
        if (!pw || ::chown(QFile::encodeName(root).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            *err = QStringLiteral("cannot hand %1 to the user nobody").arg(root);
            return false;
        }
    }
    const QString data = root + QStringLiteral("/data");
    if (!runTool(QStringLiteral("initdb"),
                 {QStringLiteral("--auth=trust"), QStringLiteral("--no-sync"), QStringLiteral("--username=postgres"),
                  QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-D"), data},
                 err))
        return false;

    // Settings go into the file, so no shell quoting is involved.
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text)) {
        *err = QStringLiteral("cannot write postgresql.conf: ") + conf.errorString();
        return false;
    }
    QString socket = root;
    socket.replace(QLatin1Char('\''), QLatin1String("''"));
    conf.write(QStringLiteral("\nlisten_addresses = ''\n"
                              "unix_socket_directories = '%1'\n"
                              "fsync = off\n"
                              "synchronous_commit = off\n"
                              "full_page_writes = off\n"
                              "max_connections = 60\n"
                              "shared_buffers = 32MB\n"
                              "timezone = 'UTC'\n"
                              "log_min_messages = warning\n")
                   .arg(socket)
                   .toUtf8());
    conf.close();

    if (!runTool(QStringLiteral("pg_ctl"),
                 {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
                  QStringLiteral("-s"), QStringLiteral("-D"), data, QStringLiteral("-l"), root + QStringLiteral("/server.log")},
                 err)) {
        QFile log(root + QStringLiteral("/server.log"));
        if (log.open(QIODevice::ReadOnly))
            *err += QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll().right(2000));
        return false;
    }
    // Stop with the application even when the static outlives it.
    qAddPostRoutine([] { PgCluster::shared().stop(); });
    startWatchdog(root);

    m_admin = std::make_unique<PgConnection>(conninfo(QStringLiteral("postgres")));
    if (!m_admin->isOpen()) {
        *err = QStringLiteral("cannot connect: ") + m_admin->errorMessage();
        return false;
    }
    const QString tmpl = QString::fromLatin1(templateName);
    PgResult r = m_admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(tmpl));
    if (!r.ok) {
        *err = QStringLiteral("cannot create the template: ") + r.message;
        return false;
    }
    {
        PgConnection conn(conninfo(tmpl));
        if (!conn.isOpen()) {
            *err = QStringLiteral("cannot connect to the template: ") + conn.errorMessage();
            return false;
        }
        if (!applyAll(conn, err))
            return false;
    }
    // No one may connect to the template, or cloning it would fail.
    r = m_admin->exec(QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true ALLOW_CONNECTIONS false").arg(tmpl));
    if (!r.ok) {
        *err = QStringLiteral("cannot seal the template: ") + r.message;
        return false;
    }
    return true;
}

void PgCluster::stop()
{
    QMutexLocker lock(&m_mutex);
    m_admin.reset();
    if (!m_dir)
        return;
    QFile pidFile(m_dir->path() + QStringLiteral("/data/postmaster.pid"));
    if (pidFile.open(QIODevice::ReadOnly)) {
        const pid_t pid = pid_t(pidFile.readLine().trimmed().toLongLong());
        pidFile.close();
        // Immediate shutdown: nothing here is worth a checkpoint.
        if (pid > 0 && ::kill(pid, SIGQUIT) == 0 && !waitGone(pid, 5000)) {
            ::kill(pid, SIGKILL);
            waitGone(pid, 2000);
        }
    }
    m_dir.reset();
    m_started = false;
}

QString PgCluster::createDatabase(const QString &from, QString *err)
{
    QMutexLocker lock(&m_mutex);
    if (!m_started || !m_admin) {
        if (err)
            *err = m_startError.isEmpty() ? QStringLiteral("the cluster is not started") : m_startError;
        return {};
    }
    const QString name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_counter);
    const PgResult r = m_admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY = FILE_COPY").arg(name, from));
    if (!r.ok) {
        if (err)
            *err = r.message;
        return {};
    }
    return name;
}

QString PgCluster::createDatabaseFromTemplate(QString *err)
{
    if (!ensureStarted(err))
        return {};
    return createDatabase(QString::fromLatin1(templateName), err);
}

QString PgCluster::createEmptyDatabase(QString *err)
{
    if (!ensureStarted(err))
        return {};
    return createDatabase(QStringLiteral("template0"), err);
}

bool PgCluster::dropDatabase(const QString &db, QString *err)
{
    QMutexLocker lock(&m_mutex);
    if (!m_admin)
        return false;
    const PgResult r = m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_admin->quoteIdentifier(db)));
    if (!r.ok && err)
        *err = r.message;
    return r.ok;
}

static QList<PgCluster::Script> readScripts(const QString &dir, const QStringList &names)
{
    QList<PgCluster::Script> out;
    for (const QString &n : names) {
        QFile f(dir + QLatin1Char('/') + n);
        if (f.open(QIODevice::ReadOnly))
            out.append({n, QString::fromUtf8(f.readAll())});
    }
    return out;
}

QList<PgCluster::Script> PgCluster::shimScripts()
{
    return readScripts(QStringLiteral(":/tarvolen/cloudgw"), {QStringLiteral("shims.sql")});
}

QList<PgCluster::Script> PgCluster::migrationScripts()
{
    const QString dir = QStringLiteral(":/tarvolen/backend/migrations");
    // Names start with a zero-padded number, so the name order is the apply order.
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    return readScripts(dir, names);
}

bool PgCluster::applyAll(PgConnection &conn, QString *err)
{
    const QList<Script> shims = shimScripts();
    if (shims.isEmpty()) {
        *err = QStringLiteral("the shims are missing from the resources");
        return false;
    }
    const QList<Script> scripts = shims + migrationScripts();
    for (const Script &s : scripts) {
        const PgResult r = conn.exec(QStringLiteral("BEGIN;\n") + s.sql + QStringLiteral("\n;COMMIT;"));
        if (!r.ok) {
            conn.exec(QStringLiteral("ROLLBACK"));
            *err = s.name + QStringLiteral(": ") + r.sqlState + QLatin1Char(' ') + r.message
                + (r.detail.isEmpty() ? QString() : QStringLiteral(" (") + r.detail + QLatin1Char(')'));
            return false;
        }
    }
    return true;
}

} // namespace tarvolen::cloudgw
