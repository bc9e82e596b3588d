// The personal section (both forms), its editor and cards, and the trash page,
// over a private profile, a real database file and a clock that stands still.
#include "../common/testenv.h"

#include "data/databaseservice.h"
#include "orders/orderstore.h"
#include "platform/appenv.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "reminders/notificationservice.h"
#include "ui/motion.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_PersonalPlugin)

using namespace tarvolen;

class PersonalTestHelper : public QObject
{
    Q_OBJECT
public:
    FakeClock *clock = nullptr;

    Q_INVOKABLE void reset()
    {
        auto db = test::await(DatabaseService::instance().getDatabase());
        for (const char *table : {"notes", "clients", "life_days", "work_sessions"})
            db->rawDelete(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    // A personal item due `days` from today (999: no date).
    Q_INVOKABLE double seed(const QString &title, int days, bool done = false, const QString &category = QStringLiteral("личное"))
    {
        const QDateTime now = clock->now();
        Row r{{QStringLiteral("type"), QStringLiteral("заметка")},
              {QStringLiteral("title"), title},
              {QStringLiteral("body"), title},
              {QStringLiteral("category"), category},
              {QStringLiteral("status"), done ? QStringLiteral("выполнено") : QStringLiteral("активна")},
              {QStringLiteral("datetime"), days == 999 ? QString() : toIsoLocal(QDateTime(now.date().addDays(days), QTime(10, 0)))},
              {QStringLiteral("createdAt"), toIsoLocal(now)}};
        return double(test::await(insertNote(r)));
    }
    Q_INVOKABLE void seedTrashedClient(const QString &name)
    {
        auto db = test::await(DatabaseService::instance().getDatabase());
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), name},
                                               {QStringLiteral("createdAt"), toIsoLocal(clock->now())},
                                               {QStringLiteral("deletedAt"), toIsoLocal(clock->now())}});
    }
    Q_INVOKABLE int count(const QString &where)
    {
        auto db = test::await(DatabaseService::instance().getDatabase());
        return int(db->query(QStringLiteral("notes"), {}, where).size());
    }
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env = std::make_unique<test::TestEnv>();
        m_helper.clock = new FakeClock(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        Clock::setInstance(std::unique_ptr<Clock>(m_helper.clock));
        Notifier::setInstance(new FakeNotifier);
        NotificationService::instance().resetForTest();
        Motion::instance().setDisabledForTest(true);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonInstance("PersonalTest", 1, 0, "Helper", &m_helper);
    }
    void cleanupTestCase() { m_env.reset(); }

private:
    std::unique_ptr<test::TestEnv> m_env;
    PersonalTestHelper m_helper;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_personalviews, Setup)
#include "tst_personalviews.moc"
