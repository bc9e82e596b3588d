// The chat views' states over a real database: the room, the messages
// section and the narrow list.
#include "../common/loglines.h"
#include "../common/testmain.h"
#include "../team/teamfixture.h"
#include "chats/chatservice.h"
#include "chats/ui/chatliststate.h"
#include "chats/ui/chatroomstate.h"
#include "chats/ui/chattexts.h"
#include "data/datachange.h"
#include "integrations/assistanthandoff.h"
#include "ui/overlayhost.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

struct ViewFixture : TeamFixture
{
    ViewFixture()
    {
        ChatService::instance().resetForTest();
        AssistantHandoff::instance().resetForTest();
        OverlayHost::instance().hideSnack();
    }
    ~ViewFixture() { ChatService::instance().resetForTest(); }

    qint64 say(qint64 chatId, const QString &key, const QString &createdAt, const QString &content = QStringLiteral("привет"),
               const QVariant &reactions = {}, const QString &type = QStringLiteral("text"),
               const QString &name = QStringLiteral("Пётр"))
    {
        static qint64 next = 9000;
        const qint64 id = ++next;
        db->insert(QStringLiteral("messages"), Row{{"id", id},           {"chatId", chatId},       {"senderKey", key},
                                                   {"senderName", name}, {"content", content},     {"type", type},
                                                   {"reactions", reactions}, {"createdAt", createdAt}});
        return id;
    }
    // As sync would: rows written, then one change announced.
    void announce() { notifyDataChanged(); }
    std::unique_ptr<ChatRoomState> room(qint64 chatId, bool embedded)
    {
        auto r = std::make_unique<ChatRoomState>();
        r->setChatId(double(chatId));
        r->setEmbedded(embedded);
        r->start();
        settle([&] { return !r->loading(); });
        return r;
    }
    template <typename F> void settle(F done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
            QTest::qWait(5);
        QVERIFY(done());
    }
    QVariant role(ChatRoomState &r, int row, RoomMessageModel::Role role)
    {
        return r.messages()->data(r.messages()->index(row, 0), role);
    }
    int unreadOf(qint64 chatId)
    {
        for (const Row &row : await(ChatService::instance().listChatsWithUnread()))
            if (row.value("id").toLongLong() == chatId)
                return row.value("unread").toInt();
        return -1;
    }
};

const QString kToday = QStringLiteral("2026-03-14T09:30:00.000");
const QString kYesterday = QStringLiteral("2026-03-13T23:59:00.000");

} // namespace

class TestChatStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void separatorsSendersAndTimes()
    {
        ViewFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        f.say(dm, QStringLiteral("m-7"), QStringLiteral("2026-03-13T10:00:00.000"));
        f.say(dm, QStringLiteral("owner"), kYesterday);
        f.say(dm, QStringLiteral("assistant"), kToday, QStringLiteral("ответ"), {}, QStringLiteral("text"), QStringLiteral("Ассистент"));
        f.say(dm, QStringLiteral("m-7"), QStringLiteral("вчера вечером"), QStringLiteral("?"), {}, QStringLiteral("poll"));
        const auto r = f.room(dm, false);
        QCOMPARE(r->messageCount(), 4);
        QStringList separators, senders, times, kinds;
        for (int i = 0; i < 4; ++i) {
            separators << f.role(*r, i, RoomMessageModel::SeparatorRole).toString();
            senders << f.role(*r, i, RoomMessageModel::SenderRole).toString();
            times << f.role(*r, i, RoomMessageModel::TimeRole).toString();
            kinds << f.role(*r, i, RoomMessageModel::KindRole).toString();
        }
        QCOMPARE(separators, (QStringList{"Вчера", "", "Сегодня", ""}));
        // In a direct chat only the assistant is named; the own message never is.
        QCOMPARE(senders, (QStringList{"", "", "Ассистент", ""}));
        QCOMPARE(times, (QStringList{"10:00", "23:59", "09:30", ""}));
        QCOMPARE(kinds, (QStringList{"text", "text", "text", "text"})); // an unknown type is a plain bubble
        QVERIFY(f.role(*r, 1, RoomMessageModel::MineRole).toBool());
        QCOMPARE(f.role(*r, 0, RoomMessageModel::IdRole).typeId(), QMetaType::Double);
    }

    void otherDaysAndProjectSenders()
    {
        ViewFixture f;
        f.addOrder(42, QStringLiteral("Свадьба"));
        const qint64 chat = await(ChatService::instance().createProjectChat(42, QStringLiteral("Свадьба")));
        f.db->execute(QStringLiteral("DELETE FROM messages"));
        f.say(chat, QStringLiteral("m-7"), QStringLiteral("2026-03-05T10:00:00.000"));
        f.say(chat, QStringLiteral("m-7"), QStringLiteral("2026-03-05T11:00:00.000"));
        const auto r = f.room(chat, false);
        QCOMPARE(f.role(*r, 0, RoomMessageModel::SeparatorRole).toString(), QStringLiteral("05.03.2026"));
        QCOMPARE(f.role(*r, 1, RoomMessageModel::SeparatorRole).toString(), QString());
        QCOMPARE(f.role(*r, 0, RoomMessageModel::SenderRole).toString(), QStringLiteral("Пётр"));
        QVERIFY(r->isProject());
    }

    void reactionLabels_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("labels"); // label:mine, joined by " | "
        QTest::newRow("one sender: the bare emoji") << R"({"👍":["a"]})" << "👍:0";
        QTest::newRow("three senders, mine among them") << R"({"🔥":["a","owner","b"]})" << "🔥 3:1";
        QTest::newRow("order kept") << R"({"✅":["a"],"❤️":["a","b"]})" << "✅:0 | ❤️ 2:0";
        QTest::newRow("array: no row") << R"(["👍"])" << "";
        QTest::newRow("junk: no row") << "{oops" << "";
        QTest::newRow("empty object: no row") << "{}" << "";
    }
    void reactionLabels()
    {
        QFETCH(QString, stored);
        QStringList got;
        for (const QVariant &v : chattexts::reactionPills(stored, QStringLiteral("owner"))) {
            const QVariantMap m = v.toMap();
            got << m.value("label").toString() + QLatin1Char(':') + QString::number(m.value("mine").toBool());
        }
        QTEST(got.join(QStringLiteral(" | ")), "labels");
    }

    void enterSendsOnlyEmbedded_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("sends");
        QTest::newRow("embedded Enter") << true << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("embedded keypad Enter") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("embedded Shift+Enter") << true << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("embedded letter") << true << int(Qt::Key_A) << 0 << false;
        QTest::newRow("on its own Enter") << false << int(Qt::Key_Return) << 0 << false;
    }
    void enterSendsOnlyEmbedded()
    {
        QFETCH(bool, embedded);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ChatRoomState r;
        r.setEmbedded(embedded);
        QTEST(r.sendsOnKey(key, modifiers), "sends");
    }

    void mentionButton_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << "" << "@ассистент ";
        QTest::newRow("text with leading blanks") << "  сколько заказов" << "@ассистент сколько заказов";
        QTest::newRow("already mentioned, any case") << "  @ ASSISTANT привет" << "  @ ASSISTANT привет";
        QTest::newRow("brand") << "@Тарволен" << "@Тарволен";
    }
    void mentionButton()
    {
        QFETCH(QString, field);
        ChatRoomState r;
        QTEST(r.mentionedText(field), "after");
    }

    void failingInsertKeepsTheText()
    {
        ViewFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        const auto r = f.room(dm, true);
        f.db->execute(QStringLiteral("CREATE TRIGGER no_messages BEFORE INSERT ON messages BEGIN SELECT RAISE(ABORT, 'full'); END"));
        QSignalSpy sent(r.get(), &ChatRoomState::composerSent);
        await(r->sendComposerTextTask(QStringLiteral("  важное  ")));
        QCOMPARE(sent.size(), 0);
        QVERIFY(!r->sending());
        QCOMPARE(OverlayHost::instance().snackText(), QStringLiteral("Сообщение не отправилось — текст остался в поле"));
        QCOMPARE(f.count("messages"), 0);
        QCOMPARE(chatById(*f.db, dm)->value("lastPreview").toString(), QString()); // no half-written preview
        f.db->execute(QStringLiteral("DROP TRIGGER no_messages"));
        await(r->sendComposerTextTask(QStringLiteral("  важное  ")));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(r->messageCount(), 1);
        QCOMPARE(f.role(*r, 0, RoomMessageModel::TextRole).toString(), QStringLiteral("важное"));
    }

    void oneSendAtATime()
    {
        ViewFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        const auto r = f.room(dm, true);
        // The database is held (a restore): the first send waits for it.
        await(DatabaseService::instance().beginMaintenance());
        r->sendComposerText(QStringLiteral("раз"));
        QVERIFY(r->sending());
        r->sendComposerText(QStringLiteral("раз")); // a second Enter while the first waits
        DatabaseService::instance().endMaintenance();
        f.settle([&] { return !r->sending(); });
        f.db = openDb();
        f.settle([&] { return f.count("messages") == 1; });
        QTest::qWait(50);
        QCOMPARE(f.count("messages"), 1);
    }

    void mentionWaitsForTheAssistantWithoutAHook()
    {
        ViewFixture f;
        const qint64 team = await(ChatService::instance().openTeamChat());
        const auto r = f.room(team, true);
        await(r->sendComposerTextTask(QStringLiteral("@ассистент сколько активных заказов ")));
        QCOMPARE(AssistantHandoff::instance().pendingText(), QStringLiteral("@ассистент сколько активных заказов"));
        QCOMPARE(f.db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM messages WHERE senderKey = 'assistant'")).first().value("c").toInt(), 0);
        QCOMPARE(r->messageCount(), 2); // the notice and the user's message
        // A plain text waits for nobody.
        AssistantHandoff::instance().resetForTest();
        await(r->sendComposerTextTask(QStringLiteral("@ ассистент привет")));
        QCOMPARE(AssistantHandoff::instance().pendingText(), QString());
    }

    void hookReplyIsShownAfterTheSecondReload()
    {
        ViewFixture f;
        const qint64 team = await(ChatService::instance().openTeamChat());
        const auto r = f.room(team, true);
        QStringList asked;
        // The fake answer writes without announcing: only the room's own reload after it can show it.
        ChatService::instance().setMentionHook([&](qint64 chatId, QString text) -> QCoro::Task<bool> {
            asked << text;
            f.say(chatId, QStringLiteral("assistant"), QStringLiteral("2026-03-14T12:00:01.000"), QStringLiteral("Я на связи"), {},
                  QStringLiteral("text"), QStringLiteral("Ассистент"));
            co_return true;
        });
        QSignalSpy reloads(r.get(), &ChatRoomState::reloaded);
        await(r->sendComposerTextTask(QStringLiteral("@ассистент")));
        QCOMPARE(asked, QStringList{QStringLiteral("@ассистент")});
        QCOMPARE(r->messageCount(), 3);
        QCOMPARE(f.role(*r, 2, RoomMessageModel::SenderRole).toString(), QStringLiteral("Ассистент"));
        QCOMPARE(AssistantHandoff::instance().pendingText(), QString());
        QVERIFY(reloads.size() >= 2);
    }

    void syncedRowIsShownReadAndScrolledTo()
    {
        ViewFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        const auto r = f.room(dm, false);
        QSignalSpy scrolled(r.get(), &ChatRoomState::scrollToNewestRequested);
        f.clock->advanceMs(60000);
        f.say(dm, QStringLiteral("m-7"), toIsoLocal(f.clock->now().addSecs(3 * 3600))); // a peer three zones east
        f.announce();
        f.settle([&] { return r->messageCount() == 1; });
        QCOMPARE(scrolled.size(), 1);
        QCOMPARE(f.unreadOf(dm), 0);
        // A reload that finds the same rows (a reaction) neither marks nor scrolls.
        f.announce();
        QTest::qWait(20);
        QCOMPARE(scrolled.size(), 1);
    }

    void reactionThroughTheRoom()
    {
        ViewFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        f.say(dm, QStringLiteral("m-7"), kToday, QStringLiteral("привет"), QStringLiteral(R"({"👍":["m-7"]})"));
        const auto r = f.room(dm, false);
        r->toggleReaction(0, QStringLiteral("👍"));
        f.settle([&] { return f.role(*r, 0, RoomMessageModel::ReactionsRole).toList().value(0).toMap().value("label") == QStringLiteral("👍 2"); });
        QVERIFY(f.role(*r, 0, RoomMessageModel::ReactionsRole).toList().value(0).toMap().value("mine").toBool());
    }

    void hugeMessageStaysLight()
    {
        ViewFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        const QString huge = QString(1 << 20, QLatin1Char('x'));
        f.say(dm, QStringLiteral("m-7"), kToday, huge);
        QElapsedTimer t;
        t.start();
        const auto r = f.room(dm, false);
        const QString shown = f.role(*r, 0, RoomMessageModel::TextRole).toString();
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(shown.size() <= chattexts::kBubbleTextLimit + 1);
        r->copyMessage(0);
        QCOMPARE(QGuiApplication::clipboard()->text().size(), huge.size());
    }

    void roomWithoutItsChat()
    {
        ViewFixture f;
        const auto r = f.room(kDirectChatBase + 99, false);
        QCOMPARE(r->title(), QStringLiteral("Чат"));
        QVERIFY(!r->hasContext());
        QCOMPARE(r->emptyText(), QStringLiteral("Начните переписку — сообщение уедет собеседнику, как появится сеть."));
    }

    void openRoomOrderOfARemovedOrderDoesNothing()
    {
        ViewFixture f;
        const qint64 chat = await(ChatService::instance().createProjectChat(77, QStringLiteral("Удалённый")));
        const auto r = f.room(chat, false);
        QSignalSpy opened(r.get(), &ChatRoomState::openOrderRequested);
        r->openRoomOrder();
        QTest::qWait(20);
        QCOMPARE(opened.size(), 0);
        f.addOrder(77, QStringLiteral("В корзине"), QStringLiteral("В работе"), {}, {}, QStringLiteral("2026-03-01T10:00:00.000"));
        r->openRoomOrder();
        f.settle([&] { return opened.size() == 1; }); // the room opens even a trashed order's card
    }

    // --- the messages section ---

    void firstLoadSelectsAndMarksTheNewest()
    {
        ViewFixture f;
        ChatService &s = ChatService::instance();
        const qint64 dm = await(s.openDirectChat(7, QStringLiteral("Ольга")));
        f.clock->advanceMs(1000);
        const qint64 team = await(s.openTeamChat()); // newest, with its unread notice
        MessagesScreenState screen;
        f.settle([&] { return !screen.loading(); });
        QCOMPARE(qint64(screen.selectedChatId()), team);
        f.settle([&] { return screen.chats().value(0).toMap().value("unread").toInt() == 0; });
        QCOMPARE(screen.chats().value(0).toMap().value("previewText").toString(), QStringLiteral("Общий чат команды создан"));
        QCOMPARE(screen.chats().value(1).toMap().value("previewText").toString(), QStringLiteral("Личный чат"));
        Q_UNUSED(dm);
    }

    void deletingTheSelectedSelectsTheFirst()
    {
        ViewFixture f;
        ChatService &s = ChatService::instance();
        const qint64 dm = await(s.openDirectChat(7, QStringLiteral("Ольга")));
        f.clock->advanceMs(1000);
        const qint64 team = await(s.openTeamChat());
        MessagesScreenState screen;
        f.settle([&] { return !screen.loading(); });
        QCOMPARE(qint64(screen.selectedChatId()), team);
        screen.deleteChat(double(team));
        f.settle([&] { return screen.chatCount() == 1; });
        QCOMPARE(qint64(screen.selectedChatId()), dm);
        screen.deleteChat(double(dm));
        f.settle([&] { return screen.chatCount() == 0; });
        QCOMPARE(screen.selectedChatId(), -1.0);
    }

    void selectingEmptiesTheContextAtOnce()
    {
        ViewFixture f;
        f.addMember(7, QStringLiteral("Ольга"));
        f.db->rawUpdate(QStringLiteral("UPDATE team_members SET rateKind = 'hour', rateAmount = '1500' WHERE id = 7"));
        ChatService &s = ChatService::instance();
        const qint64 dm = await(s.openDirectChat(7, QStringLiteral("Ольга")));
        f.clock->advanceMs(1000);
        f.addOrder(42, QStringLiteral("Пустой"));
        const qint64 project = await(s.createProjectChat(42, QStringLiteral("Пустой")));
        MessagesScreenState screen;
        f.settle([&] { return !screen.loading(); });
        QCOMPARE(qint64(screen.selectedChatId()), project);
        // An order without money, deadline, steps or people: no panel, the header's button instead.
        QVERIFY(!screen.hasContext());
        QVERIFY(screen.showOpenOrderButton());
        QSignalSpy ctx(&screen, &MessagesScreenState::contextChanged);
        screen.selectChat(double(dm));
        QVERIFY(ctx.size() >= 1);
        f.settle([&] { return screen.hasContext(); });
        QCOMPARE(screen.headerSubtitle(), QStringLiteral("1 500 ₽/час"));
        QVERIFY(!screen.showOpenOrderButton());
    }

    void openingAMissingOrderSaysSo()
    {
        ViewFixture f;
        f.addOrder(42, QStringLiteral("В корзине"), QStringLiteral("В работе"), {}, {}, QStringLiteral("2026-03-01T10:00:00.000"));
        await(ChatService::instance().createProjectChat(42, QStringLiteral("В корзине")));
        MessagesScreenState screen;
        f.settle([&] { return !screen.loading(); });
        QSignalSpy opened(&screen, &MessagesScreenState::openOrderRequested);
        screen.openChatOrder(42);
        f.settle([&] { return OverlayHost::instance().snackText() == QStringLiteral("Этого заказа больше нет"); });
        QCOMPARE(opened.size(), 0);
        const QVariantList menu = screen.chatMenuEntries(screen.selectedChatId());
        QCOMPARE(menu.size(), 4);
        QCOMPARE(menu.at(1).toMap().value("label").toString(), QStringLiteral("Открыть заказ"));
    }

    void manyUnreadInTheRowAndTheBadge()
    {
        ViewFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        f.db->transaction([&](Database &) {
            for (int i = 0; i < 250; ++i)
                f.say(dm, QStringLiteral("m-7"), toIsoLocal(kTeamNoon.addSecs(-i)));
        });
        f.announce();
        ChatListPaneState pane;
        f.settle([&] { return !pane.loading(); });
        QCOMPARE(pane.chats().value(0).toMap().value("unreadText").toString(), QStringLiteral("250"));
        QCOMPARE(chattexts::unreadBadgeText(250), QStringLiteral("99+"));
        QCOMPARE(chattexts::unreadBadgeText(99), QStringLiteral("99"));
        QCOMPARE(chattexts::unreadBadgeText(0), QString());
    }

    void newChatReusesTheDirectChat()
    {
        ViewFixture f;
        f.addMember(7, QStringLiteral("Ольга"));
        ChatService &s = ChatService::instance();
        const qint64 dm = await(s.openDirectChat(7, QStringLiteral("Ольга")));
        MessagesScreenState screen;
        f.settle([&] { return !screen.loading(); });
        QSignalSpy opened(&screen, &MessagesScreenState::chatOpened);
        screen.startDirectChat(7, QStringLiteral("Ольга"));
        f.settle([&] { return opened.size() == 1; });
        QCOMPARE(qint64(opened.first().first().toDouble()), dm);
        QCOMPARE(screen.chatCount(), 1);
        QCOMPARE(qint64(screen.selectedChatId()), dm);
        screen.loadMembers();
        f.settle([&] { return screen.members().size() == 1; });
        QCOMPARE(screen.members().first().toMap().value("name").toString(), QStringLiteral("Ольга"));
    }

    void sameReactionTwiceFromTheMenu()
    {
        ViewFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        const qint64 msg = f.say(dm, QStringLiteral("m-7"), kToday);
        MessagesScreenState screen;
        f.settle([&] { return !screen.loading(); });
        const auto stored = [&] { return f.db->rawQuery(QStringLiteral("SELECT reactions FROM messages WHERE id = ?"), {msg}).first().value("reactions"); };
        screen.toggleMessageReaction(double(msg), QStringLiteral("❤️"));
        f.settle([&] { return !stored().isNull(); });
        QCOMPARE(stored().toString(), QStringLiteral(R"({"❤️":["owner"]})"));
        screen.toggleMessageReaction(double(msg), QStringLiteral("❤️"));
        f.settle([&] { return stored().isNull(); });
    }

    void listTimes_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << "2026-03-14T08:05:00.000" << "08:05";
        QTest::newRow("yesterday 23:59") << "2026-03-13T23:59:00.000" << "вчера";
        QTest::newRow("two days ago") << "2026-03-12T10:00:00.000" << "12.03";
        QTest::newRow("a space, no milliseconds") << "2026-03-13 23:59:30" << "вчера";
        QTest::newRow("a bare date today") << "2026-03-14" << "00:00";
        QTest::newRow("not a date") << "потом" << "";
        QTest::newRow("empty") << "" << "";
    }
    void listTimes()
    {
        QFETCH(QString, iso);
        QTEST(chattexts::formatChatListTime(iso, kTeamNoon), "text");
    }

    void popupNearTheCorner_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QPointF>("topLeft");
        QTest::newRow("room to spare") << QPointF(100, 100) << QPointF(100, 100);
        QTest::newRow("bottom-right corner") << QPointF(1275, 795) << QPointF(1280 - 268 - 8, 800 - 112 - 8);
        QTest::newRow("right edge only") << QPointF(1200, 300) << QPointF(1004, 300);
    }
    void popupNearTheCorner()
    {
        QFETCH(QPointF, pointer);
        QTEST(chattexts::popupPlacement(pointer, QSizeF(1280, 800)), "topLeft");
        // A window narrower than the popup keeps it 8 from the left and top.
        QCOMPARE(chattexts::popupPlacement(QPointF(100, 100), QSizeF(200, 100)), QPointF(8, 8));
    }
};

TARVOLEN_TEST_MAIN(TestChatStates)
#include "tst_chatstates.moc"
