#include "../common/testmain.h"
#include "voice/audio.h"
#include "voice/microphone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

using namespace tarvolen;

namespace {

// 0.5 s of a 440 Hz tone at 16 kHz, as s16le: what a WAV's data chunk holds.
QByteArray generatedPcm(int rate, int channels)
{
    QByteArray out;
    const int frames = rate / 2;
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(12000 * std::sin(2 * M_PI * 440 * i / rate)) + (i % 7));
        for (int c = 0; c < channels; ++c) {
            out.append(char(v & 0xff));
            out.append(char((v >> 8) & 0xff));
        }
    }
    return out;
}

// A sound server of our own, one fake microphone fed from a FIFO.
struct PrivateServer
{
    QTemporaryDir dir;
    QProcess proc;
    QString fifo() const { return dir.filePath(QStringLiteral("fifo")); }
    QString socket() const { return dir.filePath(QStringLiteral("native")); }
    bool start(int rate, int channels)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("HOME"), dir.path());
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket()),
                    QStringLiteral("--load=module-pipe-source source_name=fakemic file=%1 format=s16le rate=%2 channels=%3")
                        .arg(fifo())
                        .arg(rate)
                        .arg(channels)});
        QElapsedTimer t;
        t.start();
        while (!(QFile::exists(socket()) && QFile::exists(fifo())) && t.elapsed() < 10000)
            QThread::msleep(50);
        return QFile::exists(socket());
    }
    ~PrivateServer()
    {
        proc.kill();
        proc.waitForFinished(3000);
    }
};

// The child runs one scenario in a process of its own: Qt's sound backend
// connects once per process.
QString runChild(const QString &scenario, const QString &server, const QString &fifo, QProcess *keep = nullptr)
{
    QProcess local;
    QProcess &child = keep ? *keep : local;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server);
    env.insert(QStringLiteral("TARVOLEN_MIC_CHILD"), scenario);
    env.insert(QStringLiteral("TARVOLEN_MIC_FIFO"), fifo);
    // A runtime directory of its own: the child never finds the user's server.
    static QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("child")});
    if (keep)
        return {};
    child.waitForFinished(30000);
    return QString::fromUtf8(child.readAll());
}

} // namespace

class TstMicrophone : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void child()
    {
        const QString scenario = qEnvironmentVariable("TARVOLEN_MIC_CHILD");
        if (scenario.isEmpty())
            QSKIP("only in a child");
        QtMicrophoneCapture mic;
        QVector<float> got;
        bool lost = false;
        connect(&mic, &MicrophoneCapture::deviceLost, this, [&] { lost = true; });
        const std::optional<QString> error = mic.openMicrophone([&](const QVector<float> &s) { got += s; });
        if (scenario == QLatin1String("noserver")) {
            std::printf("RESULT %s\n", error.value_or(QStringLiteral("opened")).toUtf8().constData());
            return;
        }
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        std::printf("OPEN\n");
        std::fflush(stdout);
        if (scenario == QLatin1String("killed")) {
            QTRY_VERIFY_WITH_TIMEOUT(lost, 15000);
            QVERIFY(!mic.isOpen());
            // The source's own device went with the stream: the loop goes on and a
            // fresh open still answers.
            QTest::qWait(300);
            const std::optional<QString> again = mic.openMicrophone([](const QVector<float> &) {});
            mic.closeMicrophone();
            std::printf("RESULT lost, reopen: %s\n", again.value_or(QStringLiteral("opened")).toUtf8().constData());
            return;
        }
        const bool stereo48 = scenario == QLatin1String("48k");
        const QByteArray pcm = generatedPcm(stereo48 ? 48000 : 16000, stereo48 ? 2 : 1);
        QTest::qWait(300);
        QFile fifo(qEnvironmentVariable("TARVOLEN_MIC_FIFO"));
        QVERIFY(fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        fifo.write(pcm);
        fifo.close();
        QTRY_VERIFY_WITH_TIMEOUT(got.size() >= 7900, 10000);
        QTest::qWait(400);
        mic.closeMicrophone();
        if (!stereo48) {
            const QVector<float> want = pcm16ToFloat(pcm);
            // The samples arrive after whatever the server had before; find the first one.
            qsizetype at = -1;
            for (qsizetype i = 0; i + want.size() <= got.size(); ++i)
                if (got[i] == want[0] && got[i + 1] == want[1] && got[i + 2] == want[2]) {
                    at = i;
                    break;
                }
            QVERIFY2(at >= 0, "the generated samples never arrived");
            for (qsizetype i = 0; i < want.size(); ++i)
                QCOMPARE(got[at + i], want[i]);
            std::printf("RESULT exact %d\n", int(want.size()));
        } else {
            // 0.5 s at 48 kHz stereo is 8000 mono samples at 16 kHz.
            int loud = 0;
            for (float v : got)
                if (std::abs(v) > 0.1f)
                    ++loud;
            QVERIFY2(loud > 3000, qPrintable(QString::number(loud)));
            QVERIFY2(got.size() < 12000, qPrintable(QString::number(got.size())));
            std::printf("RESULT mono16k %d\n", int(got.size()));
        }
    }

    void generatedSamplesArriveBitExact()
    {
        if (qEnvironmentVariableIsSet("TARVOLEN_MIC_CHILD"))
            QSKIP("child");
        PrivateServer server;
        if (!server.start(16000, 1))
            QSKIP("no pulseaudio here");
        const QString out = runChild(QStringLiteral("16k"), QStringLiteral("unix:") + server.socket(), server.fifo());
        QVERIFY2(out.contains(QStringLiteral("RESULT exact 8000")), qPrintable(out));
    }

    void stereo48kArrivesAs16kMono()
    {
        if (qEnvironmentVariableIsSet("TARVOLEN_MIC_CHILD"))
            QSKIP("child");
        PrivateServer server;
        if (!server.start(48000, 2))
            QSKIP("no pulseaudio here");
        const QString out = runChild(QStringLiteral("48k"), QStringLiteral("unix:") + server.socket(), server.fifo());
        QVERIFY2(out.contains(QStringLiteral("RESULT mono16k")), qPrintable(out));
    }

    void noServerMeansNoMicrophone()
    {
        if (qEnvironmentVariableIsSet("TARVOLEN_MIC_CHILD"))
            QSKIP("child");
        QTemporaryDir empty;
        const QString out = runChild(QStringLiteral("noserver"), QStringLiteral("unix:") + empty.filePath("none"), QString());
        QVERIFY2(out.contains(QStringLiteral("RESULT ") + kNoMicrophoneText), qPrintable(out));
    }

    void serverKilledMidRecordingLosesTheDevice()
    {
        if (qEnvironmentVariableIsSet("TARVOLEN_MIC_CHILD"))
            QSKIP("child");
        PrivateServer server;
        if (!server.start(16000, 1))
            QSKIP("no pulseaudio here");
        QProcess child;
        runChild(QStringLiteral("killed"), QStringLiteral("unix:") + server.socket(), server.fifo(), &child);
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("OPEN") && t.elapsed() < 15000) {
            child.waitForReadyRead(200);
            out += child.readAll();
        }
        QVERIFY2(out.contains("OPEN"), out.constData());
        server.proc.kill();
        server.proc.waitForFinished(3000);
        QVERIFY(child.waitForFinished(30000));
        out += child.readAll();
        QVERIFY2(out.contains("RESULT lost"), out.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TstMicrophone)
#include "tst_microphone.moc"
