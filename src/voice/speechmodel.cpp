#include "speechmodel.h"

#include "microphone.h"
#include "diagnostics/log/logservice.h"
#include "platform/apppaths.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"
#include "sync/cloud/cloudsettings.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

namespace tarvolen {

namespace {

const QString kModelLog = QStringLiteral("voice");
const QString kModelDirKey = QStringLiteral("stt_model_dir");
const QString kNetworkText = QStringLiteral("Нет связи. Загрузка не прошла — попробуйте позже");
const QString kFailedText = QStringLiteral("Не получилось скачать модель распознавания");

SpeechModelManager *g_modelOverride = nullptr;

struct EngineLoad
{
    std::shared_ptr<SpeechEngine> engine;
    std::optional<SpeechError> error;
};

// QFile::rename refuses an existing target; a file fetched again must replace it.
bool replaceFile(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool isConnectivity(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
        return true;
    default:
        return false;
    }
}

} // namespace

const QStringList &SpeechModelManager::modelFiles()
{
    static const QStringList files{QStringLiteral("encoder.int8.onnx"), QStringLiteral("decoder.onnx"),
                                   QStringLiteral("joiner.int8.onnx"), QStringLiteral("tokens.txt")};
    return files;
}

SpeechModelManager::SpeechModelManager(QObject *parent)
    : QObject(parent)
    , m_factory([](const QString &dir) { return createSherpaEngine(dir); })
{
}

SpeechModelManager::~SpeechModelManager()
{
    if (m_mic)
        m_mic->closeMicrophone();
}

SpeechModelManager &SpeechModelManager::instance()
{
    if (g_modelOverride)
        return *g_modelOverride;
    static SpeechModelManager *manager = new SpeechModelManager;
    return *manager;
}

void SpeechModelManager::setInstance(SpeechModelManager *manager) { g_modelOverride = manager; }

void SpeechModelManager::setEngineFactory(SpeechEngineFactory factory) { m_factory = std::move(factory); }

void SpeechModelManager::setMicrophone(MicrophoneCapture *mic)
{
    if (m_mic)
        m_mic->closeMicrophone();
    m_mic = mic;
}

MicrophoneCapture &SpeechModelManager::microphone()
{
    if (!m_mic) {
        if (!m_ownMic)
            m_ownMic = std::make_unique<QtMicrophoneCapture>();
        m_mic = m_ownMic.get();
    }
    return *m_mic;
}

void SpeechModelManager::setSources(QList<QUrl> sources) { m_sources = std::move(sources); }

QList<QUrl> SpeechModelManager::sources() const
{
    if (m_sources)
        return *m_sources;
    QList<QUrl> out;
    const QUrl backend = CloudSettings::fromBuild().validatedUrl();
    if (!backend.isEmpty()) {
        QString base = backend.toString();
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        out << QUrl(base + QStringLiteral("/storage/v1/object/public/releases/stt-ru-s"));
    }
    const QString host = QStringLiteral(TARVOLEN_MODEL_HUB_HOST).trimmed();
    const QString owner = QStringLiteral(TARVOLEN_MODEL_HUB_OWNER).trimmed();
    if (!host.isEmpty() && !owner.isEmpty())
        out << QUrl(QStringLiteral("https://%1/%2/sherpa-onnx-streaming-zipformer-small-ru-vosk-int8-2025-08-16/resolve/main")
                        .arg(host, owner));
    return out;
}

QNetworkAccessManager &SpeechModelManager::network()
{
    if (!m_nam)
        m_nam = std::make_unique<QNetworkAccessManager>();
    return *m_nam;
}

bool SpeechModelManager::usesDefaultDir() const { return Prefs::instance().string(kModelDirKey).trimmed().isEmpty(); }

QString SpeechModelManager::speechModelDir()
{
    if (m_modelDir)
        return *m_modelDir;
    const QString base = AppPaths::appDataDir();
    if (!m_legacyChecked) {
        m_legacyChecked = true;
        const QString legacy = QDir(base).filePath(QStringLiteral("stt-ru"));
        const QFileInfo info(legacy);
        if (info.isSymLink()) {
            // A link is unlinked, never followed: what it points to is not ours.
            if (QFile::remove(legacy))
                logInfo(kModelLog, QStringLiteral("старая offline-модель удалена"));
            else
                logWarn(kModelLog, QStringLiteral("старую модель не удалить: ссылка не снимается"));
        } else if (info.exists()) {
            if (QDir(legacy).removeRecursively())
                logInfo(kModelLog, QStringLiteral("старая offline-модель удалена"));
            else
                logWarn(kModelLog, QStringLiteral("старую модель не удалить: ") + legacy);
        }
    }
    const QString chosen = Prefs::instance().string(kModelDirKey).trimmed();
    QString dir;
    if (chosen.isEmpty()) {
        dir = QDir(base).filePath(QStringLiteral("stt-ru-s"));
        QDir().mkpath(dir);
    } else {
        dir = QDir::cleanPath(chosen);
    }
    m_modelDir = QDir::toNativeSeparators(dir);
    return *m_modelDir;
}

std::optional<QString> SpeechModelManager::modelDirProblem()
{
    const QFileInfo info(speechModelDir());
    if (!info.exists())
        return QStringLiteral("папка не найдена");
    if (!info.isDir())
        return QStringLiteral("путь модели — не папка");
    return std::nullopt;
}

void SpeechModelManager::chooseModelDir(const QString &path)
{
    if (path.trimmed().isEmpty())
        Prefs::instance().remove(kModelDirKey);
    else
        Prefs::instance().setValue(kModelDirKey, QDir::cleanPath(path.trimmed()));
    m_modelDir.reset();
    // Another folder holds another model: it is loaded afresh, unless a recording uses the current one.
    if (!m_streaming) {
        m_engine.reset();
        m_recognizer.reset();
    }
    Q_EMIT modelChanged();
}

QStringList SpeechModelManager::missingFiles()
{
    QStringList out;
    try {
        if (modelDirProblem())
            return modelFiles();
        const QDir dir(speechModelDir());
        for (const QString &f : modelFiles()) {
            const QFileInfo info(dir.filePath(f));
            if (!info.isFile() || info.size() < 1024)
                out << f;
        }
    } catch (...) {
        return modelFiles();
    }
    return out;
}

bool SpeechModelManager::isSpeechModelReady() { return missingFiles().isEmpty(); }

void SpeechModelManager::setProgress(double p)
{
    if (qFuzzyCompare(p + 2, m_progress + 2))
        return;
    m_progress = p;
    Q_EMIT progressChanged();
}

void SpeechModelManager::setStreaming(bool on)
{
    if (m_streaming == on)
        return;
    m_streaming = on;
    Q_EMIT streamingChanged();
}

QCoro::Task<std::optional<QString>> SpeechModelManager::downloadSpeechModel()
{
    // A second call while one runs waits for it and answers the same: two
    // downloads would write one ".download" file at once.
    if (m_downloading) {
        QPointer<SpeechModelManager> self(this);
        co_await waitForSignal(this, &SpeechModelManager::downloadingChanged);
        if (!self)
            co_return kFailedText;
        const std::optional<QString> shared = m_downloadResult;
        co_return shared;
    }
    m_downloading = true;
    Q_EMIT downloadingChanged();
    std::optional<QString> result;
    try {
        result = co_await runDownload();
    } catch (...) {
        m_downloadResult = kFailedText;
        m_downloading = false;
        Q_EMIT downloadingChanged();
        throw;
    }
    m_downloadResult = result;
    m_downloading = false;
    Q_EMIT downloadingChanged();
    Q_EMIT modelChanged();
    co_return result;
}

QCoro::Task<std::optional<QString>> SpeechModelManager::runDownload()
{
    m_bytesReceived = 0;
    setProgress(0);
    std::optional<QString> last = kFailedText;
    try {
        if (const auto problem = modelDirProblem()) {
            setProgress(-1);
            const QString text = QStringLiteral("Модель не скачать: ") + *problem;
            co_return text;
        }
        const QString dir = speechModelDir();
        const QList<QUrl> list = sources();
        if (list.isEmpty())
            logWarn(kModelLog, QStringLiteral("источники модели распознавания не заданы"));
        for (const QUrl &source : list) {
            last = co_await downloadModelFrom(dir, source);
            if (!last)
                break;
            logWarn(kModelLog, QStringLiteral("источник не отдал модель (") + source.toString() + QStringLiteral("): ") + *last);
        }
    } catch (...) {
        if (m_progress < 1)
            setProgress(-1);
        throw;
    }
    if (last) {
        setProgress(-1);
        const QString text = *last;
        co_return text;
    }
    setProgress(1);
    logInfo(kModelLog, QStringLiteral("движок распознавания на месте"));
    co_return std::nullopt;
}

std::optional<QString> checkModelFile(const QString &name, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("файл не открыть");
    if (name.endsWith(QLatin1String(".onnx"))) {
        char first = 0;
        if (f.read(&first, 1) != 1 || first != 0x08)
            return QStringLiteral("не ONNX");
        return std::nullopt;
    }
    // tokens.txt: every non-empty line is a token, a space and its integer id.
    int lines = 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype space = line.lastIndexOf(' ');
        bool ok = false;
        if (space > 0)
            line.mid(space + 1).toLongLong(&ok);
        if (!ok)
            return QStringLiteral("строка %1 — не «токен число»").arg(lines + 1);
        ++lines;
    }
    if (lines == 0)
        return QStringLiteral("пустой список токенов");
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> SpeechModelManager::downloadModelFrom(QString modelDir, QUrl source)
{
    QPointer<SpeechModelManager> self(this);
    const QDir dir(modelDir);
    QString base = source.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    for (const QString &name : modelFiles()) {
        const QString finalPath = dir.filePath(name);
        const QFileInfo existing(finalPath);
        if (existing.isFile() && existing.size() > 1024)
            continue;
        const QString tempPath = finalPath + QStringLiteral(".download");
        QFile out(tempPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            logError(kModelLog, QStringLiteral("модель распознавания не скачался"),
                     ErrorInfo{QStringLiteral("QFile"), out.errorString()});
            co_return kFailedText;
        }
        QNetworkRequest request{QUrl(base + QLatin1Char('/') + name)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(8);
        // No byte for this long (connecting included) ends the request as a lost connection.
        request.setTransferTimeout(m_stallMs);
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(network().get(request),
                                                                         [](QNetworkReply *r) { r->deleteLater(); });
        int status = 0;
        qint64 written = 0;
        bool tooLarge = false;
        bool writeFailed = false;
        QNetworkReply *r = reply.get();
        const auto drain = [&, r] {
            if (!status)
                status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray chunk = r->readAll();
            if (status != 200 || chunk.isEmpty() || tooLarge || writeFailed)
                return;
            if (written + chunk.size() > kMaxFileBytes) {
                tooLarge = true;
                r->abort();
                return;
            }
            if (out.write(chunk) != chunk.size()) {
                writeFailed = true;
                r->abort();
                return;
            }
            written += chunk.size();
            m_bytesReceived += chunk.size();
            setProgress(std::clamp(double(m_bytesReceived) / double(kExpectedModelBytes), 0.0, 0.99));
        };
        QObject::connect(r, &QNetworkReply::readyRead, r, drain);
        QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&, r] {
            const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > kMaxFileBytes) {
                tooLarge = true;
                r->abort();
            }
        });
        if (!r->isFinished())
            co_await waitForSignal(r, &QNetworkReply::finished);
        if (!self)
            co_return kFailedText;
        drain();
        out.close();
        const QNetworkReply::NetworkError error = r->error();
        if (!status)
            status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant lengthHeader = r->header(QNetworkRequest::ContentLengthHeader);
        if (tooLarge || writeFailed) {
            QFile::remove(tempPath);
            logError(kModelLog, QStringLiteral("модель распознавания не скачался"),
                     ErrorInfo{QStringLiteral("download"), tooLarge ? name + QStringLiteral(" больше 100 МБ")
                                                                     : name + QStringLiteral(": запись не удалась")});
            co_return kFailedText;
        }
        if (error != QNetworkReply::NoError && status == 0) {
            const ErrorInfo info{QStringLiteral("QNetworkReply"), r->errorString(), isConnectivity(error)};
            if (isConnectivity(error)) {
                logWarn(kModelLog, QStringLiteral("модель распознавания") + QStringLiteral(" не скачался (сеть): ") + r->errorString());
                co_return kNetworkText;
            }
            logError(kModelLog, QStringLiteral("модель распознавания не скачался"), info);
            co_return kFailedText;
        }
        if (status != 200) {
            QFile::remove(tempPath);
            const QString text = QStringLiteral("Сервер не отдал файл (%1, код %2)").arg(name).arg(status);
            co_return text;
        }
        // A body cut short (the connection dropped, or a stall) is the network's failure; the file waits.
        if (error != QNetworkReply::NoError
            || (lengthHeader.isValid() && lengthHeader.toLongLong() != written)) {
            logWarn(kModelLog, QStringLiteral("модель распознавания") + QStringLiteral(" не скачался (сеть): ")
                                   + (error != QNetworkReply::NoError ? r->errorString()
                                                                      : QStringLiteral("%1: получено %2 из %3 байт")
                                                                            .arg(name)
                                                                            .arg(written)
                                                                            .arg(lengthHeader.toLongLong())));
            co_return kNetworkText;
        }
        if (const auto bad = checkModelFile(name, tempPath)) {
            // A page served with 200 must never become the model.
            QFile::remove(tempPath);
            logError(kModelLog, QStringLiteral("модель распознавания не скачался"),
                     ErrorInfo{QStringLiteral("download"), name + QStringLiteral(": ") + *bad});
            co_return kFailedText;
        }
        if (!replaceFile(tempPath, finalPath)) {
            logError(kModelLog, QStringLiteral("модель распознавания не скачался"),
                     ErrorInfo{QStringLiteral("rename"), QString::fromLocal8Bit(std::strerror(errno))});
            co_return kFailedText;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::shared_ptr<SpeechEngine>> SpeechModelManager::loadEngine()
{
    if (m_engine) {
        std::shared_ptr<SpeechEngine> have = m_engine;
        co_return have;
    }
    QPointer<SpeechModelManager> self(this);
    if (m_loading) {
        co_await waitForSignal(this, &SpeechModelManager::modelChanged);
        if (!self || !m_engine)
            throw SpeechError(SpeechError::Kind::Model, QStringLiteral("Модель распознавания не загрузилась — скачайте её заново"));
        std::shared_ptr<SpeechEngine> have = m_engine;
        co_return have;
    }
    m_loading = true;
    const QString dir = speechModelDir();
    SpeechEngineFactory factory = m_factory;
    // Loading the model is the slow step: off the UI thread; everything else stays on it.
    QFuture<EngineLoad> job = QtConcurrent::run([factory, dir]() -> EngineLoad {
        try {
            return {factory(dir), std::nullopt};
        } catch (const SpeechError &e) {
            return {nullptr, e};
        } catch (...) {
            return {nullptr, SpeechError(SpeechError::Kind::Model,
                                         QStringLiteral("Модель распознавания не загрузилась — скачайте её заново"))};
        }
    });
    const EngineLoad loaded = co_await job;
    if (!self)
        throw SpeechError(SpeechError::Kind::Model, QStringLiteral("Модель распознавания не загрузилась — скачайте её заново"));
    m_loading = false;
    if (!loaded.engine) {
        Q_EMIT modelChanged();
        throw *loaded.error;
    }
    m_engine = loaded.engine;
    m_recognizer = std::make_unique<StreamingRecognizer>(m_engine);
    logInfo(kModelLog, QStringLiteral("потоковый движок распознавания поднят"));
    Q_EMIT modelChanged();
    std::shared_ptr<SpeechEngine> have = m_engine;
    co_return have;
}

void SpeechModelManager::dropBrokenModel()
{
    m_engine.reset();
    m_recognizer.reset();
    if (!usesDefaultDir())
        return;
    const QDir dir(speechModelDir());
    for (const QString &f : modelFiles()) {
        QFile::remove(dir.filePath(f));
        QFile::remove(dir.filePath(f + QStringLiteral(".download")));
    }
    logWarn(kModelLog, QStringLiteral("модель распознавания не загрузилась — файлы удалены"));
    Q_EMIT modelChanged();
}

QCoro::Task<std::optional<QString>> SpeechModelManager::startModelStream(std::function<void(const QString &)> onPartial)
{
    if (m_streaming)
        co_return std::nullopt;
    if (!isSpeechModelReady())
        co_return QStringLiteral("Распознавание речи ещё не скачано");
    QPointer<SpeechModelManager> self(this);
    co_await loadEngine(); // throws SpeechError
    if (!self)
        co_return QStringLiteral("Микрофон не открылся");
    if (m_streaming)
        co_return std::nullopt;
    try {
        m_recognizer->resetStream();
    } catch (const SpeechError &e) {
        const QString text = e.text();
        co_return text;
    }
    m_lastDelivered.clear();
    MicrophoneCapture &mic = microphone();
    disconnect(&mic, &MicrophoneCapture::deviceLost, this, nullptr);
    connect(&mic, &MicrophoneCapture::deviceLost, this, [this] {
        if (m_streaming)
            Q_EMIT microphoneLost();
    });
    const std::optional<QString> failed = mic.openMicrophone([this, onPartial](const QVector<float> &samples) {
        if (!m_streaming || !m_recognizer)
            return;
        try {
            const QString text = m_recognizer->acceptSamples(samples);
            if (!text.isEmpty() && text != m_lastDelivered) {
                m_lastDelivered = text;
                if (onPartial)
                    onPartial(text);
            }
        } catch (const std::exception &e) {
            logWarn(kModelLog, QStringLiteral("разбор куска сорвался: ") + QString::fromUtf8(e.what()));
        }
    });
    if (failed) {
        m_recognizer->releaseStream();
        const QString text = *failed;
        co_return text;
    }
    setStreaming(true);
    co_return std::nullopt;
}

QString SpeechModelManager::stopAndRecognize()
{
    if (!m_streaming)
        return {};
    setStreaming(false);
    microphone().closeMicrophone();
    if (!m_recognizer)
        return {};
    return m_recognizer->finishStream(); // throws SpeechError
}

void SpeechModelManager::cancelModelStream()
{
    if (!m_streaming)
        return;
    setStreaming(false);
    microphone().closeMicrophone();
    if (m_recognizer)
        m_recognizer->releaseStream();
}

} // namespace tarvolen
