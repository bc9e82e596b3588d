// The assistant screen over a private profile and a real database file: the
// input's keys, the strips, the hooks of two screens, a long card history.
#include "../../common/quickprofile.h"
#include "../../common/testenv.h"

#include "assistant/ui/assistanthooks.h"
#include "assistant/ui/assistantscreenmodel.h"
#include "assistant/understanding/assistantstate.h"
#include "data/databaseservice.h"
#include "platform/clock.h"
#include "platform/prefs.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AssistantPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MoneyPlugin)

using namespace tarvolen;

class AssistantTestHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int applied MEMBER m_applied NOTIFY countsChanged)
    Q_PROPERTY(int undone MEMBER m_undone NOTIFY countsChanged)
public:
    FakeClock *clock = nullptr;

    static AssistantScreenState &state(QObject *model) { return qobject_cast<AssistantScreenModel *>(model)->state(); }

    Q_INVOKABLE void reset()
    {
        m_applied = m_undone = 0;
        Q_EMIT countsChanged();
        AssistantHooks::instance().resetForTest();
        Prefs::instance().setValue(QStringLiteral("tutorial_welcomed"), true);
        test::await(DatabaseService::instance().getDatabase())->rawDelete(QStringLiteral("DELETE FROM chat_messages"));
    }
    Q_INVOKABLE void seedText(const QString &role, const QString &text)
    {
        insert(role, text, QStringLiteral("text"), {});
    }
    // Cards of each kind in turn, every payload its own text (oldest first).
    Q_INVOKABLE void seedCards(int n)
    {
        auto db = test::await(DatabaseService::instance().getDatabase());
        db->transaction([&](Database &txn) {
            for (int i = 0; i < n; ++i) {
                QString payload;
                switch (i % 3) {
                case 0: payload = QStringLiteral(R"({"card":"order","id":%1,"title":"Заказ %1","amount":"1 000 ₽"})").arg(i); break;
                case 1: payload = QStringLiteral(R"({"card":"client","id":%1,"name":"Клиент %1"})").arg(i); break;
                default: payload = QStringLiteral(R"({"card":"expense","taskId":%1,"taskTitle":"Заказ %1","total":"10 ₽"})").arg(i); break;
                }
                txn.insert(QStringLiteral("chat_messages"), {{QStringLiteral("role"), QStringLiteral("bot")},
                                                             {QStringLiteral("text"), QStringLiteral("Карточка %1").arg(i)},
                                                             {QStringLiteral("kind"), QStringLiteral("card")},
                                                             {QStringLiteral("payload"), payload},
                                                             {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
            }
        });
    }
    Q_INVOKABLE void seedCard(const QString &payload, const QString &summary)
    {
        insert(QStringLiteral("bot"), summary, QStringLiteral("card"), payload);
    }
    Q_INVOKABLE void setBusy(QObject *model, bool busy) { state(model).setBusy(busy); }
    Q_INVOKABLE void setDraftPending(QObject *model, bool pending)
    {
        state(model).setPendingDraft(pending ? QVariantMap{{QStringLiteral("fio"), QStringLiteral("Анна")}} : QVariantMap{});
    }
    // A pending draft from a map the test writes (lists as JS arrays).
    Q_INVOKABLE void setDraft(QObject *model, const QVariantMap &draft) { state(model).setPendingDraft(draft); }
    Q_INVOKABLE void askConfirmation(QObject *model, bool destructive)
    {
        state(model).askConfirmation(QStringLiteral("Заказ «Съёмка» уйдёт в корзину."), QStringLiteral("Удалить заказ?"),
                                     [this]() -> QCoro::Task<void> {
                                         ++m_applied;
                                         Q_EMIT countsChanged();
                                         co_return;
                                     },
                                     destructive, destructive ? QStringLiteral("Удалить") : QStringLiteral("Применить"));
    }
    Q_INVOKABLE void offerUndo(QObject *model)
    {
        state(model).offerUndo(QStringLiteral("Расход внесён"), [this]() -> QCoro::Task<void> {
            ++m_undone;
            Q_EMIT countsChanged();
            co_return;
        });
    }
    Q_INVOKABLE void setCreatedOrder(QObject *model, const QString &title)
    {
        state(model).setCreatedOrder(CreatedOrder{1, title});
    }
    Q_INVOKABLE bool hooksOwnedBy(QObject *model) const
    {
        const AssistantHooks &h = AssistantHooks::instance();
        return h.fillInputHook.isOwnedBy(model) && h.clearChatHook.isOwnedBy(model) && h.toggleWakeHook.isOwnedBy(model);
    }
    Q_INVOKABLE bool fillInput(const QString &text)
    {
        const auto &hook = AssistantHooks::instance().fillInputHook;
        if (!hook)
            return false;
        hook.fn(text);
        return true;
    }
    Q_INVOKABLE void clearChat()
    {
        if (const auto &hook = AssistantHooks::instance().clearChatHook)
            hook.fn();
    }
    Q_INVOKABLE int messages(QObject *model, const QString &role) const
    {
        int n = 0;
        for (const ChatMessage &m : state(model).store().conversation())
            n += m.role == role;
        return n;
    }
    Q_INVOKABLE int storedMessages() const
    {
        return int(test::await(DatabaseService::instance().getDatabase())
                       ->rawQuery(QStringLiteral("SELECT id FROM chat_messages"))
                       .size());
    }
    Q_INVOKABLE int cacheSize(QObject *model) const
    {
        return qobject_cast<AssistantScreenModel *>(model)->messages()->cache().size();
    }
    Q_INVOKABLE void advanceSeconds(int s) { clock->advanceMs(qint64(s) * 1000); }

Q_SIGNALS:
    void countsChanged();

private:
    void insert(const QString &role, const QString &text, const QString &kind, const QString &payload)
    {
        Row row{{QStringLiteral("role"), role},
                {QStringLiteral("text"), text},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}};
        row.insert(QStringLiteral("payload"), payload.isEmpty() ? QVariant() : QVariant(payload));
        test::await(DatabaseService::instance().getDatabase())->insert(QStringLiteral("chat_messages"), row);
    }
    int m_applied = 0;
    int m_undone = 0;
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        m_env = std::make_unique<test::TestEnv>();
        m_profile.install(engine);
        m_helper.clock = new FakeClock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        Clock::setInstance(std::unique_ptr<Clock>(m_helper.clock));
        qmlRegisterSingletonInstance("AssistantTest", 1, 0, "Helper", &m_helper);
    }
    void cleanupTestCase() { m_env.reset(); }

private:
    std::unique_ptr<test::TestEnv> m_env;
    test::QuickProfile m_profile;
    AssistantTestHelper m_helper;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_assistantviews, Setup)
#include "tst_assistantviews.moc"
