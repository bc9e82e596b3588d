#pragma once

#include "apprelease.h"
#include "newsitem.h"
#include "packagedownload.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTemporaryDir;

namespace tarvolen {

class SharedRun;

// What an install does outside the process, so tests never reach apt, the
// bus or a real restart.
struct UpdateSeams
{
    // Runs the program with its arguments; the exit code, or -1 when it did not start.
    std::function<QCoro::Task<int>(QString program, QStringList args)> runInstaller;
    // The named control fields of a package file ("Package", "Version", "Architecture").
    std::function<QCoro::Task<QVariantMap>(QString path)> readPackageFields;
    // Gives up the single-instance name and lock, so the new copy can take them.
    std::function<void()> releaseInstance;
    // Starts the installed program detached; false when it did not start.
    std::function<bool(QString program)> startProgram;
    // An ordinary quit (clean-exit marking, no farewell).
    std::function<void()> quit;

    QString installedProgram;
    // The helper pkexec runs: it installs a root-owned copy of the package
    // only when the copy has the checked hash.
    QString installHelper;
    QString packageName;
    QString architecture;
    // The publisher's Ed25519 key, public half as hex (a build setting).
    QString releasePublicKey;
};

UpdateSeams defaultUpdateSeams();

// The one service that knows the newest release, holds the shared news
// feed, and downloads, verifies and installs a newer package.
class UpdateService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDailyCheckGapMs = 72'000'000;
    static constexpr qint64 kFeedFreshMicros = 1'800'000'000;

    static UpdateService &instance();
    ~UpdateService() override;

    std::optional<AppRelease> availableRelease() const { return m_available; }
    void setAvailableRelease(std::optional<AppRelease> release);
    QDateTime lastCheckAt() const { return m_lastCheckAt; }
    std::optional<double> downloadProgress() const { return m_progress; }
    bool installing() const { return m_installing; }
    // The version being installed while `installing`, as the release names it.
    QString installingVersion() const { return m_installingVersion; }
    QList<NewsItem> newsFeed() const { return m_newsFeed; }

    QCoro::Task<void> dailyUpdateCheck();
    QCoro::Task<std::optional<AppRelease>> checkForUpdate();
    bool isUpdateDismissed(const AppRelease &release) const;
    void dismissUpdate(const AppRelease &release);
    // An error text, or nothing (the app then restarts into the new version).
    QCoro::Task<std::optional<QString>> installUpdate(AppRelease release);

    QCoro::Task<QList<NewsItem>> loadNewsFeed();
    QCoro::Task<void> refreshNewsIfStale();

    // Tests.
    void setSeams(UpdateSeams seams) { m_seams = std::move(seams); }
    const UpdateSeams &seams() const { return m_seams; }
    void setLimits(DownloadLimits limits) { m_limits = limits; }
    // Where private download directories are made (the system's temp dir by default).
    void setTempRoot(const QString &dir) { m_tempRoot = dir; }
    void resetForTest();
    void setDownloadProgressForTest(std::optional<double> value) { setProgress(value); }

Q_SIGNALS:
    void availableReleaseChanged();
    void lastCheckAtChanged();
    void downloadProgressChanged();
    void installingChanged();
    void newsFeedChanged();

private:
    UpdateService();
    struct Downloaded
    {
        QString error;
        QString path;
        QByteArray digest;
    };
    QCoro::Task<Downloaded> downloadUpdate(AppRelease release, QString dir);
    QCoro::Task<std::optional<QString>> installVerified(AppRelease release, QString path, QByteArray digest);
    void setProgress(std::optional<double> value);
    void setInstalling(bool on, const QString &version = {});

    std::optional<AppRelease> m_available;
    QDateTime m_lastCheckAt;
    std::optional<double> m_progress;
    bool m_installing = false;
    QString m_installingVersion;
    QList<NewsItem> m_newsFeed;
    std::optional<qint64> m_newsLoadedAtMicros;
    SharedRun *m_newsLoad = nullptr;
    UpdateSeams m_seams;
    DownloadLimits m_limits;
    QString m_tempRoot;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};

// The texts an install shows.
namespace updatetext {
inline const QString noUrl = QStringLiteral("Ссылка на файл ещё не опубликована. Попробуй позже.");
inline const QString busy = QStringLiteral("Загрузка уже идёт.");
inline const QString damaged = QStringLiteral("Файл повреждён при скачивании. Попробуй ещё раз.");
inline const QString network = QStringLiteral("Не получилось скачать обновление: проверь сеть и попробуй ещё раз.");
inline const QString unverified = QStringLiteral("У этой версии нет контрольной суммы: проверить файл нечем, ставить не буду.");
inline const QString wrongSystem = QStringLiteral("Файл не для этой системы.");
inline const QString notSigned = QStringLiteral("Эта версия не подписана издателем: ставить не буду.");
inline const QString notNewer = QStringLiteral("Эта версия не новее установленной: ставить не буду.");
inline const QString cancelled = QStringLiteral("Установка отменена.");
inline const QString notAllowed = QStringLiteral("Система не разрешила установку.");
inline const QString failed = QStringLiteral("Установка не удалась, подробности в журнале.");
QString serverStatus(int code);
} // namespace updatetext

} // namespace tarvolen
