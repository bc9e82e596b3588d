// View behaviour of "Синхронизация", with a fixture that sets the engine's
// notifiers and the clock.
#include "../common/testenv.h"

#include "sync/syncengine.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SyncPlugin)

using namespace tarvolen;

class SyncFixture : public QObject
{
    Q_OBJECT
public:
    FakeClock *clock = nullptr;
    Q_INVOKABLE void reset()
    {
        SyncEngine::instance().resetForTest();
        clock->set(QDateTime(QDate(2026, 3, 14), QTime(16, 0)));
        auto db = test::openDb();
        db->execute(QStringLiteral("DELETE FROM sync_state"));
    }
    // phase: off, idle, syncing, error; lastOk: "" or "yyyy-MM-ddTHH:mm" local.
    Q_INVOKABLE void setEngine(const QString &phase, const QString &lastOk, int pending, int skipped, bool mismatch, int refused = 0)
    {
        const SyncEngine::Phase p = phase == QLatin1String("idle") ? SyncEngine::Phase::Idle
            : phase == QLatin1String("syncing")                    ? SyncEngine::Phase::Syncing
            : phase == QLatin1String("error")                      ? SyncEngine::Phase::Error
                                                                   : SyncEngine::Phase::Off;
        const QDateTime at = lastOk.isEmpty() ? QDateTime() : QDateTime::fromString(lastOk, QStringLiteral("yyyy-MM-ddTHH:mm"));
        SyncEngine::instance().setStateForTest(p, at, pending, skipped, mismatch, refused);
    }
    // Tracked records, all in step with the cloud.
    Q_INVOKABLE void trackRecords(int n)
    {
        auto db = test::openDb();
        db->transaction([n](Database &txn) {
            for (int i = 1; i <= n; ++i)
                txn.rawInsert(QStringLiteral("INSERT INTO sync_state (tableName, recordId, version, dirty, deleted, updatedAt) "
                                             "VALUES ('clients', ?, 1, 0, 0, '2026-03-14T09:00:00.000Z')"),
                              {i});
        });
    }
    Q_INVOKABLE int dirtyRecords()
    {
        auto db = test::openDb();
        return firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM sync_state WHERE dirty = 1")), QStringLiteral("n")).toInt();
    }
};

class Setup : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<SyncFixture> fixture;
public Q_SLOTS:
    void applicationAvailable()
    {
        env = std::make_unique<test::TestEnv>();
        fixture = std::make_unique<SyncFixture>();
        fixture->clock = new FakeClock;
        Clock::setInstance(std::unique_ptr<Clock>(fixture->clock));
        SystemAppearance::instance().overrideForTest(true, true);
        fixture->reset();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture.get());
    }
    void cleanupTestCase()
    {
        SyncEngine::instance().resetForTest();
        fixture.reset();
        env.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_syncviews, Setup)
#include "tst_syncviews.moc"
