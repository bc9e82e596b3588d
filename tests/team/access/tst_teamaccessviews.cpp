// "Доступ и роли" under Qt Quick Test: the team workspace state is real, the
// backend's operations are fakes the QML side scripts through `fixture`.
#include "../../common/testenv.h"
#include "platform/apperror.h"
#include "platform/appenv.h"
#include "platform/signalwait.h"
#include "team/teamservice.h"
#include "team/ui/teamaccess.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TeamPlugin)

using namespace tarvolen;

class AccessFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap calls READ calls NOTIFY callsChanged)
public:
    QVariantMap calls() const { return m_calls; }

    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        m_failures.clear();
        m_members.clear();
        m_fetchFails = false;
        m_cloud = true;
        m_delayMs = 0;
        Prefs::instance().remove(QStringLiteral("my_job_function"));
        Prefs::instance().remove(QStringLiteral("company"));
        TeamService::instance().resetForTest();
        install();
    }
    Q_INVOKABLE void setCloud(bool on) { m_cloud = on; }
    Q_INVOKABLE void setTeam(const QString &id, const QString &name, const QString &role, const QString &key, const QString &workspace)
    {
        TeamService::State s;
        s.teamId = id;
        s.teamName = name;
        s.teamRole = role;
        s.teamKey = key;
        s.activeWorkspace = workspace;
        TeamService::instance().setState(s);
    }
    Q_INVOKABLE void setMembers(const QVariantList &rows)
    {
        m_members.clear();
        for (const QVariant &r : rows)
            m_members.append(r.toMap());
    }
    Q_INVOKABLE void setFetchFails(bool on) { m_fetchFails = on; }
    Q_INVOKABLE void setDelay(int ms) { m_delayMs = ms; }
    // "": success; "network": an uncoded error; else an error with that code.
    Q_INVOKABLE void failNext(const QString &op, const QString &code) { m_failures[op] = code; }
    Q_INVOKABLE void setCompany(const QString &v) { Prefs::instance().setValue(QStringLiteral("company"), v); }

Q_SIGNALS:
    void callsChanged();

private:
    void record(const QString &op, const QVariant &arg)
    {
        QVariantList l = m_calls.value(op).toList();
        l.append(arg);
        m_calls[op] = l;
        Q_EMIT callsChanged();
    }
    // A wait on the event loop, as a request would take.
    QCoro::Task<void> pause()
    {
        if (m_delayMs <= 0)
            co_return;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(m_delayMs);
        co_await waitForSignal(&timer, &QTimer::timeout);
    }
    QCoro::Task<void> step(QString op)
    {
        co_await pause();
        const QString code = m_failures.take(op);
        if (code == QLatin1String("network"))
            throw std::runtime_error("connection refused");
        if (!code.isEmpty())
            throw AppError(code);
        co_return;
    }
    void install()
    {
        TeamAccessOps &ops = TeamAccessOps::instance();
        ops.cloudOn = [this] { return m_cloud; };
        ops.ownUserId = [] { return QStringLiteral("me"); };
        ops.fetchMembers = [this]() -> QCoro::Task<Rows> {
            record(QStringLiteral("fetch"), 1);
            co_await pause();
            if (m_fetchFails)
                throw std::runtime_error("timeout");
            Rows rows = m_members;
            co_return rows;
        };
        ops.redeem = [this](QString code, QString) -> QCoro::Task<QString> {
            record(QStringLiteral("join"), code);
            co_await step(QStringLiteral("join"));
            co_return QStringLiteral("Цех");
        };
        ops.create = [this](QString name, QString) -> QCoro::Task<void> {
            record(QStringLiteral("create"), name);
            co_await step(QStringLiteral("create"));
        };
        ops.invite = [this](QString role) -> QCoro::Task<QString> {
            record(QStringLiteral("invite"), role);
            co_await step(QStringLiteral("invite"));
            co_return QStringLiteral("TRV-ABCDE-FGHJK-MNPQR");
        };
        ops.leave = [this]() -> QCoro::Task<void> {
            record(QStringLiteral("leave"), 1);
            co_await step(QStringLiteral("leave"));
        };
        ops.remove = [this](QString id) -> QCoro::Task<void> {
            record(QStringLiteral("remove"), id);
            co_await step(QStringLiteral("remove"));
        };
        ops.setJobFunction = [this](QString text) -> QCoro::Task<QString> {
            record(QStringLiteral("job"), text);
            co_return text.simplified();
        };
        ops.switchWorkspace = [this](QString ws) -> QCoro::Task<void> {
            record(QStringLiteral("switch"), ws);
            co_await step(QStringLiteral("switch"));
        };
        ops.copySecret = [this](QString text) {
            record(QStringLiteral("copy"), text);
            return QStringLiteral("Скопировано. Буфер очистится через минуту");
        };
        ops.share = [this](QString text) {
            record(QStringLiteral("share"), text);
            return true;
        };
    }

    QVariantMap m_calls;
    QHash<QString, QString> m_failures;
    Rows m_members;
    bool m_fetchFails = false;
    bool m_cloud = true;
    int m_delayMs = 0;
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        Motion::instance().setDisabledForTest(true);
        m_fixture.reset();
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
    AccessFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_teamaccessviews, Setup)
#include "tst_teamaccessviews.moc"
