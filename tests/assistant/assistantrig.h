#pragma once

// The assistant over a real database file and the language-model stand-in on
// 127.0.0.1: a private profile, the proxy client pointed at the stand-in with
// short time-outs, optionally a fake clock and notifier for alarms, and a
// screen state over its own pipeline table.
#include "../common/testenv.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/pipeline.h"
#include "diagnostics/telemetry.h"
#include "platform/notifier.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"

#include <QDateTime>
#include <QTest>
#include <climits>
#include <functional>
#include <memory>

namespace tarvolen::test {

class AssistantRig
{
public:
    // From init(): `now` valid gives a fake clock and notifier at that time;
    // `withState` a pipeline table (filled by `install`) and a screen state
    // over it. False when the stand-in could not listen.
    bool start(int attemptTimeoutMs, const std::function<void(PipelineTable &)> &install = {}, const QDateTime &now = {},
               bool withState = true)
    {
        m_env = std::make_unique<TestEnv>();
        if (now.isValid()) {
            m_clock = new FakeClock(now);
            Clock::setInstance(std::unique_ptr<Clock>(m_clock));
            m_notifier = new FakeNotifier;
            m_notifier->now = now;
            Notifier::setInstance(m_notifier);
            NotificationService::instance().resetForTest();
            AlarmPlanner::resetForTest();
        }
        TelemetryService::instance().resetForTest();
        AiProxyClient &c = AiProxyClient::instance();
        c.resetForTest();
        AiProxyTimings t;
        t.attemptTimeoutsMs = {attemptTimeoutMs, attemptTimeoutMs, attemptTimeoutMs};
        t.retryStepMs = 5;
        c.setTimings(t);
        c.setTokenSource([] { return QString(); });
        c.setFeatureSwitch([] { return true; });
        m_server = std::make_unique<aiproxy::AiProxyServer>();
        if (!m_server->listen())
            return false;
        c.setBaseUrl(m_server->baseUrl().toString());
        if (withState) {
            m_table = std::make_unique<PipelineTable>();
            if (install)
                install(*m_table);
            newState();
        }
        return true;
    }
    // From cleanup().
    void stop()
    {
        m_state.reset();
        m_table.reset();
        m_server.reset();
        AiProxyClient::instance().resetForTest();
        if (m_notifier) {
            AlarmPlanner::resetForTest();
            Notifier::setInstance(new FakeNotifier);
            NotificationService::instance().resetForTest();
        }
        m_env.reset();
        m_notifier = nullptr;
        m_clock = nullptr;
    }

    // A screen state opened afresh, as after a restart.
    void newState()
    {
        m_state = std::make_unique<AssistantScreenState>();
        m_state->setTable(m_table.get());
        await(m_state->store().loadConversation());
    }
    void send(const QString &text)
    {
        m_state->setInputFieldText(text);
        await(m_state->handleAssistantMessage());
    }
    // The bot's last `count` messages, oldest first.
    QStringList bots(int count = INT_MAX) const
    {
        QStringList out;
        for (const ChatMessage &m : m_state->store().conversation())
            if (m.role == QLatin1String("bot") && out.size() < count)
                out.prepend(m.text);
        return out;
    }
    QString lastBot() const { return bots(1).value(0); }
    // Presses "Отменить" and waits for its reply.
    void undo()
    {
        QVERIFY(m_state->hasUndo());
        const int before = int(m_state->store().conversation().size());
        m_state->runUndo();
        QTRY_VERIFY(m_state->store().conversation().size() > before);
    }
    // Fails every `event` (INSERT, UPDATE, DELETE) on `table`, or those `when` holds for.
    static void plantFailure(const QString &table, const QString &event = QStringLiteral("INSERT"), const QString &when = {})
    {
        openDb()->execute(QStringLiteral("CREATE TRIGGER planted_failure BEFORE ") + event + QStringLiteral(" ON ") + table
                          + (when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when)
                          + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'planted failure'); END"));
    }
    static void dropFailure() { openDb()->execute(QStringLiteral("DROP TRIGGER planted_failure")); }

    std::unique_ptr<TestEnv> m_env;
    FakeClock *m_clock = nullptr;
    FakeNotifier *m_notifier = nullptr;
    std::unique_ptr<aiproxy::AiProxyServer> m_server;
    std::unique_ptr<PipelineTable> m_table;
    std::unique_ptr<AssistantScreenState> m_state;
};

} // namespace tarvolen::test
