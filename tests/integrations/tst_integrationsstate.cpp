#include "../common/testmain.h"
#include "bridgefixture.h"
#include "integrations/assistanthandoff.h"
#include "integrations/integrationsscreenstate.h"
#include "integrations/leadinboxpanelstate.h"
#include "integrations/signinproviders.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

std::unique_ptr<LeadInboxPanelState> openPanel()
{
    auto p = std::make_unique<LeadInboxPanelState>();
    await(p->loadLeadPanel());
    return p;
}

QStringList column(const QVariantList &tiles, const char *key)
{
    QStringList out;
    for (const QVariant &t : tiles)
        out << t.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

} // namespace

class TestIntegrationsState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        setProviderLinkCheck({});
        AssistantHandoff::instance().resetForTest();
    }

    void panelWithIntakeOffMakesNoRequest()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(1)});
        f.configure(false);
        auto p = openPanel();
        QCOMPARE(p->bridgeUrl(), f.server.baseUrl());
        QCOMPARE(p->bridgeToken(), BridgeFixture::kToken);
        QVERIFY(!p->leadsEnabled());
        QCOMPARE(f.server.inboxRequests(), 0);
        QCOMPARE(p->leadsHint(), QStringLiteral("Включи «Получать лиды», чтобы видеть обращения."));
        QCOMPARE(p->statusText(), QStringLiteral("Мост принимает лиды из чатов Avito."));
        // Pulling to refresh with intake off reads nothing from the bridge.
        await(p->fetchPanelLeads());
        QCOMPARE(f.server.inboxRequests(), 0);
        QCOMPARE(p->leadsHint(), QStringLiteral("Включи «Получать лиды», чтобы видеть обращения."));
    }

    void panelShowsWaitingLeads()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(1), BridgeFixture::lead(2, QString())});
        f.configure(true);
        auto p = openPanel();
        QVERIFY(p->leadsEnabled());
        QCOMPARE(p->leads()->count(), 2);
        QCOMPARE(p->leads()->data(p->leads()->index(1), LeadListModel::DisplayNameRole).toString(),
                 QStringLiteral("Клиент с Avito"));
        QCOMPARE(p->leadsHint(), QStringLiteral("Тап по лиду — бриф уходит ассистенту на разбор."));
        f.server.setLeads({});
        await(p->fetchPanelLeads());
        QCOMPARE(p->leadsHint(), QStringLiteral("Новых лидов нет. Потяни вниз, чтобы обновить."));
    }

    void switchNeedsAddressAndToken_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("token");
        QTest::newRow("empty token") << "http://127.0.0.1:1" << "";
        QTest::newRow("blank address") << "   " << "tok";
    }
    void switchNeedsAddressAndToken()
    {
        QFETCH(QString, url);
        QFETCH(QString, token);
        BridgeFixture f;
        auto p = openPanel();
        p->setBridgeUrl(url);
        p->setBridgeToken(token);
        QSignalSpy snack(p.get(), &LeadInboxPanelState::snackRequested);
        QSignalSpy switched(p.get(), &LeadInboxPanelState::leadsEnabledChanged);
        await(p->toggleLeadIntakeTask(true));
        QCOMPARE(snack.size(), 1);
        QCOMPARE(snack.first().value(0).toString(), QStringLiteral("Сначала адрес моста и токен"));
        QCOMPARE(snack.first().value(1).toInt(), 4000);
        QVERIFY(!p->leadsEnabled());
        QCOMPARE(switched.size(), 1); // the switch is told to stand back
        QVERIFY(!Prefs::instance().contains(AvitoBridge::kEnabledKey));
        QVERIFY(!Prefs::instance().contains(AvitoBridge::kUrlKey));
        QVERIFY(f.env.secureStore().values().isEmpty());
    }

    void switchOnSavesAndLoads()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(3)});
        auto p = openPanel();
        p->setBridgeUrl(f.server.baseUrl() + QStringLiteral("/"));
        p->setBridgeToken(BridgeFixture::kToken);
        await(p->toggleLeadIntakeTask(true));
        QVERIFY(p->leadsEnabled());
        QCOMPARE(p->leads()->count(), 1);
        const BridgeSettings s = await(AvitoBridge::instance().readBridgeSettings());
        QVERIFY(s.enabled);
        QCOMPARE(s.url, f.server.baseUrl());
        QCOMPARE(s.token, BridgeFixture::kToken);
    }

    void checkPutsNormalisedAddressBack()
    {
        BridgeFixture f;
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        const quint16 port = s.serverPort();
        s.close();
        auto p = openPanel();
        p->setBridgeUrl(QStringLiteral("127.0.0.1:%1//").arg(port));
        p->setBridgeToken(QStringLiteral("t"));
        QSignalSpy checking(p.get(), &LeadInboxPanelState::checkingChanged);
        await(p->checkBridgeTask());
        QCOMPARE(p->bridgeUrl(), QStringLiteral("https://127.0.0.1:%1").arg(port));
        QCOMPARE(checking.size(), 2);
        QVERIFY(!p->checking());
        QCOMPARE(p->statusKind(), QStringLiteral("error"));
        QVERIFY(p->statusText().startsWith(QStringLiteral("Нет связи: ")));
    }

    // A fetch failure stands until the next check, even after a good fetch.
    void failureTextStaysUntilCheck()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(1)});
        f.configure(true);
        f.server.setInboxReply(500, "{}", "application/json");
        auto p = openPanel();
        QCOMPARE(p->statusText(), QStringLiteral("Лиды не получены: Exception: inbox 500"));
        QCOMPARE(p->leads()->count(), 0);
        f.server.clearInboxReply();
        await(p->fetchPanelLeads());
        QCOMPARE(p->leads()->count(), 1);
        QCOMPARE(p->statusText(), QStringLiteral("Лиды не получены: Exception: inbox 500"));
        // A failed load keeps the leads it had.
        f.server.setInboxReply(200, "not json", "application/json");
        await(p->fetchPanelLeads());
        QCOMPARE(p->leads()->count(), 1);
        QVERIFY(p->statusText().startsWith(QStringLiteral("Лиды не получены: ответ моста не JSON")));
        f.server.clearInboxReply();
        await(p->checkBridgeTask());
        QCOMPARE(p->statusKind(), QStringLiteral("ok"));
        QCOMPARE(p->statusText(), QStringLiteral("Связь и токен в порядке"));
    }

    void checkWithTokenTheStoreRefuses()
    {
        BridgeFixture f;
        auto p = openPanel();
        p->setBridgeUrl(f.server.baseUrl());
        p->setBridgeToken(BridgeFixture::kToken);
        f.env.secureStore().setWritesFail(true);
        await(p->checkBridgeTask());
        QCOMPARE(p->statusText(), QStringLiteral("Токен не сохранён: хранилище ключей недоступно"));
        QVERIFY(!Prefs::instance().contains(AvitoBridge::kLegacyTokenKey));
    }

    // The lead leaves the panel at once; the bridge forgets it only once its
    // text is in the assistant's input.
    void sendLeadToAssistant_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("assistant input takes it at once") << "lands";
        QTest::newRow("assistant still on its way") << "later";
        QTest::newRow("no route yet: held by the hand-off") << "none";
    }
    void sendLeadToAssistant()
    {
        QFETCH(QString, route);
        BridgeFixture f;
        QJsonObject noBrief = BridgeFixture::lead(8, QStringLiteral("Анна"), QStringLiteral("Снимите 40 товаров"));
        noBrief.insert(QStringLiteral("brief"), QString());
        f.server.setLeads({BridgeFixture::lead(7), noBrief});
        f.configure(true);
        QStringList typed;
        QList<AssistantHandoff::Landed> waiting;
        int owner = 0;
        if (route == QLatin1String("lands")) {
            AssistantHandoff::instance().publish(&owner, [&](const QString &t, AssistantHandoff::Landed landed) {
                typed << t;
                landed();
            });
        } else if (route == QLatin1String("later")) {
            AssistantHandoff::instance().publish(&owner, [&](const QString &t, AssistantHandoff::Landed landed) {
                typed << t;
                waiting << landed;
            });
        }
        auto p = openPanel();
        QSignalSpy closed(p.get(), &LeadInboxPanelState::closePagesRequested);

        await(p->sendLeadTask(1));
        QCOMPARE(closed.size(), 1);
        QCOMPARE(p->leads()->count(), 1);
        QCOMPARE(p->leads()->leads().first().id, 7);
        if (route != QLatin1String("lands")) {
            QTest::qWait(100);
            QCOMPARE(f.server.leads().size(), 2); // not in the input yet: still in the inbox
            if (route == QLatin1String("later")) {
                QCOMPARE(waiting.size(), 1);
                waiting.takeFirst()();
            } else {
                typed << AssistantHandoff::instance().takePending();
            }
        }
        // An empty brief sends the text.
        QCOMPARE(typed.value(0), QStringLiteral("Снимите 40 товаров"));
        QTRY_COMPARE(f.server.leads().size(), 1);
        QCOMPARE(f.server.leads().first().value(QStringLiteral("id")).toInteger(), 7);
    }

    // Nothing ever took the text: the lead stays in the bridge's inbox and the
    // panel lists it again on the next fetch.
    void leadThatNeverReachesTheAssistantComesBack()
    {
        BridgeFixture f;
        f.server.setLeads({BridgeFixture::lead(7), BridgeFixture::lead(9)});
        f.configure(true);
        auto p = openPanel();
        await(p->sendLeadTask(0));
        QCOMPARE(AssistantHandoff::instance().pendingText(), QStringLiteral("бриф 7"));
        // A second lead replaces the first while neither reached the input.
        await(p->sendLeadTask(0));
        QCOMPARE(AssistantHandoff::instance().pendingText(), QStringLiteral("бриф 9"));
        QCOMPARE(p->leads()->count(), 0);
        QCOMPARE(AssistantHandoff::instance().takePending(), QStringLiteral("бриф 9"));
        QTRY_COMPARE(f.server.leads().size(), 1);
        QCOMPARE(f.server.leads().first().value(QStringLiteral("id")).toInteger(), 7);
        await(p->fetchPanelLeads());
        QCOMPARE(p->leads()->count(), 1);
        QCOMPARE(p->leads()->leads().first().id, 7);
    }

    void pendingTextReachesAssistantWhenItMounts()
    {
        bool landed = false;
        AssistantHandoff::instance().handOver(QStringLiteral("бриф"), [&] { landed = true; });
        QCOMPARE(AssistantHandoff::instance().pendingText(), QStringLiteral("бриф"));
        QString got;
        AssistantHandoff::Landed forwarded;
        int owner = 0;
        AssistantHandoff::instance().publish(&owner, [&](const QString &t, AssistantHandoff::Landed l) {
            got = t;
            forwarded = std::move(l);
        });
        QCOMPARE(got, QStringLiteral("бриф"));
        QVERIFY(AssistantHandoff::instance().pendingText().isEmpty());
        QVERIFY(!landed); // on its way, not there yet
        forwarded();
        QVERIFY(landed);
        int other = 0;
        AssistantHandoff::instance().withdraw(&other);
        QVERIFY(AssistantHandoff::instance().isPublished());
        AssistantHandoff::instance().withdraw(&owner);
        QVERIFY(!AssistantHandoff::instance().isPublished());
    }

    void connections_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("vkLinked");
        QTest::addColumn<QString>("vkClientId");
        QTest::addColumn<QStringList>("live");
        QTest::addColumn<QStringList>("otherStatus");
        const QStringList fixed{"в планах", "недоступно", "недоступно", "в планах", "в планах"};
        QTest::newRow("nothing set up") << "" << "" << false << false << "51234567" << QStringList{}
                                        << (QStringList{"нужно действие", "недоступно", "нужно действие"} + fixed);
        QTest::newRow("address of blanks") << "   " << "tok" << true << false << "51234567" << QStringList{}
                                           << (QStringList{"нужно действие", "недоступно", "нужно действие"} + fixed);
        QTest::newRow("both fields, intake off") << "http://a" << "tok" << false << false << "51234567" << QStringList{}
                                                 << (QStringList{"нужно действие", "недоступно", "нужно действие"} + fixed);
        // A deployment without a VK application id: the tile waits for the cabinet.
        QTest::newRow("no VK app id") << "" << "" << false << false << "  " << QStringList{}
                                      << (QStringList{"недоступно", "недоступно", "нужно действие"} + fixed);
        QTest::newRow("bridge and VK") << "http://a" << "tok" << true << true << "51234567"
                                       << QStringList{"Вход через ВКонтакте", "Avito"}
                                       << (QStringList{"недоступно"} + fixed);
    }
    void connections()
    {
        QFETCH(QString, url);
        QFETCH(QString, token);
        QFETCH(bool, enabled);
        QFETCH(bool, vkLinked);
        QFETCH(QString, vkClientId);
        QFETCH(QStringList, live);
        QFETCH(QStringList, otherStatus);
        BridgeFixture f;
        OAuthSettings oauth;
        oauth.vkClientId = vkClientId;
        setOAuthSettingsForTest(oauth);
        const auto restore = qScopeGuard([] { resetOAuthSettingsForTest(); });
        // Stored as written, so an address of blanks reaches the screen's own trim.
        Prefs::instance().setValue(AvitoBridge::kUrlKey, url);
        Prefs::instance().setValue(AvitoBridge::kEnabledKey, enabled);
        if (!token.isEmpty()) {
            f.env.secureStore().values().insert(AvitoBridge::kSecretKey, token);
            Prefs::instance().setValue(AvitoBridge::kTokenSetKey, true);
        }
        setProviderLinkCheck([vkLinked](const QString &id) -> QCoro::Task<bool> {
            if (id == QLatin1String("yandex"))
                throw std::runtime_error("backend down");
            co_return vkLinked && id == QLatin1String("vk");
        });
        IntegrationsScreenState s;
        QVERIFY(s.loading());
        await(s.loadIntegrations());
        QVERIFY(!s.loading());
        QCOMPARE(column(s.liveTiles(), "title"), live);
        QCOMPARE(column(s.otherTiles(), "statusLabel"), otherStatus);
        QCOMPARE(s.liveTiles().size() + s.otherTiles().size(), 8);
        if (live.isEmpty()) {
            QCOMPARE(column(s.otherTiles(), "title").mid(0, 3),
                     (QStringList{"Вход через ВКонтакте", "Вход через Яндекс", "Avito"}));
            const QString vkNote = vkClientId.trimmed().isEmpty() ? QStringLiteral("нужен кабинет разработчика ВКонтакте") : QString();
            QCOMPARE(column(s.otherTiles(), "note").mid(0, 3),
                     (QStringList{vkNote, "нужен кабинет разработчика Яндекс", "нужны адрес моста и токен"}));
        }
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestIntegrationsState)
#include "tst_integrationsstate.moc"
