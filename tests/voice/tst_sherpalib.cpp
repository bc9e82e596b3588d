#include "../common/testenv.h"
#include "../common/testmain.h"
#include "voice/recognizer.h"
#include "voice/sherpalib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace tarvolen;

// The real speech library as the build puts it beside this test. Without it
// (a deps cache that lacks the package) every case skips with a message.
class TstSherpaLib : public QObject
{
    Q_OBJECT
    std::optional<test::TestEnv> env;

    void needLibrary()
    {
        if (!QFileInfo::exists(SherpaLibrary::besideExecutable()))
            QSKIP("the speech library is not beside the test (the deps cache lacks sherpa-onnx-linux-x64 1.13.8)");
    }
    QString garbageModel(const QString &name)
    {
        const QString dir = env->filePath(name);
        QDir().mkpath(dir);
        int i = 0;
        for (const char *f : {"encoder.int8.onnx", "decoder.onnx", "joiner.int8.onnx", "tokens.txt"}) {
            QFile file(QDir(dir).filePath(QLatin1String(f)));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(2048, char('a' + i++)));
        }
        return dir;
    }

private Q_SLOTS:
    void init() { env.emplace(); }
    void cleanup() { env.reset(); }

    void everySymbolAndTheVersion()
    {
        needLibrary();
        QString error;
        const SherpaLibrary *lib = SherpaLibrary::instance(&error);
        QVERIFY2(lib, qPrintable(error));
        QCOMPARE(lib->version, QStringLiteral("1.13.8"));
        QVERIFY(lib->createRecognizer && lib->destroyRecognizer && lib->createStream && lib->destroyStream
                && lib->acceptWaveform && lib->isReady && lib->decode && lib->resultJson && lib->destroyJson
                && lib->inputFinished);
    }

    void missingLibraryIsRefusedWithAReason()
    {
        QString error;
        QVERIFY(!SherpaLibrary::loadFrom(env->filePath("nowhere.so"), &error));
        QCOMPARE(error, QStringLiteral("библиотека распознавания не найдена"));
    }

    void garbageModelGivesTheLoadFailureAndTheProcessLives()
    {
        needLibrary();
        try {
            createSherpaEngine(garbageModel("garbage"));
            QFAIL("a garbage model loaded");
        } catch (const SpeechError &e) {
            QCOMPARE(e.kind(), SpeechError::Kind::Model);
            QCOMPARE(e.text(), QStringLiteral("Модель распознавания не загрузилась — скачайте её заново"));
        }
    }

    // In a child: with debug on the library prints the configuration it
    // parsed; each of our values must stand in its own field.
    void ourStructsMatchTheLibrary()
    {
        needLibrary();
        if (qEnvironmentVariableIsSet("TARVOLEN_SHERPA_CHILD"))
            QSKIP("child");
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TARVOLEN_SHERPA_CHILD", garbageModel("dummy"));
        child.setProcessEnvironment(e);
        child.start(QCoreApplication::applicationFilePath(), {"childCreate"});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardError() + child.readAllStandardOutput());
        const QString dir = e.value("TARVOLEN_SHERPA_CHILD");
        for (const QString &want :
             {QStringLiteral("encoder=\"%1/encoder.int8.onnx\"").arg(dir), QStringLiteral("decoder=\"%1/decoder.onnx\"").arg(dir),
              QStringLiteral("joiner=\"%1/joiner.int8.onnx\"").arg(dir), QStringLiteral("tokens=\"%1/tokens.txt\"").arg(dir),
              QStringLiteral("num_threads=2"), QStringLiteral("decoding_method=\"greedy_search\""),
              QStringLiteral("max_active_paths=4"), QStringLiteral("hotwords_score=1.5"), QStringLiteral("max_active=3000"),
              QStringLiteral("min_trailing_silence=2.4"), QStringLiteral("min_trailing_silence=1.2"),
              QStringLiteral("min_utterance_length=20"), QStringLiteral("sampling_rate=16000"), QStringLiteral("feature_dim=80")})
            QVERIFY2(out.contains(want), qPrintable(QString(want + QStringLiteral("\n--- child printed:\n") + out.left(4000))));
    }

    void childCreate()
    {
        const QString dir = qEnvironmentVariable("TARVOLEN_SHERPA_CHILD");
        if (dir.isEmpty())
            QSKIP("only in the child");
        try {
            createSherpaEngine(dir, true);
        } catch (const SpeechError &) {
        }
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TstSherpaLib)
#include "tst_sherpalib.moc"
