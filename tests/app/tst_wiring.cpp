// The composition that main() runs fills every slot the lower libraries leave
// for the higher ones, and no slot of those tables is left out of the check.
#include "../common/testenv.h"
#include "../common/testpaths.h"

#include "../common/testmain.h"
#include "app/composition.h"
#include "chats/chatservice.h"
#include "platform/notifier.h"
#include "platform/screenlock.h"
#include "reminders/importantevents.h"
#include "shell/shelldata.h"
#include "ui/motion.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// The body of `struct Name {…}` or `class Name {…}` in a header's text.
QString declarationBody(const QString &text, const QString &name)
{
    const QRegularExpression head(QStringLiteral("(struct|class)\\s+%1\\b[^;{]*\\{").arg(name));
    const QRegularExpressionMatch m = head.match(text);
    if (!m.hasMatch())
        return {};
    int depth = 1;
    const int from = m.capturedEnd();
    for (int i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{'))
            ++depth;
        else if (text.at(i) == QLatin1Char('}') && --depth == 0)
            return text.mid(from, i - from);
    }
    return {};
}

struct DeclaredSlot
{
    QString member;
    bool optional = false; // said so where it is declared
};

// Public std::function members of a declaration. A member says it may stay
// empty with "Optional" in its comment; OwnedSlot members are filled by the
// view that is mounted while it stands, never by the composition.
QList<DeclaredSlot> declaredSlots(const QString &body)
{
    QList<DeclaredSlot> out;
    const QStringList lines = body.split(QLatin1Char('\n'));
    static const QRegularExpression member(QStringLiteral("^\\s*std::function<.+>\\s+(\\w+)\\s*(=.*)?;"));
    QString comment;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("//"))) {
            comment += trimmed;
            continue;
        }
        const QRegularExpressionMatch m = member.match(line);
        if (m.hasMatch() && !m.captured(1).startsWith(QLatin1String("m_"))) {
            const bool optional = QString(comment + line).contains(QLatin1String("Optional"));
            out.append({m.captured(1), optional});
        }
        comment.clear();
    }
    return out;
}

} // namespace

class TestWiring : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    QList<WiredSlot> m_slots;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        Notifier::setInstance(new FakeNotifier);
        composeApp(AppPlatform::StandIns, nullptr);
        m_slots = wiredSlots();
        QVERIFY(!m_slots.isEmpty());
    }
    void cleanupTestCase() { m_env.reset(); }

    void everySlotIsFilled_data()
    {
        QTest::addColumn<bool>("filled");
        for (const WiredSlot &s : std::as_const(m_slots))
            QTest::newRow(qPrintable(s.name)) << s.filled;
    }
    void everySlotIsFilled()
    {
        QFETCH(bool, filled);
        QVERIFY2(filled, "the composition leaves this slot empty");
    }

    // A slot added to an audited table must be filled and checked, or say
    // where it is declared that it may stay empty.
    void everyDeclaredSlotIsChecked_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("table");
        for (const QString &entry : wiredSlotHeaders()) {
            const QString header = entry.section(QLatin1Char(':'), 0, 0);
            const QString table = entry.section(QLatin1Char(':'), 1);
            QTest::newRow(qPrintable(table)) << header << table;
        }
    }
    void everyDeclaredSlotIsChecked()
    {
        QFETCH(QString, header);
        QFETCH(QString, table);
        QFile f(besideExecutable(TARVOLEN_SOURCE_DIR) + QStringLiteral("/src/") + header);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QString body = declarationBody(QString::fromUtf8(f.readAll()), table);
        QVERIFY2(!body.isEmpty(), qPrintable(table + QStringLiteral(" not found in ") + header));
        QStringList checked;
        for (const WiredSlot &s : std::as_const(m_slots))
            if (s.name.startsWith(table + QLatin1Char('.')))
                checked << s.name.mid(table.size() + 1);
        QStringList missing;
        for (const DeclaredSlot &d : declaredSlots(body))
            if (!d.optional && !checked.contains(d.member))
                missing << d.member;
        QVERIFY2(missing.isEmpty(), qPrintable(table + QStringLiteral(": not in wiredSlots(): ") + missing.join(QStringLiteral(", "))));
    }

    // Read markers move counts without a data change: each reaches the badges.
    void aMovedReadMarkerRecountsTheBadges()
    {
        QSignalSpy moved(&BadgeSources::instance(), &BadgeSources::moved);
        Q_EMIT ImportantEventsService::instance().seenMoved();
        QCOMPARE(moved.count(), 1);
        Q_EMIT ChatService::instance().readMarkersChanged();
        QCOMPARE(moved.count(), 2);
    }

    // The desktop's lock (or its screensaver) stills the app's motion, also
    // while the app's own screensaver is up; the app's screensaver alone does not.
    void theDesktopLockStillsMotion()
    {
        ScreenLock &lock = ScreenLock::instance();
        QVERIFY(Motion::instance().onScreen());
        lock.setAppScreensaver(true);
        QVERIFY(Motion::instance().onScreen());
        QVERIFY(QMetaObject::invokeMethod(&lock, "onFdoActiveChanged", Q_ARG(bool, true)));
        QVERIFY(!Motion::instance().onScreen());
        QVERIFY(!Motion::instance().active());
        lock.setAppScreensaver(false);
        QVERIFY(!Motion::instance().onScreen());
        QVERIFY(QMetaObject::invokeMethod(&lock, "onFdoActiveChanged", Q_ARG(bool, false)));
        QVERIFY(Motion::instance().onScreen());
    }
};

TARVOLEN_TEST_MAIN(TestWiring)
#include "tst_wiring.moc"
