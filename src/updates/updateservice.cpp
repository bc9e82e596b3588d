#include "updateservice.h"

#include "checkedinstall.h"
#include "releasesignature.h"

#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/errortext.h"
#include "platform/prefs.h"
#include "platform/sharedrun.h"
#include "platform/signalwait.h"
#include "sync/cloud/cloudbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#ifndef TARVOLEN_INSTALLED_PROGRAM
#define TARVOLEN_INSTALLED_PROGRAM "/usr/bin/tarvolen"
#endif
#ifndef TARVOLEN_UPDATE_HELPER
#define TARVOLEN_UPDATE_HELPER "/usr/libexec/tarvolen/tarvolen-update-install"
#endif
#ifndef TARVOLEN_DEB_ARCH
#define TARVOLEN_DEB_ARCH "amd64"
#endif
#ifndef TARVOLEN_RELEASE_PUBLIC_KEY
#define TARVOLEN_RELEASE_PUBLIC_KEY ""
#endif

namespace tarvolen {

namespace {
const QString kUpdateTag = QStringLiteral("update");
const QString kLastCheckKey = QStringLiteral("update_last_check_ms");
const QString kDismissedKey = QStringLiteral("update_dismissed_build");
// The installer's output kept for the log: its end tells what went wrong.
constexpr qsizetype kInstallerLogBytes = 8 * 1024;

QCoro::Task<int> runProcess(QString program, QStringList args)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Nobody can answer a prompt (a changed configuration file, a package's
    // question): at the end of its input it takes its default or fails,
    // where an open pipe would keep "Устанавливаю…" for good.
    process->setStandardInputFile(QProcess::nullDevice());
    QByteArray tail;
    QObject::connect(process.get(), &QProcess::readyRead, process.get(), [&tail, p = process.get()] {
        tail += p->readAll();
        if (tail.size() > kInstallerLogBytes)
            tail = tail.right(kInstallerLogBytes);
    });
    process->start(program, args);
    if (!process->waitForStarted(10'000)) {
        logError(kUpdateTag, QStringLiteral("не запустился %1: %2").arg(program, process->errorString()));
        co_return -1;
    }
    if (process->state() != QProcess::NotRunning)
        co_await waitForSignal(process.get(), &QProcess::finished);
    tail += process->readAll();
    if (tail.size() > kInstallerLogBytes)
        tail = tail.right(kInstallerLogBytes);
    const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    const QString output = QString::fromUtf8(tail).trimmed();
    logInfo(kUpdateTag, QStringLiteral("%1 ответил %2%3").arg(program).arg(code).arg(output.isEmpty() ? QString() : QStringLiteral(": ") + output));
    co_return code;
}

QCoro::Task<QVariantMap> readDebFields(QString path)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), path, QStringLiteral("Package"), QStringLiteral("Version"), QStringLiteral("Architecture")});
    QVariantMap fields;
    if (!process->waitForStarted(10'000))
        co_return fields;
    if (process->state() != QProcess::NotRunning)
        co_await waitForSignal(process.get(), &QProcess::finished, std::chrono::seconds(30));
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        co_return fields;
    for (const QByteArray &line : process->readAllStandardOutput().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(QString::fromUtf8(line.left(colon)).trimmed(), QString::fromUtf8(line.mid(colon + 1)).trimmed());
    }
    co_return fields;
}
} // namespace

namespace updatetext {
QString serverStatus(int code) { return QStringLiteral("Сервер вернул ") + QString::number(code) + QStringLiteral(". Попробуй позже."); }
} // namespace updatetext

UpdateSeams defaultUpdateSeams()
{
    UpdateSeams s;
    s.runInstaller = runProcess;
    s.readPackageFields = readDebFields;
    s.releaseInstance = [] {};
    s.startProgram = [](QString program) { return QProcess::startDetached(program, {}); };
    s.quit = [] { QCoreApplication::quit(); };
    s.installedProgram = QStringLiteral(TARVOLEN_INSTALLED_PROGRAM);
    s.installHelper = QStringLiteral(TARVOLEN_UPDATE_HELPER);
    s.packageName = QStringLiteral("tarvolen");
    s.architecture = QStringLiteral(TARVOLEN_DEB_ARCH);
    s.releasePublicKey = QStringLiteral(TARVOLEN_RELEASE_PUBLIC_KEY);
    return s;
}

UpdateService &UpdateService::instance()
{
    static UpdateService *s = new UpdateService;
    return *s;
}

UpdateService::UpdateService()
    : m_newsLoad(new SharedRun(this))
    , m_seams(defaultUpdateSeams())
    , m_tempRoot(QDir::tempPath())
    , m_nam(std::make_unique<QNetworkAccessManager>())
{
}

UpdateService::~UpdateService() = default;

void UpdateService::resetForTest()
{
    m_available.reset();
    m_lastCheckAt = {};
    m_progress.reset();
    m_installing = false;
    m_installingVersion.clear();
    m_newsFeed.clear();
    m_newsLoadedAtMicros.reset();
    m_seams = defaultUpdateSeams();
    m_limits = {};
    m_tempRoot = QDir::tempPath();
    m_nam = std::make_unique<QNetworkAccessManager>();
}

void UpdateService::setAvailableRelease(std::optional<AppRelease> release)
{
    if (release == m_available)
        return;
    m_available = std::move(release);
    Q_EMIT availableReleaseChanged();
}

void UpdateService::setProgress(std::optional<double> value)
{
    if (value == m_progress)
        return;
    m_progress = value;
    Q_EMIT downloadProgressChanged();
}

void UpdateService::setInstalling(bool on, const QString &version)
{
    if (on == m_installing && version == m_installingVersion)
        return;
    m_installing = on;
    m_installingVersion = on ? version : QString();
    Q_EMIT installingChanged();
}

QCoro::Task<void> UpdateService::dailyUpdateCheck()
{
    try {
        const qint64 last = Prefs::instance().integer(kLastCheckKey, 0);
        const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
        if (now - last < kDailyCheckGapMs)
            co_return;
        co_await checkForUpdate();
        Prefs::instance().setValue(kLastCheckKey, now);
    } catch (const std::exception &e) {
        logWarn(kUpdateTag, QStringLiteral("ежесуточная проверка не удалась: ") + errorText(e));
    }
}

QCoro::Task<std::optional<AppRelease>> UpdateService::checkForUpdate()
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (!client)
        co_return std::nullopt;
    try {
        CloudQuery query = client->from(QStringLiteral("app_releases"))
                               .select()
                               .eq(QStringLiteral("platform"), kPlatformKey)
                               .order(QStringLiteral("build"), false, CloudQuery::Nulls::Last)
                               .limit(1);
        const CloudRows rows = co_await client->execute(std::move(query));
        if (rows.isEmpty())
            co_return std::nullopt;
        const AppRelease release = readAppRelease(rows.first(), Clock::instance().now());
        m_lastCheckAt = Clock::instance().now();
        Q_EMIT lastCheckAtChanged();
        if (release.isNewerThanThisBuild()) {
            setAvailableRelease(release);
            logInfo(kUpdateTag, QStringLiteral("доступна версия %1 (%2)").arg(release.version).arg(release.build));
        }
        co_return release;
    } catch (const std::exception &e) {
        logWarn(kUpdateTag, QStringLiteral("проверка обновления: ") + errorText(e));
    }
    co_return std::nullopt;
}

bool UpdateService::isUpdateDismissed(const AppRelease &release) const
{
    if (release.mandatory)
        return false;
    return Prefs::instance().integer(kDismissedKey, 0) >= release.build;
}

void UpdateService::dismissUpdate(const AppRelease &release)
{
    Prefs::instance().setValue(kDismissedKey, release.build);
}

QCoro::Task<std::optional<QString>> UpdateService::installUpdate(AppRelease release)
{
    if (release.url.trimmed().isEmpty())
        co_return updatetext::noUrl;
    if (m_progress.has_value())
        co_return updatetext::busy;
    if (const QString problem = releaseInputProblem(release); !problem.isEmpty()) {
        logError(kUpdateTag, QStringLiteral("версия %1 (%2) отклонена: %3").arg(release.version).arg(release.build).arg(problem));
        co_return problem;
    }
    // Refused before a byte is fetched: the helper would refuse it anyway.
    std::string why;
    const std::optional<releasesig::SignedRelease> signedRelease =
        releasesig::verifyRelease(release.signature.toStdString(), m_seams.releasePublicKey.toStdString(), &why);
    if (!signedRelease || QString::fromStdString(signedRelease->version) != debianVersion(release.version, release.build)) {
        logError(kUpdateTag, QStringLiteral("версия %1 (%2) отклонена: %3").arg(release.version).arg(release.build)
                                 .arg(signedRelease ? QStringLiteral("подписана другая версия: ") + QString::fromStdString(signedRelease->version)
                                                    : QString::fromStdString(why)));
        co_return updatetext::notSigned;
    }
    setProgress(0.0);
    std::optional<QString> result;
    try {
        // A directory only this user can enter, removed with everything in
        // it however the install ends.
        auto dir = std::make_unique<QTemporaryDir>(QDir(m_tempRoot).filePath(QStringLiteral("tarvolen-update-XXXXXX")));
        if (!dir->isValid())
            throw std::runtime_error(QString(QStringLiteral("нет временной папки: ") + dir->errorString()).toStdString());
        const QString dirPath = dir->path();
        Downloaded got = co_await downloadUpdate(release, dirPath);
        if (!got.error.isEmpty()) {
            result = got.error;
        } else {
            result = co_await installVerified(release, got.path, got.digest);
        }
    } catch (const std::exception &e) {
        logError(kUpdateTag, QStringLiteral("скачивание/установка: ") + errorText(e));
        result = updatetext::network;
    }
    setInstalling(false);
    if (result)
        setProgress(std::nullopt);
    co_return result;
}

QCoro::Task<UpdateService::Downloaded> UpdateService::downloadUpdate(AppRelease release, QString dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("tarvolen_update_%1.deb").arg(release.build));
    PackageDownload download(m_nam.get(), QUrl(release.url.trimmed()), path, m_limits);
    connect(&download, &PackageDownload::progress, this, [this](qint64 received, qint64 total) {
        if (total >= 1)
            setProgress(double(received) / double(total));
    });
    download.start();
    co_await waitForSignal(&download, &PackageDownload::done);
    Downloaded out;
    switch (download.failure()) {
    case PackageDownload::Failure::None: break;
    case PackageDownload::Failure::Status:
        logWarn(kUpdateTag, QStringLiteral("скачивание: сервер вернул %1").arg(download.status()));
        out.error = updatetext::serverStatus(download.status());
        co_return out;
    default:
        logError(kUpdateTag, QStringLiteral("скачивание/установка: ") + download.detail());
        out.error = updatetext::network;
        co_return out;
    }
    const QString computed = QString::fromLatin1(download.digestHex());
    const QString expected = release.sha256.value_or(QString()).trimmed().toLower();
    if (expected.isEmpty()) {
        QFile::remove(path);
        logError(kUpdateTag, QStringLiteral("у версии %1 нет sha256: файл не проверить, установка отменена").arg(release.version));
        out.error = updatetext::unverified;
        co_return out;
    }
    if (expected != computed) {
        QFile::remove(path);
        logError(kUpdateTag, QStringLiteral("sha256 не совпал: ждали ") + expected + QStringLiteral(", получили ") + computed);
        out.error = updatetext::damaged;
        co_return out;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    out.path = path;
    out.digest = download.digestHex();
    co_return out;
}

QCoro::Task<std::optional<QString>> UpdateService::installVerified(AppRelease release, QString path, QByteArray digest)
{
    logInfo(kUpdateTag, QStringLiteral("установка ") + release.version + QStringLiteral(": ") + path);
    std::string why;
    const std::optional<releasesig::SignedRelease> signedRelease =
        releasesig::verifyRelease(release.signature.toStdString(), m_seams.releasePublicKey.toStdString(), &why);
    if (!signedRelease) {
        logError(kUpdateTag, QStringLiteral("подпись версии %1 не принята: %2").arg(release.version, QString::fromStdString(why)));
        co_return updatetext::notSigned;
    }
    const QString signedVersion = QString::fromStdString(signedRelease->version);
    if (QByteArray::fromStdString(signedRelease->sha256) != digest) {
        logError(kUpdateTag, QStringLiteral("файл не тот, что подписан: подписан sha256 ") + QString::fromStdString(signedRelease->sha256));
        co_return updatetext::damaged;
    }
    const QVariantMap fields = co_await m_seams.readPackageFields(path);
    const QString package = fields.value(QStringLiteral("Package")).toString();
    const QString arch = fields.value(QStringLiteral("Architecture")).toString();
    const QString version = fields.value(QStringLiteral("Version")).toString();
    if (package != m_seams.packageName || arch != m_seams.architecture || version != signedVersion
        || QString::fromStdString(signedRelease->package) != package || QString::fromStdString(signedRelease->architecture) != arch) {
        logError(kUpdateTag, QStringLiteral("пакет «%1» %2 для «%3», а нужен «%4» %5 для «%6»")
                                 .arg(package, version, arch, m_seams.packageName, signedVersion, m_seams.architecture));
        co_return updatetext::wrongSystem;
    }
    if (fileSha256Hex(path) != digest) {
        logError(kUpdateTag, QStringLiteral("файл обновления изменился после проверки"));
        co_return updatetext::damaged;
    }
    // The helper reads the signature from a file beside the package, out of
    // other users' reach like it.
    const QString signaturePath = path + QStringLiteral(".sig");
    {
        QFile sig(signaturePath);
        if (!sig.open(QIODevice::WriteOnly | QIODevice::NewOnly) || sig.write(release.signature.toUtf8()) != release.signature.toUtf8().size()) {
            logError(kUpdateTag, QStringLiteral("не записать подпись: ") + sig.errorString());
            co_return updatetext::failed;
        }
    }
    QFile::setPermissions(signaturePath, QFileDevice::ReadOwner);
    setInstalling(true, release.version);
    // The file stays in the user's reach while pkexec asks for the password:
    // the helper installs its own root-owned copy, only as the signed package
    // and the version named here (the prompt shows it).
    const QStringList args{m_seams.installHelper, signedVersion, path, signaturePath};
    const int code = co_await m_seams.runInstaller(QStringLiteral("pkexec"), args);
    setInstalling(false);
    switch (code) {
    case 0: break;
    case 126: co_return updatetext::cancelled;
    case 127: co_return updatetext::notAllowed;
    case checkedinstall::kRefused:
        logError(kUpdateTag, QStringLiteral("файл обновления изменился после проверки: установщик его не принял"));
        co_return updatetext::damaged;
    case checkedinstall::kBadSignature:
        logError(kUpdateTag, QStringLiteral("установщик не принял подпись версии %1").arg(release.version));
        co_return updatetext::notSigned;
    case checkedinstall::kWrongPackage:
        logError(kUpdateTag, QStringLiteral("установщик счёл пакет версии %1 чужим").arg(release.version));
        co_return updatetext::wrongSystem;
    case checkedinstall::kNotNewer:
        logError(kUpdateTag, QStringLiteral("установщик: версия %1 не новее установленной").arg(release.version));
        co_return updatetext::notNewer;
    default:
        logError(kUpdateTag, QStringLiteral("установка %1 не удалась: код %2").arg(release.version).arg(code));
        co_return updatetext::failed;
    }
    logInfo(kUpdateTag, QStringLiteral("версия %1 установлена, перезапуск").arg(release.version));
    // The new copy must find the name and the lock free, and what this one
    // has not written yet on disk.
    m_seams.releaseInstance();
    LogService::instance().flushLogFile();
    Prefs::instance().sync();
    if (!m_seams.startProgram(m_seams.installedProgram)) {
        logError(kUpdateTag, QStringLiteral("новая версия не запустилась: ") + m_seams.installedProgram);
        co_return QStringLiteral("Новая версия установлена, но не запустилась: открой приложение заново.");
    }
    m_seams.quit();
    co_return std::nullopt;
}

QCoro::Task<QList<NewsItem>> UpdateService::loadNewsFeed()
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (!client)
        co_return QList<NewsItem>{};
    try {
        CloudQuery newsQuery = client->from(QStringLiteral("app_news"))
                                   .select()
                                   .order(QStringLiteral("published_at"), false, CloudQuery::Nulls::Last)
                                   .limit(30);
        const CloudRows newsRows = co_await client->execute(std::move(newsQuery));
        CloudQuery releaseQuery = client->from(QStringLiteral("app_releases"))
                                      .select()
                                      .eq(QStringLiteral("platform"), kPlatformKey)
                                      .order(QStringLiteral("published_at"), false, CloudQuery::Nulls::Last)
                                      .limit(20);
        const CloudRows releaseRows = co_await client->execute(std::move(releaseQuery));
        const QDateTime now = Clock::instance().now();
        QList<NewsItem> news, releases;
        for (const QVariantMap &row : newsRows)
            news.append(newsItemFromNewsRow(row, now));
        for (const QVariantMap &row : releaseRows)
            releases.append(newsItemFromRelease(readAppRelease(row, now)));
        QList<NewsItem> merged = mergeNewsFeed(std::move(news), std::move(releases));
        co_return merged;
    } catch (const std::exception &e) {
        logWarn(kUpdateTag, QStringLiteral("лента новостей: ") + errorText(e));
    }
    co_return QList<NewsItem>{};
}

QCoro::Task<void> UpdateService::refreshNewsIfStale()
{
    const qint64 now = Clock::instance().microsSinceEpoch();
    if (!m_newsLoad->running() && m_newsLoadedAtMicros && now - *m_newsLoadedAtMicros < kFeedFreshMicros)
        co_return;
    std::function<QCoro::Task<bool>()> work = [this, now]() -> QCoro::Task<bool> {
        m_newsLoadedAtMicros = now;
        const QList<NewsItem> feed = co_await loadNewsFeed();
        if (!feed.isEmpty()) {
            m_newsFeed = feed;
            Q_EMIT newsFeedChanged();
        }
        co_return true;
    };
    co_await m_newsLoad->run(work);
}

} // namespace tarvolen
