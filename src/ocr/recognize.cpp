#include "recognize.h"

#include "ocrdata.h"
#include "ocrtext.h"

#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/signalwait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace tarvolen {

namespace {

const QString kTag = QStringLiteral("ocr");
constexpr qsizetype kStderrKept = 4096;

struct HelperRun
{
    int exitCode = -1;
    QByteArray out;
    QString error; // empty when the image was read and the helper answered 0
};

QString helperProgram()
{
    const QString given = OcrSeams::instance().helperPath;
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/tarvolen-ocr") : given;
}

// libtesseract's OpenMP reads its thread limit when the library loads: only a
// fresh process can be given it. Without it one image took seconds on a busy machine.
QProcessEnvironment helperEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    return env;
}

// How a helper that ended (or never started) leaves the image it was given.
HelperRun endedRun(const QProcess &p, const QByteArray &stderrTail)
{
    HelperRun run;
    const QString err = QString::fromUtf8(stderrTail).trimmed().section(QLatin1Char('\n'), -1);
    if (p.error() == QProcess::FailedToStart) {
        run.error = QStringLiteral("помощник не запустился: ") + p.errorString();
        return run;
    }
    if (p.exitStatus() != QProcess::NormalExit) {
        run.error = QStringLiteral("помощник упал");
        return run;
    }
    run.exitCode = p.exitCode();
    if (run.exitCode == 0)
        run.error = QStringLiteral("помощник закрылся без ответа");
    else
        run.error = err.isEmpty() ? QStringLiteral("код ") + QString::number(run.exitCode) : err;
    return run;
}

// A process that says once when it is over: finished, or never started.
class OneShotProcess : public QProcess
{
    Q_OBJECT
public:
    OneShotProcess()
    {
        connect(this, &QProcess::finished, this, &OneShotProcess::over);
        connect(this, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                Q_EMIT over();
        });
    }
Q_SIGNALS:
    void over();
};

// One image, one process: for a call that comes while the kept helper is busy.
QCoro::Task<HelperRun> runOnce(QString imagePath, QString dataParent)
{
    HelperRun run;
    std::unique_ptr<OneShotProcess> proc = std::make_unique<OneShotProcess>();
    proc->setProcessEnvironment(helperEnvironment());
    proc->setProgram(helperProgram());
    proc->setArguments({imagePath, dataParent, QStringLiteral("rus")});
    proc->start(QIODevice::ReadOnly);
    OneShotProcess *p = proc.get();
    if (p->state() == QProcess::NotRunning && p->error() == QProcess::FailedToStart)
        co_return endedRun(*p, {});
    const auto ended = co_await waitForSignal(p, &OneShotProcess::over, OcrSeams::instance().timeout);
    if (!ended) {
        p->kill();
        p->waitForFinished(2000);
        run.error = QStringLiteral("время вышло");
        co_return run;
    }
    const QByteArray err = p->readAllStandardError();
    if (p->error() == QProcess::FailedToStart || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
        co_return endedRun(*p, err.right(kStderrKept));
    run.exitCode = 0;
    run.out = p->readAllStandardOutput();
    co_return run;
}

// One image's wait for the kept helper's answer.
class OcrRequest : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    HelperRun run;
    void finish(HelperRun r)
    {
        if (done)
            return;
        done = true;
        run = std::move(r);
        Q_EMIT over();
    }
Q_SIGNALS:
    void over();
};

// The helper in its serving mode, kept between images with the data loaded.
// It answers one image at a time, each answer carrying the number of its
// request; anything else from it (an answer out of turn, a broken frame, an
// early end) drops it, so no text of one image can stand for another's.
class WarmHelper : public QObject
{
    Q_OBJECT
public:
    WarmHelper(QString program, QString dataParent, QObject *parent)
        : QObject(parent)
        , m_program(std::move(program))
        , m_parent(std::move(dataParent))
    {
        m_idle.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, &WarmHelper::retire);
        connect(&m_proc, &QProcess::readyReadStandardOutput, this, &WarmHelper::readAnswers);
        connect(&m_proc, &QProcess::readyReadStandardError, this, [this] {
            keepTail(m_proc.readAllStandardError());
        });
        connect(&m_proc, &QProcess::finished, this, &WarmHelper::ended);
        connect(&m_proc, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                ended();
        });
        m_proc.setProcessEnvironment(helperEnvironment());
        m_proc.setProgram(m_program);
        m_proc.setArguments({QStringLiteral("--serve"), m_parent, QStringLiteral("rus")});
    }
    ~WarmHelper() override
    {
        m_proc.disconnect(this);
        if (m_request)
            m_request->finish({-1, {}, QStringLiteral("помощник закрыт")});
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }

    bool serves(const QString &program, const QString &dataParent) const
    {
        return !m_dead && m_program == program && m_parent == dataParent;
    }
    bool busy() const { return m_waiting; }
    qint64 pid() const { return m_dead ? 0 : m_proc.processId(); }

    // Starts the process, which loads the data, and waits for images.
    void start()
    {
        if (m_started)
            return;
        m_started = true;
        m_proc.start(QIODevice::ReadWrite);
    }

    // Stays loaded that long from now unless an image comes.
    void hold(std::chrono::milliseconds idle)
    {
        if (!m_dead && !m_waiting)
            m_idle.start(idle);
    }

    void ask(const QString &imagePath, OcrRequest *request)
    {
        m_idle.stop();
        m_request = request;
        m_waiting = true;
        m_waitId = ++m_lastId;
        start();
        if (m_dead)
            return; // it could not start; the request has its answer
        m_proc.write(QByteArray::number(m_waitId) + ' ' + QUrl::toPercentEncoding(imagePath) + '\n');
    }

    // The image took too long: the helper is killed and not used again.
    void abandon()
    {
        m_request = nullptr;
        m_waiting = false;
        drop();
    }

    // Idle long enough: the end of its input lets it exit on its own.
    void retire()
    {
        if (m_dead)
            return;
        m_dead = true;
        m_proc.closeWriteChannel();
        QTimer::singleShot(5000, this, [this] { drop(); });
    }

private:
    // Its messages pile up over many images; the last ones name the failure.
    void keepTail(const QByteArray &more)
    {
        m_stderrTail.append(more);
        if (m_stderrTail.size() > kStderrKept)
            m_stderrTail.remove(0, m_stderrTail.size() - kStderrKept);
    }

    void drop()
    {
        m_dead = true;
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(2000);
        }
        deleteLater();
    }

    void answer(HelperRun run)
    {
        m_waiting = false;
        if (m_request)
            m_request->finish(std::move(run));
        m_request = nullptr;
        if (!m_dead)
            m_idle.start(OcrSeams::instance().keepWarm);
    }

    void readAnswers()
    {
        m_buffer += m_proc.readAllStandardOutput();
        while (!m_dead) {
            const qsizetype eol = m_buffer.indexOf('\n');
            if (eol < 0)
                return;
            const QList<QByteArray> head = m_buffer.left(eol).split(' ');
            bool okId = false, okCode = false, okSize = false;
            const quint64 id = head.value(0).toULongLong(&okId);
            const int code = head.value(1).toInt(&okCode);
            const qsizetype size = head.value(2).toLongLong(&okSize);
            if (head.size() != 3 || !okId || !okCode || !okSize || size < 0 || !m_waiting || id != m_waitId) {
                m_dead = true;
                answer({-1, {}, QStringLiteral("помощник ответил не по правилам")});
                drop();
                return;
            }
            if (m_buffer.size() < eol + 1 + size)
                return;
            const QByteArray body = m_buffer.mid(eol + 1, size);
            m_buffer.remove(0, eol + 1 + size);
            HelperRun run;
            run.exitCode = code;
            if (code == 0)
                run.out = body;
            else
                run.error = body.isEmpty() ? QStringLiteral("код ") + QString::number(code) : QString::fromUtf8(body);
            answer(std::move(run));
        }
    }

    void ended()
    {
        m_dead = true;
        keepTail(m_proc.readAllStandardError());
        if (m_waiting)
            answer(endedRun(m_proc, m_stderrTail));
        deleteLater();
    }

    QProcess m_proc;
    QString m_program, m_parent;
    QByteArray m_buffer, m_stderrTail;
    quint64 m_lastId = 0, m_waitId = 0;
    bool m_started = false, m_waiting = false, m_dead = false;
    QPointer<OcrRequest> m_request;
    QTimer m_idle;
};

QPointer<WarmHelper> g_warm;

// The kept helper for this data, made when there is none; null when it is busy.
WarmHelper *idleHelper(const QString &dataParent)
{
    const QString program = helperProgram();
    if (g_warm && !g_warm->busy() && !g_warm->serves(program, dataParent)) {
        g_warm->retire();
        g_warm = nullptr;
    }
    if (g_warm && g_warm->busy())
        return nullptr;
    if (!g_warm)
        g_warm = new WarmHelper(program, dataParent, QCoreApplication::instance());
    return g_warm;
}

QCoro::Task<HelperRun> runHelper(QString imagePath, QString dataParent)
{
    QPointer<WarmHelper> warm = idleHelper(dataParent);
    if (!warm)
        co_return co_await runOnce(imagePath, dataParent);
    std::unique_ptr<OcrRequest> request = std::make_unique<OcrRequest>();
    OcrRequest *r = request.get();
    warm->ask(imagePath, r);
    if (!r->done) {
        const auto over = co_await waitForSignal(r, &OcrRequest::over, OcrSeams::instance().timeout);
        if (!over && !r->done) {
            if (warm)
                warm->abandon();
            HelperRun late;
            late.error = QStringLiteral("время вышло");
            co_return late;
        }
    }
    HelperRun run = r->run;
    co_return run;
}

} // namespace

OcrSeams &OcrSeams::instance()
{
    static OcrSeams seams;
    return seams;
}

void prepareImageReading()
{
    try {
        if (WarmHelper *warm = idleHelper(ensureOcrData())) {
            warm->start();
            warm->hold(OcrSeams::instance().keepAhead);
        }
    } catch (const std::exception &) {
        // The recognition itself meets the same failure and reports it.
    }
}

qint64 warmOcrHelperPidForTest() { return g_warm ? g_warm->pid() : 0; }

void stopOcrHelperForTest()
{
    if (g_warm)
        delete g_warm.data();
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
