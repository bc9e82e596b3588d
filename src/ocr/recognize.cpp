#include "recognize.h"

#include "ocrdata.h"
#include "ocrtext.h"

#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/signalwait.h"

#include <QCoreApplication>
#include <QProcess>
#include <memory>

namespace tarvolen {

namespace {

const QString kTag = QStringLiteral("ocr");

// A process that says once when it is over: finished, or never started.
class HelperProcess : public QProcess
{
    Q_OBJECT
public:
    HelperProcess()
    {
        connect(this, &QProcess::finished, this, &HelperProcess::over);
        connect(this, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                Q_EMIT over();
        });
    }
Q_SIGNALS:
    void over();
};

struct HelperRun
{
    int exitCode = -1;
    QByteArray out;
    QString error; // empty when the helper ended normally with code 0
};

QString helperProgram()
{
    const QString given = OcrSeams::instance().helperPath;
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/tarvolen-ocr") : given;
}

QCoro::Task<HelperRun> runHelper(QString imagePath, QString dataParent)
{
    HelperRun run;
    std::unique_ptr<HelperProcess> proc = std::make_unique<HelperProcess>();
    // libtesseract's OpenMP reads its thread limit when the library loads: only
    // a fresh process can be given it. Without it one image took seconds on a busy machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    proc->setProcessEnvironment(env);
    proc->setProgram(helperProgram());
    proc->setArguments({imagePath, dataParent, QStringLiteral("rus")});
    proc->start(QIODevice::ReadOnly);
    HelperProcess *p = proc.get();
    if (p->state() == QProcess::NotRunning && p->error() == QProcess::FailedToStart) {
        run.error = QStringLiteral("помощник не запустился: ") + p->errorString();
        co_return run;
    }
    const auto ended = co_await waitForSignal(p, &HelperProcess::over, OcrSeams::instance().timeout);
    if (!ended) {
        p->kill();
        p->waitForFinished(2000);
        run.error = QStringLiteral("время вышло");
        co_return run;
    }
    if (p->error() == QProcess::FailedToStart) {
        run.error = QStringLiteral("помощник не запустился: ") + p->errorString();
        co_return run;
    }
    run.out = p->readAllStandardOutput();
    const QString err = QString::fromUtf8(p->readAllStandardError()).trimmed();
    if (p->exitStatus() != QProcess::NormalExit) {
        run.error = QStringLiteral("помощник упал");
        co_return run;
    }
    run.exitCode = p->exitCode();
    if (run.exitCode != 0)
        run.error = err.isEmpty() ? QStringLiteral("код ") + QString::number(run.exitCode) : err;
    co_return run;
}

} // namespace

OcrSeams &OcrSeams::instance()
{
    static OcrSeams seams;
    return seams;
}

QCoro::Task<QString> recognizeImageText(QString imagePath)
{
    QString failure;
    QString text;
    try {
        const QString parent = ensureOcrData();
        HelperRun run = co_await runHelper(imagePath, parent);
        // A copy that looked whole but will not load: written again once.
        if (run.exitCode == kOcrInitFailedExit) {
            const QString fresh = ensureOcrData(true);
            run = co_await runHelper(imagePath, fresh);
        }
        if (!run.error.isEmpty())
            failure = run.error;
        else
            text = cleanOcrText(QString::fromUtf8(run.out));
    } catch (const AppError &e) {
        failure = e.text();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!failure.isEmpty()) {
        logWarn(kTag, QStringLiteral("сбой распознавания: ") + failure);
        co_return QString();
    }
    if (text.size() > kMaxPhotoTextChars)
        text = text.left(kMaxPhotoTextChars).trimmed();
    co_return text;
}

} // namespace tarvolen

#include "recognize.moc"
