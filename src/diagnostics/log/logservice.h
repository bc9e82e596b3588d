#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <typeinfo>

namespace tarvolen {

// What a log entry needs to know of an error: its type name and text, and
// whether the raiser already knows it is a connectivity failure.
struct ErrorInfo
{
    QString typeName;
    QString text;
    bool connectivity = false;

    static ErrorInfo fromException(const std::exception &e);
};

QString exceptionTypeName(const std::type_info &type);

// The process-wide logger: newest 800 entries in memory, identical consecutive
// entries folded into one counter line, the whole log rewritten to
// tarvolen_log.txt 2 s after the last entry.
class LogService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY linesChanged)
public:
    static constexpr int kMaxLines = 800;
    static constexpr int kFlushDelayMs = 2000;

    static LogService &instance();

    // Reads the tail of the previous runs' file and logs "старт приложения". Once.
    void openLogFile();
    void appendLogLine(const QString &level, const QString &tag, const QString &message);
    void scheduleLogFlush();
    void flushLogFile();
    void clearLog();

    QStringList lines() const { return m_lines; }
    QString logFile() const { return m_logFile; }
    int revision() const { return m_revision; }

    // Errors that are not connectivity failures queue a usage event; the
    // statistics queue (which lives above the database) plugs itself in here.
    using ErrorEventSink = std::function<void(const QString &tag, const QString &kind, const QString &place)>;
    void setErrorEventSink(ErrorEventSink sink) { m_errorSink = std::move(sink); }
    ErrorEventSink errorEventSink() const { return m_errorSink; }

    // Tests: forget everything, as at process start.
    void resetForTest();

Q_SIGNALS:
    void linesChanged();

private:
    LogService();
    QString entryTime() const;

    QStringList m_lines;
    QString m_logFile;
    bool m_opened = false;
    QTimer m_flushTimer;
    std::optional<QString> m_lastKey;
    int m_repeatCount = 0;
    int m_revision = 0;
    ErrorEventSink m_errorSink;
};

void logInfo(const QString &tag, const QString &message);
void logWarn(const QString &tag, const QString &message);
void logError(const QString &tag, const QString &message,
              const std::optional<ErrorInfo> &error = std::nullopt,
              const QString &stack = {});

bool isConnectivityError(const std::optional<ErrorInfo> &error);
QString trimStackTrace(const QString &stack);
QString firstOwnStackFrame(const QString &stack);

// The local time of an entry: ISO 8601 with milliseconds, plus microseconds when
// they are not zero, no zone designator.
QString logTimestamp(qint64 microsSinceEpoch);

} // namespace tarvolen
