// The app points the shell's menus and every waiting text for the assistant's
// input at the assistant screen's hooks, and keeps the screen alive across
// section switches.
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "app/screens.h"
#include "achievements/ui/resultssharerequests.h"
#include "assistant/ui/assistanthooks.h"
#include "assistant/understanding/navigation.h"
#include "shell/screenregistry.h"
#include "shell/shellhooks.h"

#include <QGuiApplication>
#include <QSignalSpy>

using namespace tarvolen;

class TestAssistantWiring : public QObject
{
    Q_OBJECT

    int m_clears = 0;
    int m_wakes = 0;
    QStringList m_filled;
    const int m_owner = 0;

    void publish()
    {
        AssistantHooks::instance().publish(
            &m_owner, [this] { ++m_clears; }, [this] { ++m_wakes; }, [this](const QString &t) { m_filled << t; });
    }

private Q_SLOTS:
    void initTestCase() { registerScreens(); }
    void init()
    {
        m_clears = m_wakes = 0;
        m_filled.clear();
        AssistantHooks::instance().resetForTest();
        AssistantInput::instance().resetForTest();
    }

    void shellMenusReachTheScreen()
    {
        // With no screen the menus do nothing.
        ShellHooks::instance().clearChat();
        ShellHooks::instance().toggleWake();
        publish();
        ShellHooks::instance().clearChat();
        ShellHooks::instance().toggleWake();
        QCOMPARE(m_clears, 1);
        QCOMPARE(m_wakes, 1);
        QVERIFY(ScreenRegistry::instance().keepsAlive(QStringLiteral("assistant")));
    }

    // A text lands at once when a screen is there, and waits until one is.
    void waitingTextLandsInTheScreen()
    {
        bool landed = false;
        publish();
        AssistantInput::instance().deliver(QStringLiteral("бриф"), [&] { landed = true; });
        QCOMPARE(m_filled, QStringList{QStringLiteral("бриф")});
        QVERIFY(landed);
        QVERIFY(!AssistantInput::instance().hasPending());

        AssistantHooks::instance().withdraw(&m_owner);
        landed = false;
        AssistantInput::instance().handToAssistant(QStringLiteral("позже"), [&] { landed = true; });
        QVERIFY(AssistantInput::instance().hasPending());
        QVERIFY(!landed);
        publish();
        QCOMPARE(m_filled, (QStringList{QStringLiteral("бриф"), QStringLiteral("позже")}));
        QVERIFY(landed);
        QVERIFY(!AssistantInput::instance().hasPending());
    }

    // Typed navigation reaches whichever shell stands, and nothing without one.
    void navigationReachesTheShell()
    {
        NavigationHooks &nav = NavigationHooks::instance();
        ShellHooks &shell = ShellHooks::instance();
        QVERIFY(nav.openSection && nav.openAchievements && nav.openResultsShareSheet && nav.openClientCard);
        QVERIFY(!nav.openSection(NavSection::Finance));

        QStringList desktop;
        shell.openSection.set(&m_owner, [&](const QString &key) { desktop << key; });
        shell.selectTab.set(&m_owner, [&](int tab) { desktop << QString::number(tab); });
        QVERIFY(nav.openSection(NavSection::Finance));
        QVERIFY(nav.openSection(NavSection::Profile));
        QVERIFY(nav.openSection(NavSection::Personal));
        QCOMPARE(desktop, (QStringList{QStringLiteral("finance"), QStringLiteral("4"), QStringLiteral("3")}));

        QList<int> narrow;
        shell.selectMobileDestination.set(&m_owner, [&](int code) { narrow << code; });
        QVERIFY(nav.openSection(NavSection::Finance));
        QCOMPARE(narrow, QList<int>{NavSection::Finance});
        shell.openSection.clear();
        shell.selectTab.clear();
        shell.selectMobileDestination.clear();

        QSignalSpy pages(&ScreenRegistry::instance(), &ScreenRegistry::pageRequested);
        nav.openAchievements();
        const QVariantMap client{{QStringLiteral("id"), 7}, {QStringLiteral("name"), QStringLiteral("Олег")}};
        nav.openClientCard(client);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).at(0).toString(), QStringLiteral("achievements"));
        QCOMPARE(pages.at(1).at(0).toString(), QStringLiteral("clientCard"));
        QCOMPARE(pages.at(1).at(1).toMap().value(QStringLiteral("client")).toMap(), client);

        QSignalSpy share(&ResultsShareRequests::instance(), &ResultsShareRequests::requested);
        nav.openResultsShareSheet();
        QCOMPARE(share.size(), 1);
    }
};

TARVOLEN_TEST_MAIN(TestAssistantWiring)
#include "tst_assistantwiring.moc"
