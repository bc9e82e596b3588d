#include "sherpalib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cstring>
#include <dlfcn.h>

#ifndef TARVOLEN_INSTALLED_LIBDIR
#define TARVOLEN_INSTALLED_LIBDIR "/usr/lib/tarvolen"
#endif

namespace tarvolen {

namespace {

const char *const kSherpaFileName = "libsherpa-onnx-c-api.so";

template <typename Fn>
bool resolveSherpa(void *handle, const char *name, Fn &out, QString *error)
{
    out = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!out && error)
        *error = QStringLiteral("в библиотеке нет функции %1").arg(QString::fromLatin1(name));
    return out != nullptr;
}

std::unique_ptr<SherpaLibrary> openSherpa(void *handle, const QString &path, QString *error)
{
    auto lib = std::make_unique<SherpaLibrary>();
    lib->path = path;
    if (!resolveSherpa(handle, "SherpaOnnxGetVersionStr", lib->versionStr, error))
        return nullptr;
    try {
        const char *v = lib->versionStr();
        lib->version = v ? QString::fromUtf8(v) : QString();
    } catch (...) {
        if (error)
            *error = QStringLiteral("библиотека не назвала свою версию");
        return nullptr;
    }
    if (lib->version != QLatin1String(sherpa::kExpectedVersion)) {
        if (error)
            *error = QStringLiteral("версия библиотеки %1, нужна %2")
                         .arg(lib->version.isEmpty() ? QStringLiteral("неизвестна") : lib->version,
                              QLatin1String(sherpa::kExpectedVersion));
        return nullptr;
    }
    const bool ok = resolveSherpa(handle, "SherpaOnnxCreateOnlineRecognizer", lib->createRecognizer, error)
        && resolveSherpa(handle, "SherpaOnnxDestroyOnlineRecognizer", lib->destroyRecognizer, error)
        && resolveSherpa(handle, "SherpaOnnxCreateOnlineStream", lib->createStream, error)
        && resolveSherpa(handle, "SherpaOnnxDestroyOnlineStream", lib->destroyStream, error)
        && resolveSherpa(handle, "SherpaOnnxOnlineStreamAcceptWaveform", lib->acceptWaveform, error)
        && resolveSherpa(handle, "SherpaOnnxIsOnlineStreamReady", lib->isReady, error)
        && resolveSherpa(handle, "SherpaOnnxDecodeOnlineStream", lib->decode, error)
        && resolveSherpa(handle, "SherpaOnnxGetOnlineStreamResultAsJson", lib->resultJson, error)
        && resolveSherpa(handle, "SherpaOnnxDestroyOnlineStreamResultJson", lib->destroyJson, error)
        && resolveSherpa(handle, "SherpaOnnxOnlineStreamInputFinished", lib->inputFinished, error);
    if (!ok)
        return nullptr;
    return lib;
}

} // namespace

QString SherpaLibrary::besideExecutable()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kSherpaFileName));
}

QString SherpaLibrary::installedPath()
{
    return QDir(QStringLiteral(TARVOLEN_INSTALLED_LIBDIR)).filePath(QString::fromLatin1(kSherpaFileName));
}

std::unique_ptr<SherpaLibrary> SherpaLibrary::loadFrom(const QString &path, QString *error)
{
    // RTLD_LOCAL: its symbols stay its own; the runtime beside it is found through its $ORIGIN.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QStringLiteral("библиотека распознавания не найдена");
        return nullptr;
    }
    std::unique_ptr<SherpaLibrary> lib = openSherpa(handle, path, error);
    // A library we refused stays loaded (unloading C++ code is not safe); it is never called.
    return lib;
}

const SherpaLibrary *SherpaLibrary::instance(QString *error)
{
    static QMutex lock;
    static std::unique_ptr<SherpaLibrary> loaded;
    static QString failure;
    static bool tried = false;
    QMutexLocker locker(&lock);
    if (!tried) {
        tried = true;
        const QString beside = besideExecutable();
        const QString installed = installedPath();
        if (QFileInfo::exists(beside))
            loaded = loadFrom(beside, &failure);
        else if (QFileInfo::exists(installed))
            loaded = loadFrom(installed, &failure);
        else
            loaded = loadFrom(QString::fromLatin1(kSherpaFileName), &failure);
    }
    if (!loaded && error)
        *error = failure;
    return loaded.get();
}

SherpaConfigStrings sherpaModelFiles(const QString &modelDir)
{
    const QDir dir(modelDir);
    return {QFile::encodeName(QDir::toNativeSeparators(dir.filePath(QStringLiteral("encoder.int8.onnx")))),
            QFile::encodeName(QDir::toNativeSeparators(dir.filePath(QStringLiteral("decoder.onnx")))),
            QFile::encodeName(QDir::toNativeSeparators(dir.filePath(QStringLiteral("joiner.int8.onnx")))),
            QFile::encodeName(QDir::toNativeSeparators(dir.filePath(QStringLiteral("tokens.txt"))))};
}

sherpa::OnlineRecognizerConfig sherpaRecognizerConfig(const SherpaConfigStrings &files, bool debug)
{
    sherpa::OnlineRecognizerConfig c;
    std::memset(&c, 0, sizeof c);
    static const char empty[] = "";
    c.feat.sampleRate = 16000;
    c.feat.featureDim = 80;
    c.model.transducer.encoder = files.encoder.constData();
    c.model.transducer.decoder = files.decoder.constData();
    c.model.transducer.joiner = files.joiner.constData();
    c.model.paraformer = {empty, empty};
    c.model.zipformer2Ctc.model = empty;
    c.model.nemoCtc.model = empty;
    c.model.toneCtc.model = empty;
    c.model.tokens = files.tokens.constData();
    c.model.numThreads = 2;
    c.model.provider = "cpu";
    c.model.debug = debug ? 1 : 0;
    c.model.modelType = empty;
    c.model.modelingUnit = empty;
    c.model.bpeVocab = empty;
    c.decodingMethod = "greedy_search";
    c.maxActivePaths = 4;
    c.enableEndpoint = 0;
    c.rule1MinTrailingSilence = 2.4f;
    c.rule2MinTrailingSilence = 1.2f;
    c.rule3MinUtteranceLength = 20.0f;
    c.hotwordsFile = empty;
    c.hotwordsScore = 1.5f;
    c.ctcFstDecoder.graph = empty;
    c.ctcFstDecoder.maxActive = 3000;
    c.ruleFsts = empty;
    c.ruleFars = empty;
    c.blankPenalty = 0.0f;
    return c;
}

} // namespace tarvolen
