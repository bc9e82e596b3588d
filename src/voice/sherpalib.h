#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace tarvolen {

// Our declarations of the speech library's C interface, written field by field
// from the documented API of the one version we accept. The structs change
// between versions, so the version is checked before anything else is called.
namespace sherpa {

inline constexpr const char *kExpectedVersion = "1.13.8";

struct TransducerModel { const char *encoder; const char *decoder; const char *joiner; };
struct ParaformerModel { const char *encoder; const char *decoder; };
struct SingleModel { const char *model; };

struct OnlineModel
{
    TransducerModel transducer;
    ParaformerModel paraformer;
    SingleModel zipformer2Ctc;
    const char *tokens;
    int32_t numThreads;
    const char *provider;
    int32_t debug;
    const char *modelType;
    const char *modelingUnit;
    const char *bpeVocab;
    const char *tokensBuf;
    int32_t tokensBufSize;
    SingleModel nemoCtc;
    SingleModel toneCtc;
};

struct FeatureConfig { int32_t sampleRate; int32_t featureDim; };
struct CtcFstDecoder { const char *graph; int32_t maxActive; };
struct HomophoneReplacer { const char *dictDir; const char *lexicon; const char *ruleFsts; };

struct OnlineRecognizerConfig
{
    FeatureConfig feat;
    OnlineModel model;
    const char *decodingMethod;
    int32_t maxActivePaths;
    int32_t enableEndpoint;
    float rule1MinTrailingSilence;
    float rule2MinTrailingSilence;
    float rule3MinUtteranceLength;
    const char *hotwordsFile;
    float hotwordsScore;
    CtcFstDecoder ctcFstDecoder;
    const char *ruleFsts;
    const char *ruleFars;
    float blankPenalty;
    const char *hotwordsBuf;
    int32_t hotwordsBufSize;
    HomophoneReplacer hr;
};

struct Recognizer;
struct Stream;

} // namespace sherpa

// The library, loaded once per process with dlopen: beside the executable
// first, then on the search path. Never unloaded.
class SherpaLibrary
{
public:
    using CreateRecognizer = const sherpa::Recognizer *(*)(const sherpa::OnlineRecognizerConfig *);
    using DestroyRecognizer = void (*)(const sherpa::Recognizer *);
    using CreateStream = const sherpa::Stream *(*)(const sherpa::Recognizer *);
    using DestroyStream = void (*)(const sherpa::Stream *);
    using AcceptWaveform = void (*)(const sherpa::Stream *, int32_t, const float *, int32_t);
    using IsReady = int32_t (*)(const sherpa::Recognizer *, const sherpa::Stream *);
    using Decode = void (*)(const sherpa::Recognizer *, const sherpa::Stream *);
    using ResultJson = const char *(*)(const sherpa::Recognizer *, const sherpa::Stream *);
    using DestroyJson = void (*)(const char *);
    using InputFinished = void (*)(const sherpa::Stream *);
    using VersionStr = const char *(*)();

    CreateRecognizer createRecognizer = nullptr;
    DestroyRecognizer destroyRecognizer = nullptr;
    CreateStream createStream = nullptr;
    DestroyStream destroyStream = nullptr;
    AcceptWaveform acceptWaveform = nullptr;
    IsReady isReady = nullptr;
    Decode decode = nullptr;
    ResultJson resultJson = nullptr;
    DestroyJson destroyJson = nullptr;
    InputFinished inputFinished = nullptr;
    VersionStr versionStr = nullptr;
    QString version;
    QString path;

    // The process's library, or null with the reason in `error` (Russian,
    // ready to follow "Голосовой ввод недоступен: ").
    static const SherpaLibrary *instance(QString *error);
    // Loads from one path only, not cached (tests).
    static std::unique_ptr<SherpaLibrary> loadFrom(const QString &path, QString *error);
    // Where the build puts the library: beside the executable.
    static QString besideExecutable();
    // Where the package puts it: the program's own library folder.
    static QString installedPath();
};

// Builds the recogniser configuration of our model folder; `debug` makes the
// library print what it parsed.
struct SherpaConfigStrings
{
    QByteArray encoder, decoder, joiner, tokens;
};
sherpa::OnlineRecognizerConfig sherpaRecognizerConfig(const SherpaConfigStrings &files, bool debug);
SherpaConfigStrings sherpaModelFiles(const QString &modelDir);

} // namespace tarvolen
