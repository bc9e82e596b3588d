// A user's paths through the running app: each journey starts the app as
// main() composes it, on a profile of its own, and walks one path end to end.
#include "journeyapp.h"

#include "../common/testmain.h"
#include "../../tools/demodata/demobusiness.h"
#include "achievements/ui/achievementsstates.h"
#include "clients/clientstore.h"
#include "documents/requisites.h"
#include "mascot/ui/mascotoverlaystate.h"
#include "orders/orderstore.h"
#include "personal/personaltasks.h"
#include "platform/errortext.h"
#include "platform/isotime.h"
#include "reminders/importantevents.h"
#include "ui/format/moneyformat.h"

#include <QAccessible>
#include <QFile>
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

    // The cat of the running app; its column as drawn, in the scene.
    MascotOverlayState *cat()
    {
        QQuickItem *layer = app().findItem(QStringLiteral("mascotOverlay"));
        return layer ? layer->property("mascotState").value<MascotOverlayState *>() : nullptr;
    }
    static QRectF sceneRect(const QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }
    QRectF catRect()
    {
        QQuickItem *column = app().findItem(QStringLiteral("mascotColumn"));
        return column && JourneyApp::isShown(column) ? sceneRect(column) : QRectF();
    }
    // Sets the cat down over an item, as a walk or an act may end there
    // (journeys still the motion, so it is there at once).
    void putCatOver(const QQuickItem *item)
    {
        const double units = app().findItem(QStringLiteral("mascotOverlay"))->property("uiScale").toDouble();
        const QPointF centre = sceneRect(item).center() / units;
        cat()->walkTo(centre - QPointF(MascotOverlayState::kBoxW / 2, MascotOverlayState::kBoxH / 2));
    }
    // The cat leaves the item within a second or two and stays off it.
    bool catKeepsOff(const QQuickItem *item)
    {
        if (!app().waitUntil([&] { return !catRect().intersects(sceneRect(item)); }, 3000))
            return false;
        for (int i = 0; i < 15; ++i) {
            app().settle(100);
            if (catRect().intersects(sceneRect(item)))
                return false;
        }
        return !catRect().isEmpty();
    }

private Q_SLOTS:
    void cleanup() { m_app.reset(); }

    // A first run with no mouse: Tab walks the form, Space ticks the consent,
    // Enter on "Создать аккаунт" creates the profile and the app opens.
    void theSetupIsFinishedByKeysAlone()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(JourneyApp::Profile::FirstSetup), qPrintable(app().failure()));
        QVERIFY2(app().tabTo("setupLogin_input"), "Tab reaches the login");
        QVERIFY(app().type(app().focused(), "anna"));
        QVERIFY2(app().tabTo("setupName_input"), "Tab reaches the name");
        QVERIFY(app().type(app().focused(), "Анна Петрова"));
        QVERIFY2(app().tabTo("setupCompany_input"), "Tab reaches the company");
        QVERIFY(app().type(app().focused(), "Студия Лён"));
        QVERIFY2(app().tabTo("setupConsentArea"), "Tab reaches the consent");
        QCOMPARE(app().focused()->property("name").toString(), "Принимаю условия и даю согласие на обработку данных");
        app().key(Qt::Key_Space);
        QVERIFY2(app().tabTo("setupCreate"), "Tab reaches the create button");
        app().key(Qt::Key_Return);
        QVERIFY2(app().waitUntil([&] { return app().findItem("phase_root") != nullptr && app().findItem("phase_root")->isVisible(); }, 20000),
                 "the app opens after the setup");
        QVERIFY(Prefs::instance().boolean("acc_setup", false));
        QCOMPARE(Prefs::instance().value("acc_login").toString(), "anna");
        QCOMPARE(loadRequisites().value("fio"), "Анна Петрова");
        QCOMPARE(loadRequisites().value("company"), "Студия Лён");
    }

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
    void aBriefBecomesAClientAndAnOrderOffline_data()
    {
        QTest::addColumn<QString>("brief");
        QTest::addColumn<QString>("client");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("titlePart");
        QTest::newRow("a person") << "заказ для Ивана Петрова логотип 50000 до пятницы" << "Иван Петров" << 50000.0 << "оготип";
        // The example the assistant's greeting gives, with kopecks.
        QTest::newRow("the greeting's example") << "Съёмка для НеоСферы, 50 000,50, сдать в пятницу" << "НеоСфера" << 50000.5 << "Съёмка";
    }
    void aBriefBecomesAClientAndAnOrderOffline()
    {
        QFETCH(QString, brief);
        QFETCH(QString, client);
        QFETCH(double, amount);
        QFETCH(QString, titlePart);
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(brief));
        app().shot(QStringLiteral("brief-asked"));
        // What the brief does not say is asked for; the answer completes the draft.
        if (!app().waitForItem(QStringLiteral("draftConfirm"), 4000)) {
            QVERIFY(app().say(QStringLiteral("89991234567, по рекомендации")));
            QVERIFY2(app().waitForItem(QStringLiteral("draftConfirm")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        }
        app().shot(QStringLiteral("brief-draft"));
        QVERIFY(app().showsText(QStringLiteral("Прочитал без языковой модели")));
        QVERIFY2(app().textOf(QStringLiteral("draftClient")).contains(client), qPrintable(app().textOf(QStringLiteral("draftClient"))));
        // By keys: Enter on «Подтвердить заказ», and the focus goes back to the input, not the vanished button.
        QQuickItem *confirm = app().findItem(QStringLiteral("draftConfirm"));
        confirm->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(confirm->hasActiveFocus());
        app().key(Qt::Key_Return);
        QVERIFY2(app().waitUntil([&] { return app().focused() && app().focused()->objectName() == QLatin1String("assistantField"); }),
                 qPrintable(app().focused() ? app().focused()->objectName() : QStringLiteral("no focus")));
        QVERIFY(app().waitUntil([&] {
            return !app().rows(QStringLiteral("SELECT id FROM notes WHERE type = 'задача' AND deletedAt IS NULL")).isEmpty();
        }));
        const Rows clients = app().rows(QStringLiteral("SELECT id, name FROM clients WHERE deletedAt IS NULL"));
        QCOMPARE(clients.size(), 1);
        QCOMPARE(clients.first().value(QStringLiteral("name")).toString(), client);
        const Rows orders = app().rows(QStringLiteral("SELECT id, title, amount, deadline, clientId FROM notes WHERE type = 'задача'"));
        QCOMPARE(orders.size(), 1);
        const Row order = orders.first();
        QCOMPARE(order.value(QStringLiteral("clientId")), clients.first().value(QStringLiteral("id")));
        QCOMPARE(parseAmount(order.value(QStringLiteral("amount")).toString()), amount);
        QVERIFY(order.value(QStringLiteral("title")).toString().contains(titlePart));
        QVERIFY(!order.value(QStringLiteral("deadline")).toString().isEmpty());
        app().shot(QStringLiteral("brief-confirmed"));

        const qint64 orderId = order.value(QStringLiteral("id")).toLongLong();
        QVERIFY(app().openSection(QStringLiteral("work")));
        QVERIFY(app().waitForItem(QStringLiteral("card_%1").arg(orderId)));
        QVERIFY(app().openSection(QStringLiteral("clients")));
        const QString tile = QStringLiteral("client_%1").arg(clients.first().value(QStringLiteral("id")).toLongLong());
        QVERIFY(app().waitForItem(tile));
        QVERIFY(app().openSection(QStringLiteral("finance")));
        // Shown in whole roubles, as every amount on screen is.
        const bool shown = app().waitForText(formatMoney(amount).chopped(2));
        app().shot(QStringLiteral("brief-finance"));
        QVERIFY2(shown, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
    }

    // Offline, a second brief while the first waits starts its own draft: the
    // answer completes the newest, the card shows its client and sum, and the
    // older brief waits again; one confirm makes one order of one job.
    void anAnswerCompletesTheDraftItAnswersOffline()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("Монтаж видео для блогера Кати, 12 500 ₽, начать завтра в 10:00, сдать через неделю")));
        QVERIFY(app().waitForText(QStringLiteral("Чтобы создать заказ")));
        QVERIFY(app().say(QStringLiteral("Упаковка для чая, клиент ИП Смирнов, двадцать пять тысяч, предоплата 10 тысяч уже пришла, сдать 30.12")));
        QVERIFY(app().waitForText(QStringLiteral("Чтобы создать заказ «Упаковка для чая»")));
        QVERIFY(app().say(QStringLiteral("+7 900 222-33-44, Avito")));
        QVERIFY2(app().waitForItem(QStringLiteral("draftConfirm")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().shot(QStringLiteral("two-briefs-draft"));
        QVERIFY2(app().textOf(QStringLiteral("draftClient")).contains(QStringLiteral("ИП Смирнов")),
                 qPrintable(app().textOf(QStringLiteral("draftClient"))));
        QVERIFY(app().showsText(QStringLiteral("Ещё ждёт заказ «Монтаж видео»")));
        QVERIFY(app().clickName(QStringLiteral("draftConfirm")));
        QVERIFY(app().waitUntil([&] {
            return !app().rows(QStringLiteral("SELECT id FROM notes WHERE type = 'задача' AND deletedAt IS NULL")).isEmpty();
        }));
        const Rows orders = app().rows(QStringLiteral("SELECT title, amount, datetime, clientName FROM notes WHERE type = 'задача'"));
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first().value(QStringLiteral("title")).toString(), QStringLiteral("Упаковка для чая"));
        QCOMPARE(orders.first().value(QStringLiteral("amount")).toString(), QStringLiteral("25000"));
        QCOMPARE(orders.first().value(QStringLiteral("clientName")).toString(), QStringLiteral("ИП Смирнов"));
        QVERIFY(orders.first().value(QStringLiteral("datetime")).toString().isEmpty());
    }

    // Offline, the next brief after a confirm is a new draft, not the first order's address.
    void aBriefAfterAConfirmIsANewDraftOffline()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("Съёмка каталога для Олега Смирнова, бюджет 100 000, 89991234567, пришёл с сайта")));
        QVERIFY(app().waitForItem(QStringLiteral("draftConfirm")));
        QVERIFY(app().clickName(QStringLiteral("draftConfirm")));
        QVERIFY(app().waitForText(QStringLiteral("Локацию не указал")));
        QVERIFY(app().say(QStringLiteral("Заказ: баннер для студии, клиент Олег Ким, +7 916 555-00-11, 9 000, сдать 24 декабря")));
        QVERIFY2(app().waitForText(QStringLiteral("Чтобы создать заказ")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        const Rows orders = app().rows(QStringLiteral("SELECT location FROM notes WHERE type = 'задача'"));
        QCOMPARE(orders.size(), 1);
        QVERIFY(orders.first().value(QStringLiteral("location")).toString().isEmpty());
        QVERIFY(!app().showsText(QStringLiteral("Правка заказа")));
    }

    // Offline, «нет, не 40, а 45 тысяч» changes the waiting draft, which then becomes one order of 45 000.
    void aCorrectionChangesTheWaitingDraftOffline()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("Логотип для Ивана Петрова, 40 000, до пятницы")));
        QVERIFY(app().waitForText(QStringLiteral("Чтобы создать заказ")));
        QVERIFY(app().say(QStringLiteral("нет, не 40, а 45 тысяч")));
        QVERIFY2(app().waitForText(QStringLiteral("Сумма «Логотип»")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(app().say(QStringLiteral("89991234567, сарафан")));
        QVERIFY(app().waitForItem(QStringLiteral("draftConfirm")));
        QVERIFY(app().clickName(QStringLiteral("draftConfirm")));
        QVERIFY(app().waitUntil([&] { return app().rows(QStringLiteral("SELECT id FROM notes WHERE type = 'задача'")).size() == 1; }));
        const Row order = app().rows(QStringLiteral("SELECT title, amount FROM notes WHERE type = 'задача'")).first();
        QCOMPARE(order.value(QStringLiteral("title")).toString(), QStringLiteral("Логотип"));
        QCOMPARE(order.value(QStringLiteral("amount")).toString(), QStringLiteral("45000"));
    }

    // Offline, a payment typed in words of its own gets the model's card and is recorded on yes.
    void aPaymentIsRecordedByTextOffline()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(seedOrder(QStringLiteral("Мария Петрова"), QStringLiteral("Логотип"), QStringLiteral("45000")) > 0);
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("Получил оплату 15000 от Марии Петровой за логотип")));
        QVERIFY2(app().waitForItem(QStringLiteral("confirmationConfirm")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(app().textOf(QStringLiteral("confirmationQuestion")).startsWith(QStringLiteral("Отметить оплату")));
        QVERIFY(app().showsText(QStringLiteral("прочитал без языковой модели")));
        QVERIFY(app().clickName(QStringLiteral("confirmationConfirm")));
        QVERIFY(app().waitUntil([&] { return app().rows(QStringLiteral("SELECT id FROM payments")).size() == 1; }));
        QCOMPARE(parseAmount(app().rows(QStringLiteral("SELECT amount FROM payments")).first().value(QStringLiteral("amount")).toString()),
                 15000.0);
    }

    // Offline, two orders in one message are offered as two and made as two.
    void twoOrdersInOneMessageBecomeTwoOffline()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("Два заказа: баннер для Олега за 8000 к пятнице и визитки для Светы за 3500 к понедельнику")));
        QVERIFY2(app().waitForItem(QStringLiteral("confirmationConfirm")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QCOMPARE(app().textOf(QStringLiteral("confirmationQuestion")), QStringLiteral("Разнести на 2 дела?"));
        QVERIFY(app().clickName(QStringLiteral("confirmationConfirm")));
        QVERIFY(app().waitUntil([&] { return app().rows(QStringLiteral("SELECT id FROM notes WHERE type = 'задача'")).size() == 2; }));
        const Rows clients = app().rows(QStringLiteral("SELECT name FROM clients ORDER BY name"));
        QCOMPARE(clients.size(), 2);
        QCOMPARE(clients.at(0).value(QStringLiteral("name")).toString(), QStringLiteral("Олег"));
        QCOMPARE(clients.at(1).value(QStringLiteral("name")).toString(), QStringLiteral("Света"));
    }

    // Typed navigation to the clients and, with «давай», to the money.
    void typingShowClientsOpensTheClientsSection_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("покажи клиентов") << "покажи клиентов" << "Клиенты";
        QTest::newRow("давай в финансы") << "давай в финансы" << "Деньги";
    }
    void typingShowClientsOpensTheClientsSection()
    {
        QFETCH(QString, message);
        QFETCH(QString, title);
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(message));
        QVERIFY2(app().waitUntil([&] { return app().topTitle() == title; }), qPrintable(app().topTitle()));
        QVERIFY(app().rows(QStringLiteral("SELECT id FROM notes")).isEmpty());
    }

    // The path of the one crash seen on «Подтвердить заказ»: a brief, an
    // answer, «Изменить», the brief sent again with the source, the confirm,
    // and the first achievements that follow it.
    void aBriefEditedAndResentIsConfirmedOnce()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        const QString brief = QStringLiteral("Новый заказ: логотип для кофейни «Зерно», клиент Мария Петрова, +7 916 555-12-34. Сумма 45 000, "
                                             "предоплата 50%, сдать к 20-му");
        QVERIFY(app().say(brief));
        QVERIFY(app().waitForText(QStringLiteral("не хватает")));
        QVERIFY(app().say(QStringLiteral("Сарафан")));
        QVERIFY2(app().waitForItem(QStringLiteral("draftEdit")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(app().clickName(QStringLiteral("draftEdit")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral(", сарафан"), true));
        QVERIFY2(app().waitForItem(QStringLiteral("draftConfirm")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(app().textOf(QStringLiteral("draftClient")).contains(QStringLiteral("Мария Петрова")));
        QVERIFY(app().clickName(QStringLiteral("draftConfirm")));
        QVERIFY(app().waitUntil([&] { return app().rows(QStringLiteral("SELECT id FROM notes WHERE type = 'задача'")).size() == 1; }));
        // The first order's burst of achievements is announced, the cat cheers, nothing falls over.
        QVERIFY2(app().waitForText(QStringLiteral("остижени"), 8000), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().settle(1500);
        QCOMPARE(app().rows(QStringLiteral("SELECT id FROM notes WHERE type = 'задача'")).size(), 1);
        QVERIFY(app().openSection(QStringLiteral("work")));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
    }

    // «Подтвердить заказ» and at once another section, or the window made
    // narrow (the shell is built again, the assistant's screen with it): the
    // screen goes while the confirm and the first order's burst of
    // achievements still run; they finish into the stored conversation.
    void aConfirmOutlivesItsScreen_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("leaveAfterMs");
        QTest::newRow("another section at once") << false << 0;
        QTest::newRow("another section while the toast plays") << false << 400;
        QTest::newRow("narrow at once") << true << 0;
        QTest::newRow("narrow while announcing") << true << 30;
        QTest::newRow("narrow while the toast plays") << true << 400;
    }
    void aConfirmOutlivesItsScreen()
    {
        QFETCH(bool, narrow);
        QFETCH(int, leaveAfterMs);
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("Новый заказ: логотип для кофейни «Зерно», клиент Мария Петрова, +7 916 555-12-34. "
                                         "Сумма 45 000, предоплата 50%, сдать к 20-му")));
        QVERIFY(app().waitForText(QStringLiteral("не хватает")));
        QVERIFY(app().say(QStringLiteral("Сарафан")));
        QVERIFY2(app().waitForItem(QStringLiteral("draftConfirm")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QPointer<QQuickItem> field = app().findItem(QStringLiteral("assistantField"));
        QVERIFY(app().clickName(QStringLiteral("draftConfirm")));
        if (leaveAfterMs > 0)
            QTest::qWait(leaveAfterMs);
        if (narrow)
            app().window()->resize(QSize(420, 800));
        else
            QVERIFY(app().openSection(QStringLiteral("work")));
        QVERIFY(app().waitUntil([&] { return app().rows(QStringLiteral("SELECT id FROM notes WHERE type = 'задача'")).size() == 1; }));
        QVERIFY(app().waitUntil([&] {
            return !app().rows(QStringLiteral("SELECT id FROM chat_messages WHERE text LIKE '%достижени%'")).isEmpty();
        }));
        // Past the toast's exit (2.9 s with motion), so its end and the queue's next turn run too.
        app().settle(3500);
        QVERIFY(!AchievementToasts::instance().showing());
        if (narrow)
            QVERIFY(app().waitUntil([&] { return field.isNull(); })); // the screen that confirmed is gone
        QCOMPARE(app().rows(QStringLiteral("SELECT id FROM payments")).size(), 1);
    }

    // A column of many orders opens with the cards in its view and no more:
    // cards below it are made as they scroll in.
    void aLongColumnMakesOnlyTheCardsInView()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        qint64 newest = 0;
        for (int i = 0; i < 60; ++i)
            newest = seedOrder(QStringLiteral("Клиент %1").arg(i), QStringLiteral("Заказ %1").arg(i), QStringLiteral("1000"));
        QVERIFY(newest > 0);
        QVERIFY(app().openSection(QStringLiteral("work")));
        QVERIFY(app().waitForItem(QStringLiteral("card_%1").arg(newest)));
        app().settle(600);
        QQuickItem *list = app().findIn(QStringLiteral("column_0"), QStringLiteral("cards"));
        QVERIFY(list);
        auto *content = list->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        const QList<QQuickItem *> made = content->childItems();
        int cards = 0;
        for (QQuickItem *c : made) {
            if (!c->objectName().startsWith(QLatin1String("card_")) || !c->isVisible())
                continue;
            ++cards;
            const QRectF inList = c->mapRectToItem(list, QRectF(0, 0, c->width(), c->height()));
            QVERIFY2(inList.bottom() > 0 && inList.top() < list->height(),
                     qPrintable(c->objectName() + QStringLiteral(" made out of view")));
        }
        QVERIFY(cards > 0);
        QVERIFY(cards < 60);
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
        // At 1280 × 800 and 125 % «Сохранить» is in sight without scrolling the dialog.
        {
            QQuickItem *save = app().findItem(QStringLiteral("saveButton"));
            QVERIFY(save);
            const QRectF r = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
            QVERIFY2(r.bottom() <= app().window()->height() - 12 && r.top() >= 0, qPrintable(QStringLiteral("«Сохранить» at y %1").arg(r.top())));
        }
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

    // The sync page's copy: saved to a chosen file, the data changed, the copy
    // restored; the CSV files written and read back; every dialog cancelled
    // once, and no success claimed for it.
    void aBackupIsSavedRestoredAndExported()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        seedOrder(QStringLiteral("Анна Кузнецова"), QStringLiteral("Свадьба"), QStringLiteral("80000"));
        QVERIFY(app().openSection(QStringLiteral("profile")));
        QVERIFY2(app().waitForText(QStringLiteral("Синхронизация")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(app().click(app().findText(QStringLiteral("Синхронизация"))));
        QVERIFY(app().waitForItem(QStringLiteral("saveBackupTile")));
        app().shot(QStringLiteral("sync-page"));
        const QString backup = app().profileDir() + QStringLiteral("/mine.db");

        // Cancelled: nothing written, no success said.
        app().fileDialogs().answers = {QString()};
        QVERIFY(app().clickName(QStringLiteral("saveBackupTile")));
        app().settle(500);
        QVERIFY(!QFile::exists(backup));
        QVERIFY(!app().showsText(QStringLiteral("сохранена")));

        app().fileDialogs().answers = {backup};
        QVERIFY(app().clickName(QStringLiteral("saveBackupTile")));
        QVERIFY(app().waitUntil([&] { return QFile::exists(backup); }));
        QVERIFY(app().waitForText(QStringLiteral("Копия базы сохранена")));

        // Changed after the copy, then the copy restored.
        await(insertClient({{"name", QStringLiteral("Лишний")}, {"createdAt", isoNow()}}));
        QCOMPARE(app().rows(QStringLiteral("SELECT id FROM clients")).size(), 2);
        app().fileDialogs().answers = {backup};
        QVERIFY(app().clickName(QStringLiteral("restoreTile")));
        QVERIFY(app().waitForItem(QStringLiteral("yesButton")));
        QVERIFY(app().clickName(QStringLiteral("yesButton")));
        QVERIFY2(app().waitUntil([&] { return app().rows(QStringLiteral("SELECT id FROM clients")).size() == 1; }, 15000),
                 qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QCOMPARE(app().rows(QStringLiteral("SELECT name FROM clients")).first().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Анна Кузнецова"));

        // CSV: both dialogs cancelled claims nothing; then both files written.
        app().fileDialogs().answers = {QString(), QString()};
        QVERIFY(app().waitForItem(QStringLiteral("csvTile")));
        QVERIFY(app().clickName(QStringLiteral("csvTile")));
        app().settle(500);
        QVERIFY(!app().showsText(QStringLiteral("Готово: заказов")));
        const QString orders = app().profileDir() + QStringLiteral("/orders.csv");
        const QString expenses = app().profileDir() + QStringLiteral("/expenses.csv");
        app().fileDialogs().answers = {orders, expenses};
        QVERIFY(app().clickName(QStringLiteral("csvTile")));
        QVERIFY(app().waitForText(QStringLiteral("Готово: заказов 1")));
        QFile csv(orders);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray text = csv.readAll();
        QVERIFY(text.startsWith("\xEF\xBB\xBF"));
        QVERIFY(text.contains("\r\n"));
        QVERIFY(QString::fromUtf8(text).contains(QStringLiteral("Свадьба")));
        QVERIFY(QFile::exists(expenses));
        app().shot(QStringLiteral("sync-exported"));
    }

    // The top bar's "Проверить N" lands on the check tab; a new tax scheme
    // saved on its page shows on the money screen without a restart.
    void theCheckChipAndTheSchemeReachTheMoneyScreen()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        seedOrder(QStringLiteral("Пётр Иванов"), QStringLiteral("Сайт"), QStringLiteral("120000"));
        QVERIFY(app().openSection(QStringLiteral("work")));
        QVERIFY2(app().waitForItem(QStringLiteral("checkChip")), "an order without a fee is a finding");
        QVERIFY(app().clickName(QStringLiteral("checkChip")));
        QVERIFY(app().waitUntil([&] { return app().topTitle() == QStringLiteral("Деньги"); }));
        QVERIFY2(app().waitForText(QStringLiteral("Сверка статусов, сумм, сроков и налоговой схемы между собой")),
                 qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().shot(QStringLiteral("money-check"));

        QVERIFY(app().clickText(QStringLiteral("Налоги")));
        QVERIFY(app().waitForItem(QStringLiteral("regimeTitle")));
        const QString regimeBefore = app().textOf(QStringLiteral("regimeTitle"));
        QVERIFY(app().clickName(QStringLiteral("regimeChip")));
        QVERIFY(app().waitForItem(QStringLiteral("status_ip")));
        QVERIFY(app().clickName(QStringLiteral("status_ip")));
        QVERIFY(app().waitForItem(QStringLiteral("regime_usn15")));
        QVERIFY(app().clickName(QStringLiteral("regime_usn15")));
        QVERIFY(app().waitForItem(QStringLiteral("saveScheme")));
        app().shot(QStringLiteral("money-scheme"));
        QVERIFY(app().clickName(QStringLiteral("saveScheme")));
        QVERIFY(app().waitUntil([&] { return !app().findItem(QStringLiteral("financialScheme")); }));
        QVERIFY2(app().waitUntil([&] { return app().textOf(QStringLiteral("regimeTitle")) != regimeBefore; }),
                 qPrintable(regimeBefore + QStringLiteral(" / ") + app().textOf(QStringLiteral("regimeTitle"))));
        app().shot(QStringLiteral("money-tax-after"));
    }

    // The start of an order set on its card, day and time: the start alarm
    // is planned at that time (every start once rang at noon).
    void anOrdersStartTimeIsWhenItsAlarmRings()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        const qint64 orderId = seedOrder(QStringLiteral("Мария Орлова"), QStringLiteral("Фотосессия"), QStringLiteral("15000"));
        QVERIFY(app().openSection(QStringLiteral("work")));
        QVERIFY(app().clickName(QStringLiteral("card_%1").arg(orderId)));
        QVERIFY(app().waitForItem(QStringLiteral("startLine")));
        QVERIFY(app().clickName(QStringLiteral("startLine")));
        // The day is picked on the month's grid, a month on when it falls there.
        const QDate day = QDate::currentDate().addDays(5);
        QVERIFY(app().waitForItem(QStringLiteral("monthGrid")));
        if (day.month() != QDate::currentDate().month())
            QVERIFY(app().clickName(QStringLiteral("monthForward")));
        QVERIFY(app().waitForItem(QStringLiteral("day%1").arg(day.day())));
        app().shot(QStringLiteral("order-start-day"));
        QVERIFY(app().clickName(QStringLiteral("day%1").arg(day.day())));
        // A tap marks the day; «Готово» takes it.
        QVERIFY(app().clickName(QStringLiteral("pickConfirm")));
        QVERIFY(app().waitForItem(QStringLiteral("startTimeChip")));
        QVERIFY(app().clickName(QStringLiteral("startTimeChip")));
        QVERIFY(app().waitForItem(QStringLiteral("startHours")));
        // The wheels turned to 09:30 by the mouse wheel and a click, not only a drag.
        QQuickItem *hours = app().findItem(QStringLiteral("startHours"));
        QQuickItem *minutes = app().findItem(QStringLiteral("startMinutes"));
        const auto wheelOn = [&](QQuickItem *item, int notches) {
            const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QWheelEvent ev(at, app().window()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(app().window(), &ev);
            app().settle(60);
        };
        const int startHour = hours->property("currentIndex").toInt();
        wheelOn(hours, startHour - 9);
        QCOMPARE(hours->property("currentIndex").toInt(), 9);
        // A click on the figure two below the current one picks it.
        const int startMinute = minutes->property("currentIndex").toInt();
        const QString below = QString::number((startMinute + 2) % 60).rightJustified(2, QLatin1Char('0'));
        QQuickItem *target = nullptr;
        std::function<void(QQuickItem *)> look = [&](QQuickItem *i) {
            if (i->property("text").toString() == below && i->isVisible())
                target = i;
            for (QQuickItem *c : i->childItems())
                look(c);
        };
        look(minutes);
        QVERIFY(target);
        QVERIFY(app().click(target));
        QVERIFY2(app().waitUntil([&] { return minutes->property("currentIndex").toInt() == (startMinute + 2) % 60; }, 3000),
                 qPrintable(minutes->property("currentIndex").toString()));
        wheelOn(minutes, (startMinute + 2) % 60 - 30);
        QVERIFY2(app().waitUntil([&] { return minutes->property("currentIndex").toInt() == 30; }, 3000),
                 qPrintable(minutes->property("currentIndex").toString()));
        app().shot(QStringLiteral("order-start-time"));
        QVERIFY(app().clickName(QStringLiteral("timeDone")));
        const QString expected = day.toString(Qt::ISODate) + QStringLiteral("T09:30");
        QVERIFY2(app().waitUntil([&] {
            return app().rows(QStringLiteral("SELECT datetime FROM notes WHERE id = ?"), {orderId}).first().value(QStringLiteral("datetime")).toString().startsWith(expected);
        }), qPrintable(app().rows(QStringLiteral("SELECT datetime FROM notes WHERE id = ?"), {orderId}).first().value(QStringLiteral("datetime")).toString()));
        QVERIFY2(app().waitUntil([&] {
            for (const FakeNotifier::Scheduled &s : std::as_const(app().notifier().pending))
                if (s.when.date() == day && s.when.time() == QTime(9, 30))
                    return true;
            return false;
        }), "no alarm at the start's time");
    }

    // "Сроки" switched off in the notification settings: no deadline alarm
    // stays planned, at once and with no data changed.
    void switchingDeadlinesOffTakesTheirAlarmsDown()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        const qint64 orderId = seedOrder(QStringLiteral("Олег Сидоров"), QStringLiteral("Ремонт"), QStringLiteral("40000"));
        const QString deadline = QDate::currentDate().addDays(5).toString(Qt::ISODate) + QStringLiteral("T18:00:00.000");
        await(updateNote(orderId, {{"deadline", deadline}}));
        const auto deadlineAlarms = [&] {
            int n = 0;
            for (auto it = app().notifier().pending.cbegin(); it != app().notifier().pending.cend(); ++it)
                if (it.value().notification.title.contains(QStringLiteral("Ремонт")))
                    ++n;
            return n;
        };
        QVERIFY2(app().waitUntil([&] { return deadlineAlarms() > 0; }, 15000), "the deadline is planned first");
        QVERIFY(app().openSection(QStringLiteral("profile")));
        QVERIFY(app().waitForText(QStringLiteral("Уведомления")));
        QVERIFY(app().click(app().findText(QStringLiteral("Уведомления"))));
        QVERIFY2(app().waitForItem(QStringLiteral("switch_notif_deadlines")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().shot(QStringLiteral("notifications"));
        QVERIFY(app().click(app().findIn(QStringLiteral("switch_notif_deadlines"), QStringLiteral("switch"))));
        QVERIFY(app().waitUntil([&] { return !app().findItem(QStringLiteral("switch_notif_deadlines"))->property("checked").toBool(); }));
        QVERIFY2(app().waitUntil([&] { return deadlineAlarms() == 0; }), qPrintable(QString::number(deadlineAlarms())));
    }

    // A note the assistant made keeps the user's whole message when its date
    // is moved in the personal section (the body once became the title).
    void aNotesDateMovesAndItsBodyStays()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        const QString message = QStringLiteral("напомни позвонить маме завтра вечером и спросить про дачу, ключи и рассаду");
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate) + QStringLiteral("T19:00:00.000");
        const qint64 noteId = await(createTaskWithReminder(
            {{"type", kPersonalType}, {"category", QStringLiteral("личное")}, {"title", QStringLiteral("Позвонить маме")}, {"datetime", tomorrow}},
            message));
        QVERIFY(app().openSection(QStringLiteral("personal")));
        QVERIFY2(app().waitForText(QStringLiteral("Позвонить маме")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(app().click(app().findText(QStringLiteral("Позвонить маме"))));
        QVERIFY(app().waitForItem(QStringLiteral("due_today")));
        app().shot(QStringLiteral("note-editor"));
        QVERIFY(app().clickName(QStringLiteral("due_today")));
        QVERIFY(app().clickName(QStringLiteral("editorStore")));
        QVERIFY(app().waitUntil([&] {
            return app().rows(QStringLiteral("SELECT datetime FROM notes WHERE id = ?"), {noteId}).first().value(QStringLiteral("datetime")).toString()
                .startsWith(QDate::currentDate().toString(Qt::ISODate));
        }));
        const Row row = app().rows(QStringLiteral("SELECT body, title FROM notes WHERE id = ?"), {noteId}).first();
        QCOMPARE(row.value(QStringLiteral("body")).toString(), message);
    }

    // Opening «Важное» marks what it shows as seen, and the bell's badge goes.
    void seeingTheImportantFeedClearsTheBell()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(await(ImportantEventsService::instance().addImportantEvent(QStringLiteral("reminder"), QStringLiteral("Позвонить Ивану"),
                                                                          QStringLiteral("по логотипу"), QString(), 0, QStringLiteral("journey-bell"))));
        const auto bellShown = [&] {
            const QQuickItem *badge = app().findItem(QStringLiteral("topBarImportantBadge"));
            return badge && JourneyApp::isShown(badge);
        };
        QVERIFY(app().waitUntil(bellShown));
        QVERIFY(app().openSection(QStringLiteral("important")));
        QVERIFY(app().waitForText(QStringLiteral("Позвонить Ивану")));
        QVERIFY(app().waitUntil([&] { return !bellShown(); }));
    }

    // A section left is freed once the next one is on screen, and leaving one
    // whose column carries a note (hidden and shrunk on its way out) is quiet.
    void aSectionLeftIsFreedOnceTheNextIsShown()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop")));
        QVERIFY(await(ImportantEventsService::instance().addImportantEvent(QStringLiteral("reminder"), QStringLiteral("Позвонить Ивану"),
                                                                          QStringLiteral("по логотипу"), QString(), 0, QStringLiteral("journey-left"))));
        const auto hostsAlive = [&] {
            const QList<QQuickItem *> items = app().window()->findChildren<QQuickItem *>();
            return int(std::count_if(items.cbegin(), items.cend(), [](const QQuickItem *i) {
                return QByteArray(i->metaObject()->className()).startsWith("SectionHost");
            }));
        };
        const QStringList keys = {QStringLiteral("important"), QStringLiteral("work"), QStringLiteral("clients"),
                                  QStringLiteral("finance"), QStringLiteral("pulse")};
        int afterFirstRound = -1;
        for (int round = 0; round < 3; ++round) {
            for (const QString &key : keys) {
                QVERIFY2(app().openSection(key), qPrintable(key));
                QVERIFY2(app().waitUntil([&] { return app().topTitle() == titleOf(qPrintable(key)); }), qPrintable(key));
                app().settle(200);
            }
            if (round == 0)
                afterFirstRound = hostsAlive();
        }
        QCOMPARE(hostsAlive(), afterFirstRound);
    }

    // A returning user in a narrow window lands on the pulse tab and reads its figures.
    // Ctrl+N by keys alone: the brief takes text, Tab leaves it (no tab typed)
    // for «Отмена» and «Отправить ассистенту», and the dialog has a name.
    void theNewOrderDialogIsWalkedByTab()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        app().key(Qt::Key_N, Qt::ControlModifier);
        QVERIFY2(app().waitUntil([&] { return app().focused() && app().focused()->objectName() == "dictationField"; }), "the brief takes the focus");
        QQuickItem *field = app().focused();
        QVERIFY(app().type(field, "Логотип для кафе"));
        QVERIFY(QAccessible::queryAccessibleInterface(field));
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), "Описание заказа");
        QStringList reached;
        for (int i = 0; i < 3 && !reached.contains("Отправить ассистенту"); ++i) {
            app().key(Qt::Key_Tab);
            QVERIFY(app().focused());
            reached << app().focused()->property("name").toString();
        }
        QVERIFY2(!field->property("text").toString().contains(QLatin1Char('\t')), "Tab typed into the brief");
        QVERIFY2(reached.contains("Отмена") && reached.contains("Отправить ассистенту"), qPrintable(reached.join(", ")));
        QQuickItem *dialog = app().findItem("dictationDialog");
        QVERIFY(dialog);
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Name), "Новый заказ");
        // Shift+Tab goes back into the brief, Enter on the button sends it.
        app().key(Qt::Key_Return);
        QVERIFY2(app().waitUntil([&] { return app().topTitle() == "Ассистент"; }), qPrintable(app().topTitle()));
    }

    // At 1280×800 with the UI at 125 % Ctrl+1…4 open Пульс, Работа, Ассистент, Клиенты.
    void ctrlDigitsOpenTheFirstSectionsAtTheScaledDesktop()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        const QList<std::pair<Qt::Key, QString>> steps{
            {Qt::Key_2, "Работа"}, {Qt::Key_4, "Клиенты"}, {Qt::Key_3, "Ассистент"}, {Qt::Key_1, "Пульс дела"}};
        for (const auto &[k, title] : steps) {
            app().key(k, Qt::ControlModifier);
            QVERIFY2(app().waitUntil([&] { return app().topTitle() == title; }), qPrintable(title + QStringLiteral(" ≠ ") + app().topTitle()));
        }
    }

    // On the board Tab gets past the side panel and the top bar to an order tile.
    void tabReachesAnOrderTileOnTheBoard()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(JourneyApp::Profile::Returning, [] { await(seedDemoBusiness(QDateTime::currentDateTime())); }),
                 qPrintable(app().failure()));
        QVERIFY(app().openSection("work"));
        QVERIFY(app().waitForItem("column_0"));
        app().settle(400);
        QStringList seen;
        bool reached = false;
        for (int i = 0; i < 60 && !reached; ++i) {
            app().key(Qt::Key_Tab);
            QQuickItem *f = app().focused();
            seen << (f ? f->objectName() : QStringLiteral("—"));
            reached = f && f->objectName().startsWith(QLatin1String("card_"));
        }
        QVERIFY2(reached, qPrintable(seen.join(' ')));
        // Enter opens the order it holds.
        app().key(Qt::Key_Return);
        QVERIFY2(app().waitForItem("projectChatButton"), "the order card opens");
    }

    // The cat stays out of sight under the context menu, and no layer of the
    // running app at rest counts as modal.
    void theCatStaysOutOfSightUnderTheMenu()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(JourneyApp::Profile::Returning, [] { await(seedDemoBusiness(QDateTime::currentDateTime())); }),
                 qPrintable(app().failure()));
        QVERIFY(app().openSection("work"));
        QVERIFY(app().waitForItem("column_0"));
        QVERIFY2(app().waitForItem("mascotColumn", 10000), "the cat is shown");
        QQuickItem *layer = app().findItem("mascotOverlay");
        QObject *cat = layer->property("mascotState").value<QObject *>();
        QVERIFY(cat);
        const auto modal = [&] { bool m = false; QMetaObject::invokeMethod(cat, "modalShown", Q_RETURN_ARG(bool, m), Q_ARG(QQuickItem *, layer)); return m; };
        QVERIFY2(!modal(), "nothing modal is up at rest");
        // A context menu is a modal layer: the cat is out of sight while it is up.
        QString cardName;
        std::function<void(QQuickItem *)> look = [&](QQuickItem *i) {
            if (cardName.isEmpty() && i->objectName().startsWith(QLatin1String("card_")) && i->isVisible())
                cardName = i->objectName();
            for (QQuickItem *c : i->childItems())
                look(c);
        };
        look(app().findItem("column_0"));
        QVERIFY(!cardName.isEmpty());
        QVERIFY(app().click(app().findItem(cardName), Qt::RightButton));
        QVERIFY(app().waitForItem("contextMenu"));
        QVERIFY2(app().waitUntil([&] { return !app().findItem("mascotColumn")->isVisible(); }, 2000), "the cat shows over the menu");
        app().key(Qt::Key_Escape);
        QVERIFY2(app().waitUntil([&] { return app().findItem("mascotColumn")->isVisible(); }, 3000), "the cat comes back");
    }

    // The assistant's greeting is read first: a cat set down on it (the
    // empty conversation's greeting, or the newest of the welcome messages)
    // leaves it, and it does not come back.
    void theCatKeepsOffTheGreetingBeingRead_data()
    {
        QTest::addColumn<bool>("welcomed");
        QTest::newRow("the empty conversation's greeting") << true;
        QTest::newRow("the newest welcome message") << false;
    }
    void theCatKeepsOffTheGreetingBeingRead()
    {
        QFETCH(bool, welcomed);
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(JourneyApp::Profile::Returning, [&] { Prefs::instance().setValue(QStringLiteral("tutorial_welcomed"), welcomed); }),
                 qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY2(app().waitForItem(QStringLiteral("mascotColumn"), 10000), "the cat is shown");
        QQuickItem *greeting = nullptr;
        if (welcomed) {
            QVERIFY2(app().waitForText(QStringLiteral("Что делегируем?")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
            greeting = app().findText(QStringLiteral("Что делегируем?"))->parentItem();
        } else {
            QVERIFY2(app().waitForItem(QStringLiteral("bubble")), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
            // The newest message is the lowest of the list.
            std::function<void(QQuickItem *)> look = [&](QQuickItem *i) {
                if (i->objectName() == QLatin1String("bubble") && JourneyApp::isShown(i)
                    && (!greeting || sceneRect(i).bottom() > sceneRect(greeting).bottom()))
                    greeting = i;
                for (QQuickItem *c : i->childItems())
                    look(c);
            };
            look(app().root());
        }
        QVERIFY(greeting);
        putCatOver(greeting);
        QVERIFY2(catRect().intersects(sceneRect(greeting)), "set down over the greeting");
        QVERIFY2(catKeepsOff(greeting), "the cat sits on the greeting");
    }

    // The draft card is read before it is confirmed: the cat keeps off its title.
    void theCatKeepsOffTheDraftCard()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        QVERIFY(app().openSection(QStringLiteral("assistant")));
        QVERIFY(app().waitForItem(QStringLiteral("assistantField")));
        QVERIFY(app().say(QStringLiteral("заказ для Ивана Петрова логотип 50000 до пятницы")));
        if (!app().waitForItem(QStringLiteral("draftConfirm"), 4000)) {
            QVERIFY(app().say(QStringLiteral("89991234567, по рекомендации")));
            QVERIFY(app().waitForItem(QStringLiteral("draftConfirm")));
        }
        QVERIFY2(app().waitForItem(QStringLiteral("mascotColumn"), 10000), "the cat is shown");
        QQuickItem *card = app().findItem(QStringLiteral("draftCard"));
        QVERIFY(card);
        putCatOver(card);
        QVERIFY2(catKeepsOff(card), "the cat sits on the draft card");
        QVERIFY2(catKeepsOff(app().findItem(QStringLiteral("draftConfirm"))), "the cat sits on the confirm button");
    }

    // Right after the setup the tour's welcome covers the window; the cat,
    // left over «Деньги» in the side panel meanwhile, shows again only where
    // it covers no item of the panel, from its first frame.
    void afterTheSetupTheCatAppearsOffTheSidePanel()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(JourneyApp::Profile::FirstSetup), qPrintable(app().failure()));
        QVERIFY(app().tabTo("setupLogin_input"));
        QVERIFY(app().type(app().focused(), "anna"));
        QVERIFY(app().tabTo("setupName_input"));
        QVERIFY(app().type(app().focused(), "Анна Петрова"));
        QVERIFY(app().tabTo("setupConsentArea", 8));
        app().key(Qt::Key_Space);
        QVERIFY(app().tabTo("setupCreate"));
        app().key(Qt::Key_Return);
        QVERIFY2(app().waitForItem(QStringLiteral("tourWelcome"), 20000), "the tour welcomes the newcomer");
        QVERIFY2(app().waitUntil([&] { return cat() && cat()->placed(); }), "the cat is placed");
        QQuickItem *money = app().findItem(QStringLiteral("navItem_finance"));
        QVERIFY(money);
        putCatOver(money);
        QVERIFY(app().clickName(QStringLiteral("tourSkipAll")));
        QVERIFY2(app().waitUntil([&] { return !app().findItem(QStringLiteral("tourWelcome")); }), "the tour closes");
        QStringList covered;
        for (int i = 0; i < 150 && covered.isEmpty(); ++i) {
            const QRectF at = catRect();
            std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
                if (item->objectName().startsWith(QLatin1String("navItem_")) && JourneyApp::isShown(item) && at.intersects(sceneRect(item)))
                    covered << item->objectName();
                for (QQuickItem *c : item->childItems())
                    look(c);
            };
            if (!at.isEmpty())
                look(app().findItem(QStringLiteral("sidePanelList")));
            app().settle(20);
        }
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QLatin1Char(' '))));
        QVERIFY2(!catRect().isEmpty(), "the cat shows again");
    }

    // The narrow setup by keys: from the first Tab the focused control shows its
    // ring and stands inside the window, down to «Создать аккаунт».
    void theNarrowSetupFollowsTheFocus()
    {
        m_app = std::make_unique<JourneyApp>(QSize(420, 800), 1.0);
        QVERIFY2(app().start(JourneyApp::Profile::FirstSetup), qPrintable(app().failure()));
        QStringList walked;
        bool created = false;
        for (int i = 0; i < 16 && !created; ++i) {
            app().key(Qt::Key_Tab);
            QQuickItem *f = app().focused();
            QVERIFY2(f, qPrintable(QStringLiteral("no focus after Tab %1").arg(i + 1)));
            walked << f->objectName();
            const QRectF r = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
            QVERIFY2(r.top() >= 0 && r.bottom() <= app().window()->height(),
                     qPrintable(QStringLiteral("Tab %1: %2 at y %3..%4 is off screen").arg(i + 1).arg(f->objectName()).arg(r.top()).arg(r.bottom())));
            // A control drawn by the kit shows its ring; a text field shows its caret and outline.
            if (!f->inherits("QQuickTextInput") && !f->inherits("QQuickTextEdit")) {
                QQuickItem *ring = nullptr;
                for (QQuickItem *c : f->childItems())
                    if (c->objectName() == QLatin1String("focusRing"))
                        ring = c;
                QVERIFY2(ring && ring->isVisible(), qPrintable(QStringLiteral("Tab %1: %2 shows no ring").arg(i + 1).arg(f->objectName())));
            }
            created = f->objectName() == QLatin1String("setupCreate");
        }
        QVERIFY2(created, qPrintable(walked.join(QLatin1Char(' '))));
    }

    void theNarrowPulseShowsItsFigures()
    {
        m_app = std::make_unique<JourneyApp>(QSize(420, 800), 1.0);
        QVERIFY2(app().start(JourneyApp::Profile::Returning, [] { await(seedDemoBusiness(QDateTime::currentDateTime())); }),
                 qPrintable(app().failure()));
        // The menu's «Пульс» asks the shell for the first page.
        QObject *shell = nullptr;
        for (QObject *o : app().window()->findChildren<QObject *>())
            if (QByteArray(o->metaObject()->className()).startsWith("tarvolen::NarrowShellState"))
                shell = o;
        QVERIFY(shell);
        QVERIFY(QMetaObject::invokeMethod(shell, "switchMobileTab", Q_ARG(int, 0)));
        QVERIFY2(app().waitUntil([&] { return app().findItem(QStringLiteral("tabPeriod")) != nullptr; }, 10000),
                 qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().settle(600);
        app().shot(QStringLiteral("narrow-pulse"));
    }
};

TARVOLEN_TEST_MAIN(TestJourneys)
#include "tst_journeys.moc"
