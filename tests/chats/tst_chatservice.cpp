#include "../common/loglines.h"
#include "../common/testmain.h"
#include "../team/teamfixture.h"
#include "chats/chatservice.h"
#include "data/datachange.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

struct ChatFixture : TeamFixture
{
    ChatFixture() { ChatService::instance().resetForTest(); }
    ~ChatFixture() { ChatService::instance().resetForTest(); }

    qint64 addMessage(qint64 chatId, const QString &sender, const QString &createdAt, const QVariant &reactions = {},
                      const QString &content = QStringLiteral("привет"))
    {
        static qint64 next = 500;
        const qint64 id = ++next;
        db->insert(QStringLiteral("messages"), Row{{"id", id},
                                                   {"chatId", chatId},
                                                   {"senderKey", sender},
                                                   {"senderName", QStringLiteral("Пётр")},
                                                   {"content", content},
                                                   {"type", QStringLiteral("text")},
                                                   {"reactions", reactions},
                                                   {"createdAt", createdAt}});
        return id;
    }
    Rows messagesOf(qint64 chatId)
    {
        return db->rawQuery(QStringLiteral("SELECT * FROM messages WHERE chatId = ? ORDER BY createdAt, id"), {chatId});
    }
    Rows participantsOf(qint64 chatId)
    {
        return db->rawQuery(QStringLiteral("SELECT * FROM chat_participants WHERE chatId = ? ORDER BY memberId"), {chatId});
    }
    int unreadOf(qint64 chatId)
    {
        ChatService::instance().resetForTest(); // the count is shared per change; these writes announce none
        for (const Row &r : await(ChatService::instance().listChatsWithUnread()))
            if (r.value("id").toLongLong() == chatId)
                return r.value("unread").toInt();
        return -1;
    }
};

QString iso(const QDateTime &t) { return toIsoLocal(t); }

} // namespace

class TestChatService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void participantIdIsTheSameEverywhere()
    {
        QCOMPARE(chatParticipantId(kTeamChatId, 0), 1229250820586423LL);
        QVERIFY(chatParticipantId(kTeamChatId, 0) < (1LL << 52));
        QCOMPARE(chatParticipantId(5, 7), chatParticipantId(5, 7));
        QVERIFY(chatParticipantId(5, 7) != chatParticipantId(7, 5));
    }

    void projectChatOnceWithItsTeam()
    {
        ChatFixture f;
        f.addOrder(42, QStringLiteral("Свадьба"));
        f.addMember(7, QStringLiteral("Ольга"));
        f.addMember(8, QStringLiteral("Борис"));
        f.addSlot(1, 42, 7, QStringLiteral("Ольга"), QStringLiteral("Фото"));
        f.addSlot(2, 42, 7, QStringLiteral("Ольга"), QStringLiteral("Видео")); // two slots, one participant
        f.addSlot(3, 42, 8, QStringLiteral("Борис"), QStringLiteral("Свет"));
        f.addSlot(4, 42, 0, QString(), QStringLiteral("Грим")); // open slot: nobody
        QSignalSpy changed(&DataVersion::instance(), &DataVersion::changed);

        const qint64 id = await(ChatService::instance().createProjectChat(42, QStringLiteral("Свадьба")));
        QCOMPARE(id, 42 + kProjectChatBase);
        QCOMPARE(changed.size(), 1);
        const Row chat = *chatById(*f.db, id);
        QCOMPARE(chat.value("type").toString(), QStringLiteral("project"));
        QCOMPARE(chat.value("taskId").toLongLong(), 42);
        const Rows parts = f.participantsOf(id);
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0).value("memberId").toLongLong(), 0);
        QCOMPARE(parts.at(0).value("role").toString(), QStringLiteral("admin"));
        QCOMPARE(parts.at(0).value("name").toString(), QStringLiteral("Я"));
        QCOMPARE(parts.at(0).value("id").toLongLong(), chatParticipantId(id, 0));
        const Rows msgs = f.messagesOf(id);
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs.first().value("senderKey").toString(), QStringLiteral("system"));
        QCOMPARE(msgs.first().value("content").toString(),
                 QStringLiteral("Чат проекта «Свадьба» создан. Ассистент в чате: напишите «@ассистент сколько активных заказов»"));
        QCOMPARE(chatById(*f.db, id)->value("lastPreview").toString(), msgs.first().value("content").toString());

        QCOMPARE(await(ChatService::instance().createProjectChat(42, QStringLiteral("Другое"))), id);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.participantsOf(id).size(), 3);
        QCOMPARE(f.messagesOf(id).size(), 1);
        QCOMPARE(chatById(*f.db, id)->value("title").toString(), QStringLiteral("Свадьба"));
    }

    void handleFormRunsInTheCallersTransaction()
    {
        ChatFixture f;
        // The caller's failure after the chat takes the chat back with it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.db->transaction([](Database &txn) {
            createProjectChat(txn, 9, QStringLiteral("Бриф"));
            throw std::runtime_error("later step failed");
        }));
        QCOMPARE(f.count("chats"), 0);
        QCOMPARE(f.count("messages"), 0);
        f.db->transaction([](Database &txn) { QCOMPARE(createProjectChat(txn, 9, QStringLiteral("Бриф")), 9 + kProjectChatBase); });
        QCOMPARE(f.count("chats"), 1);
        QCOMPARE(f.count("chat_participants"), 1);
        QCOMPARE(f.count("messages"), 1);
    }

    void creationStopsWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::addColumn<int>("kind"); // 0 project, 1 direct, 2 team
        QTest::newRow("project: participant fails") << "chat_participants" << 0;
        QTest::newRow("project: notice fails") << "messages" << 0;
        QTest::newRow("direct: second participant fails") << "chat_participants" << 1;
        QTest::newRow("team: notice fails") << "messages" << 2;
    }
    void creationStopsWholeOrNotAtAll()
    {
        QFETCH(QString, failingTable);
        QFETCH(int, kind);
        ChatFixture f;
        f.addOrder(42, QStringLiteral("Свадьба"));
        f.addMember(7, QStringLiteral("Ольга"));
        const QString when = failingTable == "chat_participants" && kind == 1 ? QStringLiteral("WHEN NEW.memberId = 7 ") : QString();
        f.db->execute(QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON %1 %2BEGIN SELECT RAISE(ABORT, 'no'); END")
                          .arg(failingTable, when));
        ChatService &s = ChatService::instance();
        bool threw = false;
        try {
            if (kind == 0)
                await(s.createProjectChat(42, QStringLiteral("Свадьба")));
            else if (kind == 1)
                await(s.openDirectChat(7, QStringLiteral("Ольга")));
            else
                await(s.openTeamChat());
        } catch (const DbError &) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(f.count("chats"), 0);
        QCOMPARE(f.count("chat_participants"), 0);
        QCOMPARE(f.count("messages"), 0);
        // After the fault is gone the same call creates the whole chat.
        f.db->execute(QStringLiteral("DROP TRIGGER fail_insert"));
        if (kind == 1)
            await(s.openDirectChat(7, QStringLiteral("Ольга")));
        QCOMPARE(f.count("chats"), kind == 1 ? 1 : 0);
    }

    void directAndTeamChats()
    {
        ChatFixture f;
        Prefs::instance().setValue("acc_owner", QStringLiteral("  Анна  "));
        f.addMember(7, QStringLiteral("Ольга"));
        f.addMember(8, QStringLiteral("Борис"), QStringLiteral("staff"), QStringLiteral("2026-02-01T10:00:00.000"));
        ChatService &s = ChatService::instance();
        const qint64 dm = await(s.openDirectChat(7, QStringLiteral("Ольга")));
        QCOMPARE(dm, 7 + kDirectChatBase);
        QCOMPARE(await(s.openDirectChat(7, QStringLiteral("Ольга Н."))), dm);
        QCOMPARE(f.participantsOf(dm).size(), 2);
        QCOMPARE(f.participantsOf(dm).first().value("name").toString(), QStringLiteral("Анна"));
        QCOMPARE(f.messagesOf(dm).size(), 0);
        QCOMPARE(chatById(*f.db, dm)->value("lastPreview").toString(), QString());
        QCOMPARE(await(s.directChatMemberId(*chatById(*f.db, dm))), std::optional<qint64>(7));
        QCOMPARE(await(s.directChatMemberId(Row{})), std::optional<qint64>());

        QCOMPARE(await(s.openTeamChat()), kTeamChatId);
        QCOMPARE(f.participantsOf(kTeamChatId).size(), 3); // archived members too
        QCOMPARE(chatById(*f.db, kTeamChatId)->value("lastPreview").toString(), QStringLiteral("Общий чат команды создан"));
        f.addMember(9, QStringLiteral("Вера"));
        await(s.openTeamChat());
        QCOMPARE(f.participantsOf(kTeamChatId).size(), 3);
        QCOMPARE(await(s.directChatMemberId(*chatById(*f.db, kTeamChatId))), std::optional<qint64>(8));
        const Rows ordered = await(s.listChatParticipants(kTeamChatId));
        QCOMPARE(ordered.last().value("role").toString(), QStringLiteral("admin"));
    }

    void identity_data()
    {
        QTest::addColumn<QString>("accId");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("nothing set") << "" << "" << "owner" << "Я";
        QTest::newRow("blanks only") << "  " << " " << "owner" << "Я";
        QTest::newRow("account") << " u-1 " << " Анна " << "u-1" << "Анна";
    }
    void identity()
    {
        QFETCH(QString, accId);
        QFETCH(QString, owner);
        ChatFixture f;
        Prefs::instance().setValue("acc_id", accId);
        Prefs::instance().setValue("acc_owner", owner);
        ChatService &s = ChatService::instance();
        QTEST(s.chatSenderKey(), "key");
        QTEST(s.chatSenderName(), "name");
        Prefs::instance().setValue("acc_owner", QStringLiteral("Другая"));
        QTEST(s.chatSenderName(), "name"); // kept for the process
    }

    void sendingTrimsPreviewsAndMarksRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("preview");
        QTest::newRow("trimmed") << "  привет  \n" << "text" << "привет" << "привет";
        QTest::newRow("sticker") << "🚀" << "sticker" << "🚀" << "Стикер 🚀";
        const QString long300 = QString(300, QLatin1Char('a'));
        QTest::newRow("300 characters") << long300 << "text" << long300 << long300.left(120);
        // 119 letters then an emoji: the pair would straddle unit 120.
        const QString straddle = QString(119, QLatin1Char('b')) + QStringLiteral("😀") + QStringLiteral("хвост");
        QTest::newRow("emoji across unit 120") << straddle << "text" << straddle << QString(119, QLatin1Char('b'));
        const QString fits = QString(118, QLatin1Char('c')) + QStringLiteral("😀") + QStringLiteral("хвост");
        QTest::newRow("emoji ending at unit 120") << fits << "text" << fits << QString(118, QLatin1Char('c')) + QStringLiteral("😀");
    }
    void sendingTrimsPreviewsAndMarksRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        ChatFixture f;
        ChatService &s = ChatService::instance();
        const qint64 dm = await(s.openDirectChat(7, QStringLiteral("Ольга")));
        QSignalSpy changed(&DataVersion::instance(), &DataVersion::changed);
        await(s.sendChatMessage(dm, text, type));
        QCOMPARE(changed.size(), 1);
        const Rows msgs = f.messagesOf(dm);
        QCOMPARE(msgs.size(), 1);
        QTEST(msgs.first().value("content").toString(), "content");
        QCOMPARE(msgs.first().value("senderKey").toString(), QStringLiteral("owner"));
        QCOMPARE(msgs.first().value("senderName").toString(), QStringLiteral("Я"));
        QCOMPARE(msgs.first().value("type").toString(), type);
        QVERIFY(msgs.first().value("reactions").isNull());
        const Row chat = *chatById(*f.db, dm);
        QTEST(chat.value("lastPreview").toString(), "preview");
        QCOMPARE(chat.value("lastMessageAt").toString(), iso(kTeamNoon));
        QCOMPARE(s.readMarker(dm), iso(kTeamNoon));
        QCOMPARE(f.unreadOf(dm), 0);
    }

    void blankMessageWritesNothing()
    {
        ChatFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        QSignalSpy changed(&DataVersion::instance(), &DataVersion::changed);
        await(ChatService::instance().sendChatMessage(dm, QStringLiteral("  \n\t")));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(f.count("messages"), 0);
    }

    void unreadCounts()
    {
        ChatFixture f;
        ChatService &s = ChatService::instance();
        await(s.openTeamChat());
        QCOMPARE(f.unreadOf(kTeamChatId), 1); // the creation notice counts until opened
        await(s.markChatRead(kTeamChatId));
        QCOMPARE(f.unreadOf(kTeamChatId), 0);
        f.clock->advanceMs(1000);
        f.addMessage(kTeamChatId, QStringLiteral("peer"), iso(f.clock->now()));
        f.addMessage(kTeamChatId, QStringLiteral("assistant"), iso(f.clock->now()));
        f.addMessage(kTeamChatId, QStringLiteral("owner"), iso(f.clock->now().addDays(5))); // own never counts
        QCOMPARE(f.unreadOf(kTeamChatId), 2);
        QCOMPARE(await(s.totalUnreadMessages()), 2);
    }

    void markerAcrossZones_data()
    {
        QTest::addColumn<qint64>("aheadSecs");
        QTest::addColumn<bool>("readAfter");
        QTest::addColumn<bool>("markerAtNow");
        QTest::newRow("3 h ahead: read") << qint64(3 * 3600) << true << false;
        QTest::newRow("12 h ahead: read") << qint64(12 * 3600) << true << false;
        QTest::newRow("3 days ahead: marker stays at now") << qint64(3 * 86400) << false << true;
        QTest::newRow("behind: marker at now") << qint64(-3600) << true << true;
    }
    void markerAcrossZones()
    {
        QFETCH(qint64, aheadSecs);
        ChatFixture f;
        ChatService &s = ChatService::instance();
        const qint64 dm = await(s.openDirectChat(7, QStringLiteral("Ольга")));
        const QString written = iso(kTeamNoon.addSecs(aheadSecs));
        f.addMessage(dm, QStringLiteral("peer"), written);
        QSignalSpy moved(&s, &ChatService::readMarkersChanged);
        await(s.markChatRead(dm));
        QCOMPARE(moved.size(), 1);
        QTEST(f.unreadOf(dm) == 0, "readAfter");
        QFETCH(bool, markerAtNow);
        QCOMPARE(s.readMarker(dm), markerAtNow ? iso(kTeamNoon) : written);
        await(s.markChatRead(dm)); // the same marker again tells nobody
        QCOMPARE(moved.size(), 1);
    }

    void readersOfOneChangeShareTheCount()
    {
        ChatFixture f;
        ChatService &s = ChatService::instance();
        const qint64 dm = await(s.openDirectChat(7, QStringLiteral("Ольга")));
        f.addMessage(dm, QStringLiteral("peer"), iso(kTeamNoon));
        notifyDataChanged();
        QCOMPARE(await(s.totalUnreadMessages()), 1);
        // A row a peer's sync wrote, announced: counted at once.
        f.addMessage(dm, QStringLiteral("peer"), iso(kTeamNoon.addSecs(5)));
        notifyDataChanged();
        QCOMPARE(await(s.totalUnreadMessages()), 2);
        // A moved marker is a new count as well.
        f.clock->advanceMs(10000);
        await(s.markChatRead(dm));
        QCOMPARE(await(s.totalUnreadMessages()), 0);
    }

    void reactions_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("first reaction") << QVariant() << "owner" << "👍" << QVariant(R"({"👍":["owner"]})");
        QTest::newRow("again removes: back to NULL") << QVariant(R"({"👍":["owner"]})") << "owner" << "👍" << QVariant();
        QTest::newRow("second sender appends") << QVariant(R"({"👍":["a"]})") << "b" << "👍" << QVariant(R"({"👍":["a","b"]})");
        QTest::newRow("new emoji goes last, order kept")
            << QVariant(R"({"🔥":["a"],"👍":["a"]})") << "b" << "❤️" << QVariant(R"({"🔥":["a"],"👍":["a"],"❤️":["b"]})");
        QTest::newRow("existing emoji keeps its place")
            << QVariant(R"({"🔥":["a"],"👍":["a"]})") << "b" << "🔥" << QVariant(R"({"🔥":["a","b"],"👍":["a"]})");
        QTest::newRow("empty text is no reactions") << QVariant(QString()) << "a" << "✅" << QVariant(R"({"✅":["a"]})");
    }
    void reactions()
    {
        QFETCH(QVariant, before);
        QFETCH(QString, me);
        QFETCH(QString, emoji);
        QFETCH(QVariant, after);
        ChatFixture f;
        Prefs::instance().setValue("acc_id", me);
        const qint64 id = f.addMessage(kTeamChatId, QStringLiteral("peer"), iso(kTeamNoon), before);
        await(ChatService::instance().toggleReaction(f.messagesOf(kTeamChatId).first(), emoji));
        const QVariant stored = f.messagesOf(kTeamChatId).first().value("reactions");
        QCOMPARE(stored.isNull(), after.isNull());
        if (!after.isNull())
            QCOMPARE(stored.toString(), after.toString());
        Q_UNUSED(id);
    }

    // The caller's row was read before another writer (a sync, a second tap)
    // changed the reactions: the toggle applies to the stored ones.
    void reactionOnAStaleRowKeepsTheOthers_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("after");
        QTest::newRow("a peer's reaction arrived by sync")
            << R"({"👍":["peer"]})" << "🔥" << R"({"👍":["peer"],"🔥":["owner"]})";
        QTest::newRow("a peer joined the same emoji") << R"({"👍":["peer"]})" << "👍" << R"({"👍":["peer","owner"]})";
        QTest::newRow("my quick first tap already wrote it") << R"({"👍":["owner"]})" << "🔥"
                                                             << R"({"👍":["owner"],"🔥":["owner"]})";
    }
    void reactionOnAStaleRowKeepsTheOthers()
    {
        QFETCH(QString, between);
        QFETCH(QString, emoji);
        QFETCH(QString, after);
        ChatFixture f;
        Prefs::instance().setValue("acc_id", QStringLiteral("owner"));
        const qint64 id = f.addMessage(kTeamChatId, QStringLiteral("peer"), iso(kTeamNoon));
        const Row loaded = f.messagesOf(kTeamChatId).first();
        f.db->update(QStringLiteral("messages"), Row{{QStringLiteral("reactions"), between}}, QStringLiteral("id = ?"), {id});
        await(ChatService::instance().toggleReaction(loaded, emoji));
        QCOMPARE(f.messagesOf(kTeamChatId).first().value("reactions").toString(), after);
    }

    void reactionsThatAreNoObjectRefuse_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("array") << R"(["👍"])";
        QTest::newRow("junk") << "{not json";
        QTest::newRow("number") << "5";
    }
    void reactionsThatAreNoObjectRefuse()
    {
        QFETCH(QString, stored);
        ChatFixture f;
        f.addMessage(kTeamChatId, QStringLiteral("peer"), iso(kTeamNoon), stored);
        QSignalSpy changed(&DataVersion::instance(), &DataVersion::changed);
        QVERIFY_THROWS_EXCEPTION(AppError, await(ChatService::instance().toggleReaction(f.messagesOf(kTeamChatId).first(),
                                                                                      QStringLiteral("👍"))));
        QCOMPARE(f.messagesOf(kTeamChatId).first().value("reactions").toString(), stored);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(countLogLines(QStringLiteral("реакции сообщения не объект JSON")), 1);
    }

    void deleteChatIsOneStep()
    {
        ChatFixture f;
        ChatService &s = ChatService::instance();
        f.addOrder(42, QStringLiteral("Свадьба"));
        const qint64 id = await(s.createProjectChat(42, QStringLiteral("Свадьба")));
        await(s.sendChatMessage(id, QStringLiteral("раз")));
        const qint64 other = await(s.openTeamChat());
        f.db->execute(QStringLiteral("CREATE TRIGGER keep_chats BEFORE DELETE ON chats BEGIN SELECT RAISE(ABORT, 'no'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError, await(s.deleteChat(id)));
        QCOMPARE(f.messagesOf(id).size(), 2);
        QCOMPARE(f.participantsOf(id).size(), 1);
        f.db->execute(QStringLiteral("DROP TRIGGER keep_chats"));
        await(s.deleteChat(id));
        QVERIFY(!chatById(*f.db, id));
        QCOMPARE(f.messagesOf(id).size(), 0);
        QCOMPARE(f.participantsOf(id).size(), 0);
        QVERIFY(!s.readMarker(id).isEmpty()); // markers outlive their chat
        QVERIFY(chatById(*f.db, other));
        QVERIFY(orderRowForChat(*f.db, 42)); // the order stays
    }

    void lookups()
    {
        ChatFixture f;
        f.addOrder(42, QStringLiteral("В корзине"), QStringLiteral("В работе"), {}, {}, QStringLiteral("2026-03-01T10:00:00.000"));
        f.addMember(8, QStringLiteral("Борис"), QStringLiteral("staff"), QStringLiteral("2026-02-01T10:00:00.000"));
        QVERIFY(orderRowForChat(*f.db, 42));
        QVERIFY(!orderRowForChat(*f.db, 43));
        QVERIFY(teamMemberById(*f.db, 8));
        QVERIFY(!teamMemberById(*f.db, 9));
        QVERIFY(!chatById(*f.db, 1));
        f.addMessage(5, QStringLiteral("a"), QStringLiteral("2026-03-14T10:00:00.000"), {}, QStringLiteral("второе"));
        f.addMessage(5, QStringLiteral("a"), QStringLiteral("2026-03-13T10:00:00.000"), {}, QStringLiteral("первое"));
        const Rows msgs = listChatMessages(*f.db, 5);
        QCOMPARE(msgs.first().value("content").toString(), QStringLiteral("первое"));
    }

    void textMemberIdIsParsed()
    {
        ChatFixture f;
        f.db->rawInsert(QStringLiteral("INSERT INTO chats (id, type, title, createdAt) VALUES (?, 'dm', 'x', '2026')"), {kDirectChatBase + 7});
        f.db->rawInsert(QStringLiteral("INSERT INTO chat_participants (id, chatId, memberId, name, role) VALUES (1, ?, 0, 'Я', 'admin')"),
                        {kDirectChatBase + 7});
        f.db->rawInsert(QStringLiteral("INSERT INTO chat_participants (id, chatId, memberId, name) VALUES (2, ?, ' 7 ', 'Ольга')"),
                        {kDirectChatBase + 7});
        QCOMPARE(directChatMemberId(*f.db, *chatById(*f.db, kDirectChatBase + 7)), std::optional<qint64>(7));
    }

    void mentionTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mention");
        QTest::newRow("bare") << "@ассистент" << true;
        QTest::newRow("blanks and capitals") << "  @Assistant сколько" << true;
        QTest::newRow("brand") << "@ТАРВОЛЕН привет" << true;
        QTest::newRow("blank after @") << "@ ассистент привет" << false;
        QTest::newRow("in the middle") << "скажи @ассистент" << false;
    }
    void mentionTest()
    {
        QFETCH(QString, text);
        QTEST(isAssistantMention(text), "mention");
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestChatService)
#include "tst_chatservice.moc"
