#include "diagnosticsstate.h"

#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "platform/apperror.h"
#include "platform/apppaths.h"
#include "platform/share.h"
#include "platform/urlopener.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace tarvolen {

LogViewerState::LogViewerState(QObject *parent)
    : QObject(parent)
{
    refresh();
}

void LogViewerState::refresh()
{
    const QString t = LogService::instance().lines().join(QLatin1Char('\n'));
    if (t == m_text)
        return;
    m_text = t;
    Q_EMIT textChanged();
}

bool LogViewerState::shareLogFile()
{
    // A share facility that is missing or fails changes nothing visible.
    try {
        LogService::instance().flushLogFile();
        const QString path = AppPaths::appDataDir() + QStringLiteral("/tarvolen_log.txt");
        if (!QFile::exists(path))
            return false;
        return Share::instance().showFile(path, QStringLiteral("Лог ТАРВОЛЕН"));
    } catch (...) {
        return false;
    }
}

void LogViewerState::clearLog()
{
    LogService::instance().clearLog();
    refresh();
}

AnonymousStatsState::AnonymousStatsState(QObject *parent)
    : QObject(parent)
    , m_enabled(TelemetryService::instance().enabled())
{
}

void AnonymousStatsState::setEnabled(bool on) { apply(on); }

QCoro::Task<void> AnonymousStatsState::apply(bool on)
{
    if (on != m_enabled) {
        m_enabled = on;
        Q_EMIT enabledChanged();
    }
    co_await TelemetryService::instance().setTelemetryEnabled(on);
}

MarketDemoPageState::MarketDemoPageState(QObject *parent)
    : QObject(parent)
{
}

void MarketDemoPageState::setError(const QString &e)
{
    if (e == m_error)
        return;
    m_error = e;
    Q_EMIT errorTextChanged();
}

QString MarketDemoPageState::showcaseFilePath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (dir.isEmpty())
        dir = AppPaths::appDataDir() + QStringLiteral("/cache");
    return dir + QStringLiteral("/tarvolen_vitrina.html");
}

void MarketDemoPageState::openShowcasePage()
{
    setError({});
    try {
        QFile asset(QStringLiteral(":/qt/qml/Tarvolen/Settings/design/vitrina/prototype.html"));
        if (!asset.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("asset_missing"), QStringLiteral("страница витрины не найдена в сборке"));
        const QByteArray bytes = asset.readAll();
        const QString path = showcaseFilePath();
        // Our own cache directory, written whole and renamed into place, so no
        // other user can plant the file or a link under this name first.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw AppError(QStringLiteral("io"), QStringLiteral("папка кэша не создаётся"));
        QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // QSaveFile writes through a link to its target: drop anything that
        // is not our own regular file first.
        const QFileInfo existing(path);
        if ((existing.isSymLink() || (existing.exists() && !existing.isFile())) && !QFile::remove(path))
            throw AppError(QStringLiteral("io"), QStringLiteral("чужой файл на месте витрины"));
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw AppError(QStringLiteral("io"), out.errorString());
        if (!UrlOpener::instance().open(QUrl::fromLocalFile(path)))
            setError(QStringLiteral("Система не открыла файл"));
    } catch (const AppError &e) {
        setError(QStringLiteral("Не получилось: ") + tarvolen::errorText(e));
    } catch (const std::exception &e) {
        setError(QStringLiteral("Не получилось: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace tarvolen
