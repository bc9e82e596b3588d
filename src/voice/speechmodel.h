#pragma once

#include "recognizer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tarvolen {

class MicrophoneCapture;

// The local speech model: its folder, its download, the recogniser made from
// it and the recordings fed to it. One per process.
class SpeechModelManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool streaming READ streaming NOTIFY streamingChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
public:
    static constexpr qint64 kExpectedModelBytes = 29360128; // 28 MB
    static constexpr qint64 kMaxFileBytes = 100LL * 1024 * 1024;
    static const QStringList &modelFiles();

    explicit SpeechModelManager(QObject *parent = nullptr);
    ~SpeechModelManager() override;
    static SpeechModelManager &instance();
    static void setInstance(SpeechModelManager *manager); // tests; not owned; nullptr restores

    // --- seams
    void setEngineFactory(SpeechEngineFactory factory);
    void setMicrophone(MicrophoneCapture *mic); // not owned; nullptr restores the real one
    MicrophoneCapture &microphone();
    void setSources(QList<QUrl> sources); // replaces the build's two sources
    QList<QUrl> sources() const;
    void setStallTimeoutMs(int ms) { m_stallMs = ms; }

    // --- the folder (`stt_model_dir`; empty: stt-ru-s under app data)
    QString speechModelDir();
    bool usesDefaultDir() const;
    // Why the chosen path cannot hold the model, or none.
    std::optional<QString> modelDirProblem();
    void chooseModelDir(const QString &path); // empty: the default
    bool isSpeechModelReady();
    QStringList missingFiles();

    // --- download: none on success, else the user's text; one at a time.
    QCoro::Task<std::optional<QString>> downloadSpeechModel();
    QCoro::Task<std::optional<QString>> downloadModelFrom(QString modelDir, QUrl source);

    // --- the recogniser: created on a worker thread on first use, then kept.
    // Throws SpeechError.
    QCoro::Task<std::shared_ptr<SpeechEngine>> loadEngine();
    bool engineLoaded() const { return m_engine != nullptr; }
    std::shared_ptr<SpeechEngine> loadedEngine() const { return m_engine; }
    // After a failed load: the default folder's files go (a chosen folder is
    // the user's and stays), so the next start offers the download.
    void dropBrokenModel();

    // --- one recording
    QCoro::Task<std::optional<QString>> startModelStream(std::function<void(const QString &)> onPartial);
    QString stopAndRecognize();
    void cancelModelStream();

    double progress() const { return m_progress; }
    bool streaming() const { return m_streaming; }
    bool downloading() const { return m_downloading; }
    qint64 bytesReceived() const { return m_bytesReceived; }

Q_SIGNALS:
    void progressChanged();
    void streamingChanged();
    void downloadingChanged();
    void modelChanged(); // folder chosen, files fetched or removed
    // The microphone went away mid-recording; the stream waits for stopAndRecognize.
    void microphoneLost();

private:
    void setProgress(double p);
    void setStreaming(bool on);
    QCoro::Task<std::optional<QString>> runDownload();
    QNetworkAccessManager &network();

    SpeechEngineFactory m_factory;
    QPointer<MicrophoneCapture> m_mic;
    std::unique_ptr<MicrophoneCapture> m_ownMic;
    std::optional<QList<QUrl>> m_sources;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    int m_stallMs = 30000;
    std::optional<QString> m_modelDir;
    bool m_legacyChecked = false;
    std::shared_ptr<SpeechEngine> m_engine;
    std::unique_ptr<StreamingRecognizer> m_recognizer;
    bool m_loading = false;
    double m_progress = -1;
    bool m_streaming = false;
    bool m_downloading = false;
    qint64 m_bytesReceived = 0;
    std::optional<QString> m_downloadResult;
    QString m_lastDelivered;
};

// Whether a fetched file can be what its name says: an .onnx begins as ONNX
// (protobuf field 1, varint: 0x08), tokens.txt is lines of a token and an
// integer. None when it can, else why not (for the log).
std::optional<QString> checkModelFile(const QString &name, const QString &path);

} // namespace tarvolen
