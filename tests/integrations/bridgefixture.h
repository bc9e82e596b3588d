#pragma once

#include "../common/testenv.h"
#include "integrations/avitobridge.h"
#include "leadbridge/leadbridgeserver.h"
#include "platform/notifier.h"
#include "reminders/importantevents.h"
#include "reminders/notificationservice.h"

#include <QJsonObject>

namespace tarvolen::test {

// A private profile plus a stand-in bridge on 127.0.0.1 at a free port, and a
// notifier that records popups.
struct BridgeFixture
{
    static inline const QString kToken = QStringLiteral("s3cret-token");

    TestEnv env;
    FakeNotifier *notifier = new FakeNotifier;
    LeadBridgeServer server{kToken};

    BridgeFixture()
    {
        Notifier::setInstance(notifier);
        ImportantEventsService::instance().resetForTest();
        NotificationService::instance().resetForTest();
        AvitoBridge::instance().resetForTest();
        QVERIFY(server.listen() != 0);
    }
    ~BridgeFixture()
    {
        AvitoBridge::instance().resetForTest();
        Notifier::setInstance(new FakeNotifier);
    }

    AvitoBridge &bridge() { return AvitoBridge::instance(); }

    void configure(bool enabled = true, const QString &token = kToken)
    {
        QVERIFY(await(bridge().saveBridgeSettings(token, server.baseUrl(), enabled)));
    }

    static QJsonObject lead(qint64 id, const QString &author = QStringLiteral("Марина"),
                            const QString &text = QStringLiteral("Нужен логотип"))
    {
        return {{QStringLiteral("id"), double(id)},
                {QStringLiteral("brief"), QStringLiteral("бриф %1").arg(id)},
                {QStringLiteral("author_name"), author},
                {QStringLiteral("item_title"), QStringLiteral("Дизайн")},
                {QStringLiteral("text"), text}};
    }

    Rows events()
    {
        auto db = openDb();
        ImportantEventsService::instance().ensureImportantEventsTable(db);
        return db->rawQuery(QStringLiteral("SELECT * FROM important_events ORDER BY createdAt, id"));
    }
};

} // namespace tarvolen::test
