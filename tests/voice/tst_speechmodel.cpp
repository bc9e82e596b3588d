#include "../common/testenv.h"
#include "../common/testmain.h"
#include "voice/speechmodel.h"

#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tarvolen;

namespace {

QByteArray onnxBody(char fill) { return QByteArray(1, '\x08') + QByteArray(3000, fill); }
QByteArray tokensBody()
{
    QByteArray b;
    for (int i = 0; i < 300; ++i)
        b += "tok" + QByteArray::number(i) + ' ' + QByteArray::number(i) + '\n';
    return b;
}
QByteArray goodBody(const QString &name)
{
    return name == QLatin1String("tokens.txt") ? tokensBody() : onnxBody(name.at(0).toLatin1());
}

// Answers each GET with bytes written as they stand: a lying length, a stall.
class RawServer : public QObject
{
public:
    std::function<QByteArray(const QByteArray &path)> reply;
    bool closeAfter = true;
    QTcpServer server;
    QList<QTcpSocket *> kept;
    RawServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                const QByteArray req = s->readAll();
                const QByteArray path = req.split(' ').value(1);
                s->write(reply(path));
                s->flush();
                if (closeAfter)
                    s->disconnectFromHost();
                else
                    kept << s;
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/m").arg(server.serverPort())); }
};

} // namespace

class TstSpeechModel : public QObject
{
    Q_OBJECT
    std::optional<test::TestEnv> env;
    std::unique_ptr<SpeechModelManager> model;
    QHttpServer http;
    quint16 port = 0;
    QHash<QString, int> hits;
    QSet<QString> missingOnA;
    QHash<QString, QByteArray> servedOnA;

    QUrl source(const char *name) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(name))); }
    QString dir() const { return model->speechModelDir(); }
    QString file(const QString &n) const { return QDir(dir()).filePath(n); }

private Q_SLOTS:
    void initTestCase()
    {
        http.route("/<arg>/<arg>", [this](const QString &src, const QString &name) {
            ++hits[src + QLatin1Char('/') + name];
            if (src == QLatin1String("loop")) {
                // Sends every request back to itself.
                QHttpServerResponse again(QHttpServerResponse::StatusCode::Found);
                again.addHeader("Location", QStringLiteral("/loop/%1").arg(name).toUtf8());
                return again;
            }
            if (src == QLatin1String("a") && missingOnA.contains(name))
                return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
            if (src == QLatin1String("a") && servedOnA.contains(name))
                return QHttpServerResponse("application/octet-stream", servedOnA.value(name));
            return QHttpServerResponse("application/octet-stream", goodBody(name));
        });
        port = http.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port);
    }
    void init()
    {
        env.emplace();
        model = std::make_unique<SpeechModelManager>();
        model->setStallTimeoutMs(400);
        hits.clear();
        missingOnA.clear();
        servedOnA.clear();
    }
    void cleanup()
    {
        model.reset();
        env.reset();
    }

    void secondSourceFetchesOnlyWhatIsMissing()
    {
        missingOnA << QStringLiteral("decoder.onnx");
        model->setSources({source("a"), source("b")});
        QList<double> seen;
        connect(model.get(), &SpeechModelManager::progressChanged, this, [&] { seen << model->progress(); });
        const auto error = test::await(model->downloadSpeechModel());
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QCOMPARE(hits.value("a/encoder.int8.onnx"), 1);
        QCOMPARE(hits.value("a/joiner.int8.onnx"), 0); // the first source stopped at the 404
        QCOMPARE(hits.value("b/encoder.int8.onnx"), 0);
        QCOMPARE(hits.value("b/decoder.onnx"), 1);
        QVERIFY(!QFile::exists(file("decoder.onnx.download")));
        QVERIFY(model->isSpeechModelReady());
        QCOMPARE(model->progress(), 1.0);
        QVERIFY(!seen.isEmpty());
        for (int i = 0; i + 1 < seen.size(); ++i)
            QVERIFY(seen[i] >= 0 && seen[i] <= 0.99);
    }

    void statusTextOfTheLastSource()
    {
        missingOnA << QStringLiteral("encoder.int8.onnx");
        model->setSources({source("a")});
        QCOMPARE(test::await(model->downloadSpeechModel()), QStringLiteral("Сервер не отдал файл (encoder.int8.onnx, код 404)"));
        QCOMPARE(model->progress(), -1.0);
    }

    void pageWithOkIsNeverTheModel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html for an onnx") << "encoder.int8.onnx" << QByteArray("<!doctype html><html>" + QByteArray(2000, 'x'));
        QTest::newRow("html for tokens") << "tokens.txt" << QByteArray("<html>\n" + QByteArray(2000, 'x') + "\n");
    }
    void pageWithOkIsNeverTheModel()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        servedOnA.insert(name, body);
        model->setSources({source("a")});
        QCOMPARE(test::await(model->downloadSpeechModel()), QStringLiteral("Не получилось скачать модель распознавания"));
        QVERIFY(!QFile::exists(file(name)));
        QVERIFY(!QFile::exists(file(name + ".download")));
        QVERIFY(!model->isSpeechModelReady());
    }

    void fileOf1024BytesIsReplaced()
    {
        for (const QString &n : SpeechModelManager::modelFiles()) {
            QFile f(file(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(n == QLatin1String("tokens.txt") ? tokensBody() : onnxBody('z'));
        }
        QFile small(file("decoder.onnx"));
        QVERIFY(small.open(QIODevice::WriteOnly | QIODevice::Truncate));
        small.write(QByteArray(1, '\x08') + QByteArray(1023, 'q'));
        small.close();
        QVERIFY(model->isSpeechModelReady()); // 1024 bytes count as present
        model->setSources({source("b")});
        QVERIFY(!test::await(model->downloadSpeechModel()));
        QCOMPARE(hits.value("b/decoder.onnx"), 1);
        QCOMPARE(hits.value("b/encoder.int8.onnx"), 0);
        QFile check(file("decoder.onnx"));
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), goodBody("decoder.onnx"));
    }

    void twoCallsShareOneDownload()
    {
        model->setSources({source("b")});
        QCoro::Task<std::optional<QString>> first = model->downloadSpeechModel();
        QCoro::Task<std::optional<QString>> second = model->downloadSpeechModel();
        QVERIFY(!test::await(std::move(first)));
        QVERIFY(!test::await(std::move(second)));
        QCOMPARE(hits.value("b/encoder.int8.onnx"), 1);
        QCOMPARE(hits.value("b/tokens.txt"), 1);
        QVERIFY(model->isSpeechModelReady());
    }

    void redirectLoopFails()
    {
        model->setSources({source("loop")});
        const auto error = test::await(model->downloadSpeechModel());
        QVERIFY(error);
        QVERIFY(!model->isSpeechModelReady());
    }

    void shortBodyStallAndTooLarge_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QString>("text");
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        QTest::newRow("short of its length") << QByteArray(head + "Content-Length: 5000\r\nConnection: close\r\n\r\n" + onnxBody('s'))
                                             << true << "Нет связи. Загрузка не прошла — попробуйте позже";
        QTest::newRow("stall") << QByteArray(head + "Content-Length: 5000\r\n\r\n" + onnxBody('s')) << false
                               << "Нет связи. Загрузка не прошла — попробуйте позже";
        QTest::newRow("over 100 MB") << QByteArray(head + "Content-Length: 200000000\r\n\r\n" + onnxBody('s')) << false
                                     << "Не получилось скачать модель распознавания";
    }
    void shortBodyStallAndTooLarge()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, close);
        RawServer raw;
        raw.closeAfter = close;
        raw.reply = [&](const QByteArray &) { return response; };
        model->setSources({raw.url()});
        QTEST(test::await(model->downloadSpeechModel()).value_or(QString()), "text");
        QVERIFY(!QFile::exists(file("encoder.int8.onnx")));
    }

    void modelFileChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("onnx") << "decoder.onnx" << onnxBody('a') << true;
        QTest::newRow("onnx without its tag") << "decoder.onnx" << QByteArray(2000, 'a') << false;
        QTest::newRow("tokens") << "tokens.txt" << tokensBody() << true;
        QTest::newRow("tokens without ids") << "tokens.txt" << QByteArray("a\nb\n") << false;
        QTest::newRow("empty tokens") << "tokens.txt" << QByteArray("\n\n") << false;
    }
    void modelFileChecks()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        QFile f(env->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(body);
        f.close();
        QTEST(!checkModelFile(name, f.fileName()).has_value(), "ok");
    }

    void folderRules()
    {
        // A legacy folder that is a link goes, what it points to stays.
        const QString target = env->filePath("elsewhere");
        QDir().mkpath(target);
        QFile keep(target + "/keep.txt");
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        QVERIFY(QFile::link(target, QDir(AppPaths::appDataDir()).filePath("stt-ru")));
        SpeechModelManager fresh;
        QVERIFY(fresh.speechModelDir().endsWith("stt-ru-s"));
        QVERIFY(!QFileInfo(QDir(AppPaths::appDataDir()).filePath("stt-ru")).isSymLink());
        QVERIFY(QFile::exists(target + "/keep.txt"));

        // A chosen path that is a file is no folder: not ready, no download.
        const QString notDir = env->filePath("plain-file");
        QFile pf(notDir);
        QVERIFY(pf.open(QIODevice::WriteOnly));
        pf.close();
        fresh.chooseModelDir(notDir);
        QVERIFY(fresh.modelDirProblem());
        QVERIFY(!fresh.isSpeechModelReady());
        fresh.setSources({source("b")});
        QVERIFY(test::await(fresh.downloadSpeechModel()).value_or(QString()).startsWith("Модель не скачать"));

        // A failed load removes a chosen folder's files never, the default one's always.
        const QString chosen = env->filePath("chosen");
        QDir().mkpath(chosen);
        QFile c(chosen + "/decoder.onnx");
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(onnxBody('c'));
        c.close();
        fresh.chooseModelDir(chosen);
        fresh.dropBrokenModel();
        QVERIFY(QFile::exists(chosen + "/decoder.onnx"));
        fresh.chooseModelDir(QString());
        QFile d(QDir(fresh.speechModelDir()).filePath("decoder.onnx"));
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write(onnxBody('d'));
        d.close();
        fresh.dropBrokenModel();
        QVERIFY(!QFile::exists(d.fileName()));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TstSpeechModel)
#include "tst_speechmodel.moc"
