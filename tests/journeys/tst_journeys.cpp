// A user's paths through the running app: each journey starts the app as
// main() composes it, on a profile of its own, and walks one path end to end.
#include "journeyapp.h"

#include "../common/testmain.h"
#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "platform/errortext.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

class TestJourneys : public QObject
{
    Q_OBJECT

    std::unique_ptr<JourneyApp> m_app;

    JourneyApp &app() { return *m_app; }

    static QString titleOf(const char *key)
    {
        static const QHash<QString, QString> titles{{"work", "Работа"}, {"clients", "Клиенты"}, {"finance", "Деньги"},
                                                   {"important", "Центр важного"}, {"pulse", "Пульс дела"}};
        return titles.value(QString::fromLatin1(key));
    }
    // A client and an order as a confirmed draft leaves them.
    qint64 seedOrder(const QString &client, const QString &title, const QString &amount)
    {
        try {
            const QString now = isoNow();
            const qint64 clientId = await(insertClient({{"name", client}, {"createdAt", now}}));
            return await(insertNote({{"type", QStringLiteral("задача")}, {"title", title}, {"status", QStringLiteral("Новые")},
                                     {"clientId", clientId}, {"clientName", client}, {"amount", amount}, {"body", title},
                                     {"createdAt", now}}));
        } catch (const std::exception &e) {
            qWarning() << "seed:" << errorText(e);
            return 0;
        }
    }

private Q_SLOTS:
    void cleanup() { m_app.reset(); }

    // A returning user lands on the pulse and reaches every section of the side panel.
    void theSidePanelReachesEverySection()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        for (const char *key : {"work", "clients", "finance", "important", "pulse"}) {
            QVERIFY2(app().openSection(QString::fromLatin1(key)), key);
            QVERIFY2(app().waitUntil([&] { return !app().showsText(QStringLiteral("раздел в работе")); }), key);
            QVERIFY2(app().waitUntil([&] { return app().topTitle() == titleOf(key); }), qPrintable(key + QStringLiteral(": ") + app().topTitle()));
        }
    }

    // An order from the board: a payment is added as received, and the same
    // money reads on the card, the board, the client card and the money section.
    void aReceivedPaymentReadsTheSameEverywhere()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        const qint64 orderId = seedOrder(QStringLiteral("Иван Петров"), QStringLiteral("Логотип"), QStringLiteral("50000"));
        QVERIFY(app().openSection(QStringLiteral("work")));
        const QString card = QStringLiteral("card_%1").arg(orderId);
        QVERIFY2(app().waitForItem(card), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().shot(QStringLiteral("order-board"));
        QVERIFY(app().clickName(card));
        QVERIFY(app().waitForItem(QStringLiteral("addPayment")));
        app().shot(QStringLiteral("order-card"));
        QVERIFY(app().clickName(QStringLiteral("addPayment")));
        app().shot(QStringLiteral("order-add-payment"));

        QVERIFY(app().waitForItem(QStringLiteral("amountField")));
        QVERIFY(app().clickName(QStringLiteral("chipReceived")));
        QVERIFY(app().type(app().findItem(QStringLiteral("amountField")), QStringLiteral("20000")));
        app().shot(QStringLiteral("order-payment"));
        QVERIFY(app().clickName(QStringLiteral("editorSave")));
        QVERIFY(app().waitUntil([&] {
            return !app().rows(QStringLiteral("SELECT id FROM payments WHERE taskId = ? AND paidAt IS NOT NULL"), {orderId}).isEmpty();
        }));
        const Rows paid = app().rows(QStringLiteral("SELECT amount FROM payments WHERE taskId = ?"), {orderId});
        QCOMPARE(paid.size(), 1);
        QCOMPARE(parseAmount(paid.first().value(QStringLiteral("amount")).toString()), 20000.0);
        QVERIFY2(app().waitForText(QStringLiteral("20 000 ₽")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().shot(QStringLiteral("order-card-paid"));

        // The board's "ждём оплаты" is the rest of the fee.
        QVERIFY(app().openSection(QStringLiteral("work")));
        QVERIFY(app().waitForItem(QStringLiteral("tileAwaiting")));
        // Figures roll in digit by digit, each its own text.
        QVERIFY2(app().waitUntil([&] { return app().textOf(QStringLiteral("tileAwaiting")).remove(QLatin1Char(' ')).contains(QStringLiteral("30000₽")); }),
                 qPrintable(app().textOf(QStringLiteral("tileAwaiting"))));
        app().shot(QStringLiteral("order-board-paid"));

        // The client's card and the money section read the same received money.
        QVERIFY(app().openSection(QStringLiteral("clients")));
        QVERIFY(app().waitForText(QStringLiteral("Иван Петров")));
        app().shot(QStringLiteral("order-clients"));
        QVERIFY(app().openSection(QStringLiteral("finance")));
        QVERIFY2(app().waitForText(QStringLiteral("20 000")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().shot(QStringLiteral("order-money"));
    }

    // A newcomer's first brief, with no language model in the build: read on
    // this computer into the draft card, confirmed, and then found as a client
    // and an order on the board, the clients page and the money section.
    void aBriefBecomesAClientAndAnOrderOffline()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("заказ для Ивана Петрова логотип 50000 до пятницы")));
        app().shot(QStringLiteral("brief-asked"));
        // What the brief does not say is asked for; the answer completes the draft.
        if (!app().waitForItem(QStringLiteral("draftConfirm"), 4000)) {
            QVERIFY(app().say(QStringLiteral("89991234567, по рекомендации")));
            QVERIFY2(app().waitForItem(QStringLiteral("draftConfirm")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        }
        app().shot(QStringLiteral("brief-draft"));
        QVERIFY(app().showsText(QStringLiteral("Прочитал без языковой модели")));
        QVERIFY(app().textOf(QStringLiteral("draftClient")).contains(QStringLiteral("Иван Петров")));
        QVERIFY(app().clickName(QStringLiteral("draftConfirm")));
        QVERIFY(app().waitUntil([&] {
            return !app().rows(QStringLiteral("SELECT id FROM notes WHERE type = 'задача' AND deletedAt IS NULL")).isEmpty();
        }));
        const Rows clients = app().rows(QStringLiteral("SELECT id, name FROM clients WHERE deletedAt IS NULL"));
        QCOMPARE(clients.size(), 1);
        QCOMPARE(clients.first().value(QStringLiteral("name")).toString(), QStringLiteral("Иван Петров"));
        const Rows orders = app().rows(QStringLiteral("SELECT id, title, amount, deadline, clientId FROM notes WHERE type = 'задача'"));
        QCOMPARE(orders.size(), 1);
        const Row order = orders.first();
        QCOMPARE(order.value(QStringLiteral("clientId")), clients.first().value(QStringLiteral("id")));
        QCOMPARE(parseAmount(order.value(QStringLiteral("amount")).toString()), 50000.0);
        QVERIFY(order.value(QStringLiteral("title")).toString().contains(QStringLiteral("оготип")));
        QVERIFY(!order.value(QStringLiteral("deadline")).toString().isEmpty());
        app().shot(QStringLiteral("brief-confirmed"));

        const qint64 orderId = order.value(QStringLiteral("id")).toLongLong();
        QVERIFY(app().openSection(QStringLiteral("work")));
        QVERIFY(app().waitForItem(QStringLiteral("card_%1").arg(orderId)));
        QVERIFY(app().openSection(QStringLiteral("clients")));
        const QString tile = QStringLiteral("client_%1").arg(clients.first().value(QStringLiteral("id")).toLongLong());
        QVERIFY(app().waitForItem(tile));
        QVERIFY(app().openSection(QStringLiteral("finance")));
        QVERIFY2(app().waitForText(QStringLiteral("50 000")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
    }

    // Typed navigation works without a network.
    void typingOpenFinanceOpensTheMoneySection()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("открой финансы")));
        QVERIFY2(app().waitUntil([&] { return app().topTitle() == QStringLiteral("Деньги"); }), qPrintable(app().topTitle()));
    }

    // A client on the clients section: opened, edited, deleted from the menu,
    // brought back from the snack bar, deleted again (the delete once crashed).
    void aClientIsEditedDeletedUndoneAndDeletedAgain()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        seedOrder(QStringLiteral("Ольга Смирнова"), QStringLiteral("Съёмка"), QStringLiteral("30000"));
        const qint64 clientId = app().rows(QStringLiteral("SELECT id FROM clients")).first().value(QStringLiteral("id")).toLongLong();
        const QString tile = QStringLiteral("client_%1").arg(clientId);
        QVERIFY(app().openSection(QStringLiteral("clients")));
        QVERIFY(app().waitForItem(tile));

        // Opened and edited.
        QVERIFY(app().clickName(tile));
        if (!app().waitForItem(QStringLiteral("editButton"), 1500)) {
            // Side by side, a tap selects and the pane opens the card.
            QVERIFY(app().waitForItem(QStringLiteral("detailPane")));
            app().doubleClick(app().findItem(tile));
        }
        QVERIFY2(app().waitForItem(QStringLiteral("editButton")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().shot(QStringLiteral("client-card"));
        QVERIFY(app().clickName(QStringLiteral("editButton")));
        app().shot(QStringLiteral("client-edit-open"));

        QVERIFY(app().waitForItem(QStringLiteral("phoneField")));
        QVERIFY(app().type(app().findItem(QStringLiteral("phoneField")), QStringLiteral("+7 900 123-45-67")));
        app().shot(QStringLiteral("client-edit"));
        QVERIFY(app().clickName(QStringLiteral("saveButton")));
        QVERIFY(app().waitUntil([&] {
            return app().rows(QStringLiteral("SELECT phone FROM clients WHERE id = ?"), {clientId}).first().value(QStringLiteral("phone")).toString().contains(QStringLiteral("900"));
        }));
        QVERIFY(app().openSection(QStringLiteral("clients")));
        QVERIFY(app().waitForItem(tile));

        const auto live = [&] {
            return app().rows(QStringLiteral("SELECT id FROM clients WHERE id = ? AND deletedAt IS NULL"), {clientId}).size() == 1;
        };
        for (int round = 0; round < 2; ++round) {
            QVERIFY(app().click(app().findItem(tile), Qt::RightButton));
            QVERIFY2(app().waitForText(QStringLiteral("Удалить клиента")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
            QVERIFY(app().clickText(QStringLiteral("Удалить клиента")));
            QVERIFY(app().waitForItem(QStringLiteral("confirmButton")));
            app().shot(QStringLiteral("client-delete-ask"));
            QVERIFY(app().clickName(QStringLiteral("confirmButton")));
            QVERIFY(app().waitUntil([&] { return !live(); }));
            QVERIFY(app().waitForText(QStringLiteral("Клиент «Ольга Смирнова» удалён")));
            if (round == 1)
                break;
            QVERIFY(app().clickName(QStringLiteral("snackAction")));
            QVERIFY(app().waitUntil(live));
            QVERIFY(app().waitForItem(tile));
        }
        QVERIFY(app().window()->isVisible());
    }
};

TARVOLEN_TEST_MAIN(TestJourneys)
#include "tst_journeys.moc"
