#include "prefs.h"

#include "apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvolen {

namespace {
std::unique_ptr<Prefs> g_prefs;

QString defaultIniPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(dir);
        AppPaths::restrictToOwner(dir); // mkpath follows the umask
    }
    return QDir(dir).filePath(QStringLiteral("preferences.ini"));
}

// The file holds the user's name, login and company. QSettings replaces it
// by a new file on each save, which takes the old file's mode: so the file
// is made owner-only before QSettings first writes it (and one left open by
// an older build is closed).
QString ownerOnlyFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!QFileInfo::exists(path) && f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        f.close();
    AppPaths::restrictToOwner(path);
    return path;
}
} // namespace

Prefs::Prefs(const QString &iniPath, QObject *parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(ownerOnlyFile(iniPath.isEmpty() ? defaultIniPath() : iniPath), QSettings::IniFormat))
{
}

Prefs &Prefs::instance()
{
    if (!g_prefs)
        g_prefs = std::make_unique<Prefs>();
    return *g_prefs;
}

void Prefs::setInstance(Prefs *prefs) { g_prefs.reset(prefs); }

bool Prefs::contains(const QString &key) const { return m_settings->contains(key); }
QVariant Prefs::value(const QString &key, const QVariant &fallback) const { return m_settings->value(key, fallback); }
QString Prefs::string(const QString &key, const QString &fallback) const
{
    return contains(key) ? m_settings->value(key).toString() : fallback;
}

bool Prefs::boolean(const QString &key, bool fallback) const
{
    if (!contains(key))
        return fallback;
    const QVariant v = m_settings->value(key);
    // INI stores everything as text: "true"/"false" and "1"/"0" both occur.
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("0"))
        return false;
    return fallback;
}

qint64 Prefs::integer(const QString &key, qint64 fallback) const
{
    bool ok = false;
    const qint64 v = m_settings->value(key).toLongLong(&ok);
    return ok ? v : fallback;
}

double Prefs::real(const QString &key, double fallback) const
{
    bool ok = false;
    const double v = m_settings->value(key).toDouble(&ok);
    return ok ? v : fallback;
}

QStringList Prefs::stringList(const QString &key) const { return m_settings->value(key).toStringList(); }

void Prefs::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    Q_EMIT changed(key);
}

void Prefs::remove(const QString &key)
{
    m_settings->remove(key);
    Q_EMIT changed(key);
}

void Prefs::sync()
{
    m_settings->sync();
    AppPaths::restrictToOwner(m_settings->fileName());
}
QString Prefs::fileName() const { return m_settings->fileName(); }

} // namespace tarvolen
