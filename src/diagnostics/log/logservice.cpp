#include "logservice.h"

#include "platform/apppaths.h"
#include "platform/clock.h"

#include <QFile>
#include <QSaveFile>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace tarvolen {

namespace {
const QString kLogFileName = QStringLiteral("tarvolen_log.txt");
// Stack lines that name one of our own source files carry this prefix.
const QString kOwnSourceMarker = QStringLiteral("tarvolen_assistant/");
} // namespace

// The readable class name ("CloudError", "std::runtime_error"): the log and the
// error events carry it, and the ABI's mangled form reads as noise there.
QString exceptionTypeName(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    QString name = QString::fromLatin1(status == 0 && plain ? plain.get() : type.name());
    if (name.startsWith(QLatin1String("tarvolen::")))
        name.remove(0, 10);
    return name;
}

ErrorInfo ErrorInfo::fromException(const std::exception &e)
{
    return {exceptionTypeName(typeid(e)), QString::fromUtf8(e.what()), false};
}

LogService &LogService::instance()
{
    static LogService service;
    return service;
}

LogService::LogService()
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &LogService::flushLogFile);
}

QString logTimestamp(qint64 micros)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    QString s = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int us = int(((micros % 1000) + 1000) % 1000);
    if (us != 0)
        s += QStringLiteral("%1").arg(us, 3, 10, QLatin1Char('0'));
    return s;
}

QString LogService::entryTime() const { return logTimestamp(Clock::instance().microsSinceEpoch()); }

void LogService::openLogFile()
{
    if (m_opened)
        return;
    const QString path = AppPaths::filePath(kLogFileName);
    if (path.isEmpty())
        return;
    m_logFile = path;
    AppPaths::restrictToOwner(path); // a log of an older build may be open to everyone
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return; // keep logging in memory; "старт приложения" is not written
        QStringList old = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!old.isEmpty() && old.last().isEmpty())
            old.removeLast();
        if (old.size() > kMaxLines)
            old = old.mid(old.size() - kMaxLines);
        m_lines.append(old);
        while (m_lines.size() > kMaxLines)
            m_lines.removeFirst();
    }
    m_opened = true;
    logInfo(QStringLiteral("app"), QStringLiteral("старт приложения"));
}

void LogService::appendLogLine(const QString &level, const QString &tag, const QString &message)
{
    const QString key = level + QLatin1Char('|') + tag + QLatin1Char('|') + message;
    if (m_lastKey && *m_lastKey == key && !m_lines.isEmpty()) {
        ++m_repeatCount;
        const QString counter = entryTime() + QLatin1Char(' ') + level + QStringLiteral(" [") + tag
            + QStringLiteral("] ↑ повторяется ×") + QString::number(m_repeatCount + 1);
        if (m_repeatCount == 1)
            m_lines.append(counter);
        else
            m_lines.last() = counter;
    } else {
        m_lastKey = key;
        m_repeatCount = 0;
        m_lines.append(entryTime() + QLatin1Char(' ') + level + QStringLiteral(" [") + tag + QStringLiteral("] ") + message);
        if (m_lines.size() > kMaxLines)
            m_lines.erase(m_lines.begin(), m_lines.begin() + (m_lines.size() - kMaxLines));
    }
    ++m_revision;
    Q_EMIT linesChanged();
    scheduleLogFlush();
}

void LogService::scheduleLogFlush() { m_flushTimer.start(); }

void LogService::flushLogFile()
{
    m_flushTimer.stop();
    if (m_logFile.isEmpty())
        return;
    // QSaveFile writes beside the log and renames over it: a crash mid-write
    // never leaves half a file.
    QSaveFile f(m_logFile);
    if (!f.open(QIODevice::WriteOnly))
        return;
    // A new file would follow the umask; the log holds names and sums.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray data = m_lines.join(QLatin1Char('\n')).toUtf8();
    data.append('\n');
    f.write(data);
    f.commit();
}

void LogService::clearLog()
{
    m_lines.clear();
    m_lastKey.reset();
    m_repeatCount = 0;
    if (!m_logFile.isEmpty()) {
        QSaveFile f(m_logFile);
        if (f.open(QIODevice::WriteOnly)) {
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            f.commit();
        }
    }
    logInfo(QStringLiteral("app"), QStringLiteral("лог очищен пользователем"));
}

void LogService::resetForTest()
{
    m_flushTimer.stop();
    m_lines.clear();
    m_logFile.clear();
    m_opened = false;
    m_lastKey.reset();
    m_repeatCount = 0;
    m_errorSink = nullptr;
}

void logInfo(const QString &tag, const QString &message)
{
    LogService::instance().appendLogLine(QStringLiteral("INFO "), tag, message);
}

void logWarn(const QString &tag, const QString &message)
{
    LogService::instance().appendLogLine(QStringLiteral("WARN "), tag, message);
}

void logError(const QString &tag, const QString &message, const std::optional<ErrorInfo> &error, const QString &stack)
{
    auto &log = LogService::instance();
    if (isConnectivityError(error)) {
        QString text = QStringLiteral("нет связи: ") + message;
        if (error)
            text += QStringLiteral(" | ") + error->typeName;
        log.appendLogLine(QStringLiteral("WARN "), tag, text);
        return;
    }
    QString text = message;
    if (error)
        text += QStringLiteral(" | ") + error->text;
    if (!stack.isEmpty())
        text += QLatin1Char('\n') + trimStackTrace(stack);
    log.appendLogLine(QStringLiteral("ERROR"), tag, text);
    if (const auto sink = log.errorEventSink())
        sink(tag, error ? error->typeName : QString(), firstOwnStackFrame(stack));
}

bool isConnectivityError(const std::optional<ErrorInfo> &error)
{
    if (!error)
        return false;
    if (error->connectivity)
        return true;
    static const char *const needles[] = {
        "socketexception", "failed host lookup", "connection closed", "connection reset",
        "connection refused", "connection timed out", "network is unreachable",
        "software caused connection abort", "clientexception", "authretryablefetcherror",
        "errno = 7", "errno = 11001", "errno = 10051", "errno = 101", "errno = 110",
    };
    const QString hay = (error->typeName + QLatin1Char(' ') + error->text).toLower();
    for (const char *n : needles) {
        if (hay.contains(QLatin1String(n)))
            return true;
    }
    return false;
}

QString trimStackTrace(const QString &stack)
{
    return stack.split(QLatin1Char('\n')).mid(0, 6).join(QLatin1Char('\n'));
}

QString firstOwnStackFrame(const QString &stack)
{
    if (stack.isEmpty())
        return {};
    QString firstNonEmpty;
    QString answer;
    for (const QString &raw : stack.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (firstNonEmpty.isEmpty())
            firstNonEmpty = line;
        const int at = line.indexOf(kOwnSourceMarker);
        if (at >= 0) {
            answer = line.mid(at);
            break;
        }
    }
    if (answer.isEmpty())
        answer = firstNonEmpty;
    return answer.left(80);
}

} // namespace tarvolen
