// Navigation typed to the assistant: each command opens its target through
// the navigation hooks and says so, on this computer, with no backend
// configured (no request leaves); what is no command goes on.
#include "../common/testmain.h"
#include "assistantrig.h"
#include "assistant/understanding/navigation.h"
#include "clients/clientstore.h"

#include <QTest>

using namespace tarvolen;

class TestNavigation : public QObject, public test::AssistantRig
{
    Q_OBJECT

    QStringList m_opened;
    bool m_shellStands = true;
    qint64 m_olegId = 0;

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        m_shellStands = true;
        QVERIFY(start(300, installNavigationCommands));
        // No backend: a message that reached the router would fail or be recorded.
        AiProxyClient::instance().setBaseUrl(QString());
        NavigationHooks &h = NavigationHooks::instance();
        h.openSection = [this](int section) {
            if (!m_shellStands)
                return false;
            m_opened << QStringLiteral("section:") + QString::number(section);
            return true;
        };
        h.openAchievements = [this] { m_opened << QStringLiteral("achievements"); };
        h.openResultsShareSheet = [this] { m_opened << QStringLiteral("share"); };
        h.openClientCard = [this](const QVariantMap &c) {
            m_opened << QStringLiteral("client:") + c.value(QStringLiteral("name")).toString();
        };
        m_olegId = test::await(insertClient(Row{{QStringLiteral("name"), QStringLiteral("Олег")}, {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}}));
        QVERIFY(m_olegId > 0);
    }
    void cleanup()
    {
        NavigationHooks::instance() = NavigationHooks();
        stop();
    }

    void commandsOpenTheirTarget_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("reply");
        QTest::newRow("открой финансы") << "открой финансы" << "section:1" << "Открываю раздел «Финансы».";
        QTest::newRow("покажи финансы") << "покажи финансы" << "section:1" << "Открываю раздел «Финансы».";
        QTest::newRow("перейди к деньгам") << "Перейди к деньгам" << "section:1" << "Открываю раздел «Финансы».";
        QTest::newRow("покажи доску") << "покажи доску заказов" << "section:0" << "Открываю раздел «Работа».";
        QTest::newRow("открой личное") << "открой личное" << "section:3" << "Открываю раздел «Личное».";
        QTest::newRow("зайди в профиль") << "зайди в профиль" << "section:4" << "Открываю раздел «Профиль».";
        QTest::newRow("переключись на чат") << "переключись на чат" << "section:2" << "Открываю раздел «Ассистент».";
        QTest::newRow("давай открой финансы") << "давай открой финансы" << "section:1" << "Открываю раздел «Финансы».";
        QTest::newRow("покажи достижения") << "покажи достижения" << "achievements" << "Открываю достижения.";
        QTest::newRow("открой награды") << "открой мои награды" << "achievements" << "Открываю достижения.";
        QTest::newRow("поделись итогами месяца") << "поделись итогами месяца" << "share"
                                                  << "Открываю карточку итогов для шеринга.";
        QTest::newRow("share before achievements") << "поделиться достижениями" << "share"
                                                    << "Открываю карточку итогов для шеринга.";
        QTest::newRow("покажи клиентов") << "покажи клиентов" << "section:6" << "Открываю раздел «Клиенты».";
        QTest::newRow("давай в финансы") << "давай в финансы" << "section:1" << "Открываю раздел «Финансы».";
        QTest::newRow("давай к клиентам") << "давай к клиентам" << "section:6" << "Открываю раздел «Клиенты».";
        QTest::newRow("открой клиента") << "открой клиента Олег" << "client:Олег" << "Открываю клиента Олег.";
        QTest::newRow("клиент Олег") << "клиент Олег" << "client:Олег" << "Открываю клиента Олег.";
        QTest::newRow("a client not found") << "покажи клиента Зоя" << "" << "Клиента «зоя» не нашёл.";
    }
    void commandsOpenTheirTarget()
    {
        QFETCH(QString, message);
        QFETCH(QString, opened);
        QFETCH(QString, reply);
        send(message);
        QCOMPARE(lastBot(), reply);
        QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        QVERIFY(m_server->requests().isEmpty());
    }

    // What is no navigation command is not taken by the stage.
    void otherMessagesGoOn_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("a brief after давай") << "давай заказ для Ивана Петрова логотип 50000 до пятницы";
        QTest::newRow("a brief after покажи") << "покажи клиенту Олегу смету на 50 000 руб";
        QTest::newRow("давай and a task word") << "давай доделаем задачу по Олегу";
        QTest::newRow("a date answer") << "давай через неделю";
        QTest::newRow("no section named") << "открой окно";
        QTest::newRow("a word that starts like a verb") << "открытка для мамы";
        QTest::newRow("an unknown bare client") << "клиент Зоя";
        QTest::newRow("a brief with a client") << "клиент Олег, свадьба 20 июня, 80к";
    }
    void otherMessagesGoOn()
    {
        QFETCH(QString, message);
        QVERIFY(!test::await(runNavigationCommand(*m_state, message)));
        QVERIFY(m_opened.isEmpty());
    }

    // Without a shell to show a section the command is left to the router.
    void noShellNoSection()
    {
        m_shellStands = false;
        QVERIFY(!test::await(runNavigationCommand(*m_state, QStringLiteral("открой финансы"))));
        NavigationHooks::instance().openSection = nullptr;
        QVERIFY(!test::await(runNavigationCommand(*m_state, QStringLiteral("открой финансы"))));
    }

    // A screen gone meanwhile opens nothing; the answer is still given.
    void unmountedScreenOpensNothing()
    {
        m_state->setMounted(false);
        QVERIFY(test::await(runNavigationCommand(*m_state, QStringLiteral("покажи достижения"))));
        QVERIFY(m_opened.isEmpty());
    }
};

TARVOLEN_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
