#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"

#include <QFile>
#include <stdexcept>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The part of an entry after its time stamp.
QString body(const QString &entry) { return entry.section(QLatin1Char(' '), 1); }

} // namespace

namespace tarvolen {
struct ProbeError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
} // namespace tarvolen

class TestLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryForm()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 27, 123)));
        logWarn(QStringLiteral("sync"), QStringLiteral("нет ответа"));
        QCOMPARE(LogService::instance().lines().last(), QStringLiteral("2026-03-14T09:05:27.123 WARN  [sync] нет ответа"));
        clock.setExtraMicros(456);
        logInfo(QStringLiteral("app"), QStringLiteral("x"));
        QCOMPARE(LogService::instance().lines().last(), QStringLiteral("2026-03-14T09:05:27.123456 INFO  [app] x"));
        logError(QStringLiteral("db"), QStringLiteral("y"));
        QCOMPARE(body(LogService::instance().lines().last()), QStringLiteral("ERROR [db] y"));
    }

    void foldsRunsOfIdenticalEntries_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("five the same") << QStringList{"a", "a", "a", "a", "a"}
                                       << QStringList{"WARN  [t] a", "WARN  [t] ↑ повторяется ×5"};
        QTest::newRow("two the same") << QStringList{"a", "a"} << QStringList{"WARN  [t] a", "WARN  [t] ↑ повторяется ×2"};
        QTest::newRow("no folding across another") << QStringList{"a", "b", "a"}
                                                   << QStringList{"WARN  [t] a", "WARN  [t] b", "WARN  [t] a"};
        QTest::newRow("a new run after a counter") << QStringList{"a", "a", "a", "b", "b"}
                                                   << QStringList{"WARN  [t] a", "WARN  [t] ↑ повторяется ×3", "WARN  [t] b", "WARN  [t] ↑ повторяется ×2"};
    }

    void foldsRunsOfIdenticalEntries()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, expected);
        TestEnv env;
        for (const QString &m : messages)
            logWarn(QStringLiteral("t"), m);
        QStringList got;
        for (const QString &l : LogService::instance().lines())
            got << body(l);
        QCOMPARE(got, expected);
    }

    void sameMessageAtAnotherLevelIsNotARepeat()
    {
        TestEnv env;
        logWarn(QStringLiteral("t"), QStringLiteral("a"));
        logInfo(QStringLiteral("t"), QStringLiteral("a"));
        logInfo(QStringLiteral("u"), QStringLiteral("a"));
        QCOMPARE(LogService::instance().lines().size(), 3);
    }

    void keepsTheNewest800()
    {
        TestEnv env;
        for (int i = 0; i < 801; ++i)
            logInfo(QStringLiteral("t"), QString::number(i));
        const QStringList lines = LogService::instance().lines();
        QCOMPARE(lines.size(), 800);
        QCOMPARE(body(lines.first()), QStringLiteral("INFO  [t] 1"));
        QCOMPARE(body(lines.last()), QStringLiteral("INFO  [t] 800"));
    }

    void fileCarriesTheTailAcrossRuns()
    {
        TestEnv env;
        auto &log = LogService::instance();
        log.openLogFile();
        for (int i = 0; i < 900; ++i)
            logInfo(QStringLiteral("t"), QString::number(i));
        log.flushLogFile();
        const QString path = env.filePath(QStringLiteral("tarvolen_log.txt"));
        QCOMPARE(fileLines(path).size(), 800);

        log.resetForTest(); // a new run
        log.openLogFile();
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 800);
        QCOMPARE(body(lines.at(798)), QStringLiteral("INFO  [t] 899"));
        QCOMPARE(body(lines.last()), QStringLiteral("INFO  [app] старт приложения"));
        log.openLogFile(); // once per run
        QCOMPARE(log.lines().size(), 800);
    }

    void flushWritesAfterAQuietSpell()
    {
        TestEnv env;
        auto &log = LogService::instance();
        log.openLogFile();
        const QString path = env.filePath(QStringLiteral("tarvolen_log.txt"));
        logWarn(QStringLiteral("t"), QStringLiteral("a"));
        logWarn(QStringLiteral("t"), QStringLiteral("a"));
        QVERIFY(!QFile::exists(path)); // nothing is written at once
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 4000);
        QStringList got;
        for (const QString &l : fileLines(path))
            got << body(l);
        QCOMPARE(got, (QStringList{"INFO  [app] старт приложения", "WARN  [t] a", "WARN  [t] ↑ повторяется ×2"}));
    }

    void errorEntriesCarryTheErrorAndSixStackLines()
    {
        TestEnv env;
        QStringList stack;
        for (int i = 0; i < 20; ++i)
            stack << QStringLiteral("#%1 frame").arg(i);
        QStringList events;
        LogService::instance().setErrorEventSink([&](const QString &tag, const QString &kind, const QString &place) {
            events << tag + QLatin1Char('/') + kind + QLatin1Char('/') + place;
        });
        logError(QStringLiteral("sync"), QStringLiteral("сбой"), ErrorInfo{QStringLiteral("FormatException"), QStringLiteral("bad json")}, stack.join(QLatin1Char('\n')));
        const QString entry = LogService::instance().lines().last();
        const QStringList parts = entry.split(QLatin1Char('\n'));
        QCOMPARE(parts.size(), 7);
        QCOMPARE(body(parts.first()), QStringLiteral("ERROR [sync] сбой | bad json"));
        QCOMPARE(parts.last(), QStringLiteral("#5 frame"));
        QCOMPARE(events, QStringList{QStringLiteral("sync/FormatException/#0 frame")});
    }

    void exceptionsAreNamedReadably()
    {
        QCOMPARE(ErrorInfo::fromException(tarvolen::ProbeError("x")).typeName, QStringLiteral("ProbeError"));
        QCOMPARE(ErrorInfo::fromException(std::out_of_range("y")).typeName, QStringLiteral("std::out_of_range"));
        const ErrorInfo info = ErrorInfo::fromException(tarvolen::ProbeError("сбой"));
        QCOMPARE(info.text, QStringLiteral("сбой"));
    }

    void connectivityFailuresAreOneWarning_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<bool>("connectivity");
        QTest::newRow("host lookup") << "ClientException" << "Failed host lookup: 'x'" << false << true;
        QTest::newRow("refused") << "IOException" << "Connection refused" << false << true;
        QTest::newRow("errno 101") << "OSError" << "Network is unreachable, errno = 101" << false << true;
        QTest::newRow("known by type") << "NetworkError" << "whatever" << true << true;
        QTest::newRow("plain failure") << "StateError" << "bad state" << false << false;
    }

    void connectivityFailuresAreOneWarning()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(bool, flagged);
        QFETCH(bool, connectivity);
        TestEnv env;
        int events = 0;
        LogService::instance().setErrorEventSink([&](const QString &, const QString &, const QString &) { ++events; });
        logError(QStringLiteral("sync"), QStringLiteral("цикл"), ErrorInfo{type, text, flagged}, QStringLiteral("#0 a\n#1 b"));
        const QString entry = body(LogService::instance().lines().last());
        if (connectivity) {
            QCOMPARE(entry, QStringLiteral("WARN  [sync] нет связи: цикл | ") + type);
            QCOMPARE(events, 0);
        } else {
            QVERIFY(entry.startsWith(QStringLiteral("ERROR [sync] цикл | ")));
            QCOMPARE(events, 1);
        }
    }

    void firstOwnFrame_data()
    {
        QTest::addColumn<QString>("stack");
        QTest::addColumn<QString>("expected");
        const QString own = QStringLiteral("#2 x (tarvolen_assistant/src/data/very/long/path/to/some/deeply/nested/file/name_of_it.cpp:123:45)");
        QTest::newRow("own third line") << QStringLiteral("#0 libc\n#1 qt core\n") + own
                                        << own.mid(own.indexOf(QStringLiteral("tarvolen_assistant/"))).left(80);
        QTest::newRow("no marker") << QStringLiteral("\n   \n  #0 other  \n#1 more") << QStringLiteral("#0 other");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank lines only") << QStringLiteral("\n \n") << QString();
    }

    void firstOwnFrame()
    {
        QFETCH(QString, stack);
        QFETCH(QString, expected);
        QCOMPARE(firstOwnStackFrame(stack), expected);
        QVERIFY(firstOwnStackFrame(stack).size() <= 80);
    }

    void clearingLeavesOneEntry()
    {
        TestEnv env;
        auto &log = LogService::instance();
        log.openLogFile();
        logWarn(QStringLiteral("t"), QStringLiteral("a"));
        log.clearLog();
        QCOMPARE(log.lines().size(), 1);
        QCOMPARE(body(log.lines().first()), QStringLiteral("INFO  [app] лог очищен пользователем"));
        log.flushLogFile();
        QCOMPARE(fileLines(env.filePath(QStringLiteral("tarvolen_log.txt"))).size(), 1);
        logWarn(QStringLiteral("t"), QStringLiteral("a")); // the cleared entry is not a repeat source
        QCOMPARE(body(log.lines().last()), QStringLiteral("WARN  [t] a"));
    }

    void unwritableLogKeepsWorkingInMemory()
    {
        TestEnv env;
        QDir().mkpath(env.filePath(QStringLiteral("tarvolen_log.txt"))); // a directory where the file should be
        auto &log = LogService::instance();
        log.openLogFile();
        logInfo(QStringLiteral("t"), QStringLiteral("a"));
        log.flushLogFile();
        QCOMPARE(body(log.lines().last()), QStringLiteral("INFO  [t] a"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
