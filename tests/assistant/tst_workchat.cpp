// The assistant in the team's work chats: the local answers about a project
// chat's order (pure), and the mention end to end over a real database, the
// language-model stand-in on 127.0.0.1 and alarms on a fake notifier.
#include "../common/testmain.h"
#include "assistantrig.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "assistant/understanding/workchat.h"
#include "chats/chatservice.h"
#include "chats/ui/chatroomstate.h"
#include "diagnostics/telemetry.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "platform/prefs.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::aiproxy;
using tarvolen::test::await;

namespace {

const QDateTime kNow(QDate(2026, 7, 1), QTime(9, 0));
constexpr qint64 kProjectChat = kProjectChatBase + 1;

QString steps(int all, int done)
{
    QStringList items;
    for (int i = 0; i < all; ++i)
        items << QStringLiteral(R"({"text":"Шаг %1","done":%2})").arg(i + 1).arg(i < done ? "true" : "false");
    return u'[' + items.join(u',') + u']';
}

OrderChatContext romashka()
{
    OrderChatContext c;
    c.order = Row{{"id", 1}, {"title", "Ромашка"}, {"status", "В работе"}, {"amount", "100000"}, {"fee", "60000"},
                  {"clientName", " Анна "}, {"contact", "+7 900 000-00-00"}, {"deadline", "2026-07-02T18:00:00"},
                  {"checklist", steps(10, 3)}};
    c.expenses = {Row{{"title", "Студия"}, {"amount", "8000"}, {"payer", "client"}},
                  Row{{"title", ""}, {"category", "Такси"}, {"amount", "2000"}, {"payer", ""}}};
    c.assignments = {Row{{"role", "дизайнер"}, {"memberId", 0}, {"memberName", ""}},
                     Row{{"role", ""}, {"memberId", 0}, {"memberName", ""}},
                     Row{{"role", "оператор"}, {"memberId", "5"}, {"memberName", "Оля"}}};
    return c;
}

QVariant scalar(const QString &sql)
{
    const Rows r = test::openDb()->rawQuery(sql);
    return r.isEmpty() ? QVariant() : r.first().cbegin().value();
}

} // namespace

class TestWorkChat : public QObject, public test::AssistantRig
{
    Q_OBJECT

    void addOrder(const Row &columns)
    {
        Row row{{"type", QStringLiteral("задача")}, {"body", QString()}, {"createdAt", QStringLiteral("2026-06-01T10:00:00.000")}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            row.insert(it.key(), it.value());
        test::openDb()->insert(QStringLiteral("notes"), row);
    }
    void projectChat()
    {
        addOrder({{"id", 1}, {"title", "Ромашка"}, {"status", "В работе"}, {"amount", "100000"}, {"fee", "60000"},
                  {"deadline", "2026-07-02T18:00:00"}});
        test::openDb()->insert(QStringLiteral("expenses"), Row{{"id", 4}, {"taskId", 1}, {"title", "Такси"}, {"amount", "2000"},
                                                               {"createdAt", "2026-06-10T10:00:00"}});
        auto db = test::openDb();
        insertChat(*db, kProjectChat, QStringLiteral("Ромашка"), QStringLiteral("project"), 1);
    }
    void say(qint64 chatId, const QString &sender, const QString &content, const QString &key = QStringLiteral("m-1"),
             const QString &type = QStringLiteral("text"))
    {
        static qint64 next = 5000;
        test::openDb()->insert(QStringLiteral("messages"),
                               Row{{"id", ++next}, {"chatId", chatId}, {"senderKey", key}, {"senderName", sender},
                                   {"content", content}, {"type", type},
                                   {"createdAt", toIsoLocal(kNow.addSecs(-3600 + next - 5000))}});
    }
    QString lastAssistantMessage(qint64 chatId)
    {
        return scalar(QStringLiteral("SELECT content FROM messages WHERE senderKey = 'assistant' AND chatId = %1 "
                                     "ORDER BY createdAt DESC, id DESC LIMIT 1").arg(chatId)).toString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(start(400, {}, kNow, false));
        ChatService::instance().resetForTest();
    }
    void cleanup()
    {
        ChatService::instance().resetForTest();
        stop();
    }

    // --- local answers ---

    void orderTopics_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer"); // "" for none
        QTest::newRow("expenses before dates")
            << "какие расходы и сроки" << "Расходы по «Ромашка» — всего 10 000 ₽:\n• Студия — 8 000 ₽\n• Такси — 2 000 ₽";
        QTest::newRow("сколько стоит")
            << "сколько стоит?" << "Деньги по заказу «Ромашка»:\nБюджет 100 000 ₽ · гонорар 60 000 ₽ · расходы 10 000 ₽ · ваш результат 60 000 ₽.";
        QTest::newRow("когда сдаём") << "когда сдаём" << "Сдача: 02.07 в 18:00 (завтра).";
        QTest::newRow("team") << "кто на проекте" << "Команда на «Ромашка»:\n• дизайнер — не назначен\n• слот свободен\n• оператор — Оля";
        QTest::newRow("stages") << "этапы"
                                << "Этапы «Ромашка»: 3 из 10 закрыто.\n✓ Шаг 1\n✓ Шаг 2\n✓ Шаг 3\n○ Шаг 4\n○ Шаг 5\n○ Шаг 6\n○ Шаг 7\n○ Шаг 8\n…и ещё 2";
        QTest::newRow("client") << "дай телефон заказчика" << "Клиент: Анна · контакт: +7 900 000-00-00.";
        QTest::newRow("status")
            << "Что с заказом?"
            << "«Ромашка» — В работе.\nБюджет 100 000 ₽ · гонорар 60 000 ₽ · расходы 10 000 ₽ · ваш результат 60 000 ₽.\n"
               "Сдача: 02.07 в 18:00 (завтра).\nКоманда: 1 из 3 позиций закрыто.\nЭтапы: 3 из 10 закрыто, ближайший — Шаг 4.";
        QTest::newRow("none") << "посоветуй подрядчика" << "";
    }
    void orderTopics()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QCOMPARE(answerOrderTopic(question, romashka(), kNow).value_or(QString()), answer);
    }

    void overrunAndEmptyOrder()
    {
        OrderChatContext c = romashka();
        c.order.insert("fee", "95000"); // transit 5 000, all of it spent by the client's studio
        QCOMPARE(orderMoneyLine(c), QStringLiteral("Бюджет 100 000 ₽ · гонорар 95 000 ₽ · расходы 10 000 ₽ · перерасход 2 000 ₽ · ваш результат 93 000 ₽."));
        OrderChatContext bare;
        bare.order = Row{{"title", ""}, {"checklist", "{битый"}};
        QCOMPARE(describeOrderForChat(bare, kNow), QStringLiteral("«Без названия» — в работе."));
        QCOMPARE(answerOrderTopic(QStringLiteral("сумма?"), bare, kNow).value_or(QString()),
                 QStringLiteral("Бюджет по заказу «Без названия» не записан. Назовите сумму — занесу."));
        const QString facts = buildOrderChatContext(c);
        QVERIFY(facts.startsWith(QStringLiteral("ЗАКАЗ ЭТОГО ЧАТА:\nНазвание: Ромашка\nСтатус: В работе\nКлиент: Анна\n")));
        QVERIFY(facts.contains(QStringLiteral("Перерасход сверх бюджета клиента: 2 000 ₽ — на столько урезан гонорар.")));
        QVERIFY(facts.endsWith(QStringLiteral("- [ ] Шаг 10")));
    }

    void relativeDays_data()
    {
        QTest::addColumn<QDateTime>("deadline");
        QTest::addColumn<QString>("text");
        QTest::newRow("late tonight") << QDateTime(QDate(2026, 7, 1), QTime(23, 0)) << "сегодня";
        QTest::newRow("tomorrow") << QDateTime(QDate(2026, 7, 2), QTime(0, 30)) << "завтра";
        QTest::newRow("two days ago") << QDateTime(QDate(2026, 6, 29), QTime(18, 0)) << "просрочена на 2 дн.";
        QTest::newRow("ahead") << QDateTime(QDate(2026, 7, 5), QTime(10, 0)) << "через 4 дн.";
    }
    void relativeDays()
    {
        QFETCH(QDateTime, deadline);
        QFETCH(QString, text);
        QCOMPARE(relativeDayText(deadline, kNow), text);
    }

    void slots_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariant>("memberId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("open role") << "дизайнер" << QVariant(0) << "" << "дизайнер — не назначен";
        QTest::newRow("open slot") << "" << QVariant(0) << "" << "слот свободен";
        QTest::newRow("synced text id") << " оператор " << QVariant("7") << " Оля " << "оператор — Оля";
        QTest::newRow("name without id") << "" << QVariant() << "Петя" << "слот свободен";
    }
    void slots()
    {
        QFETCH(QString, role);
        QFETCH(QVariant, memberId);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(describeSlot(Row{{"role", role}, {"memberId", memberId}, {"memberName", name}}), text);
    }

    void checklistSteps_data()
    {
        QTest::addColumn<QString>("checklist");
        QTest::addColumn<QString>("steps"); // text:done;...
        QTest::newRow("empty") << "" << "";
        QTest::newRow("damaged") << "[{\"text\":" << "";
        QTest::newRow("not a list") << "{\"text\":\"a\"}" << "";
        QTest::newRow("mixed") << R"([{"text":"a","done":true},{"text":""},5,{"text":"b","done":"true"}])" << "a:1;b:0";
    }
    void checklistSteps()
    {
        QFETCH(QString, checklist);
        QFETCH(QString, steps);
        QStringList got;
        for (const ChatChecklistStep &s : orderChecklistSteps(Row{{"checklist", checklist}}))
            got << s.text + u':' + (s.done ? u'1' : u'0');
        QCOMPARE(got.join(u';'), steps);
    }

    void mentions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("addressed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("task");
        QTest::newRow("any case and a comma") << "  @Ассистент, что с заказом " << true << "что с заказом" << false;
        QTest::newRow("dash and colon") << "@assistant —: занеси задачу созвон" << true << "занеси задачу созвон" << true;
        QTest::newRow("bare") << "@тарволен" << true << "" << false;
        QTest::newRow("in the middle") << "спроси @ассистент" << false << "" << false;
    }
    void mentions()
    {
        QFETCH(QString, text);
        QFETCH(bool, addressed);
        QFETCH(QString, command);
        QFETCH(bool, task);
        const std::optional<QString> got = mentionCommand(text);
        QCOMPARE(got.has_value(), addressed);
        QCOMPARE(got.value_or(QString()), command);
        QCOMPARE(isTaskCommand(command), task);
    }

    void transcriptKeepsTheLastTwelve()
    {
        Rows messages;
        for (int i = 1; i <= 30; ++i)
            messages << Row{{"senderKey", i % 5 == 0 ? "assistant" : "m-1"}, {"senderName", i == 29 ? "" : "Пётр"},
                            {"content", QString::number(i)}, {"type", i == 28 ? "image" : (i == 27 ? QVariant() : QVariant("text"))}};
        messages << Row{{"senderKey", "m-2"}, {"senderName", "Оля"}, {"content", QString(1500, u'я')}};
        const QStringList lines = buildChatTranscript(messages).split(u'\n');
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.first(), QStringLiteral("Пётр: 16"));
        QVERIFY(lines.contains(QStringLiteral("Пётр: 27")));
        QVERIFY(!lines.contains(QStringLiteral("Пётр: 28")));
        QVERIFY(lines.contains(QStringLiteral("Участник: 29")));
        QCOMPARE(lines.last(), QStringLiteral("Оля: ") + QString(1000, u'я'));
    }

    // --- end to end ---

    void localTopicNeedsNoModel()
    {
        projectChat();
        QVERIFY(await(answerAssistantMention(kProjectChat, QStringLiteral("@Ассистент, какие расходы?"))));
        QCOMPARE(lastAssistantMessage(kProjectChat), QStringLiteral("Расходы по «Ромашка» — всего 2 000 ₽:\n• Такси — 2 000 ₽"));
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT lastPreview FROM chats WHERE id = %1").arg(kProjectChat)).toString(),
                 QStringLiteral("Ассистент: Расходы по «Ромашка» — всего 2 000 ₽:\n• Такси — 2 000 ₽"));
        QVERIFY(!Prefs::instance().value(kChatReadPrefix + QString::number(kProjectChat)).toString().isEmpty());
        // A mention in the middle is nobody's business.
        QVERIFY(!await(answerAssistantMention(kProjectChat, QStringLiteral("спроси @ассистент"))));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), 1);
    }

    void greetings()
    {
        projectChat();
        QVERIFY(await(answerAssistantMention(kProjectChat, QStringLiteral("@ассистент"))));
        QVERIFY(lastAssistantMessage(kProjectChat).startsWith(QStringLiteral("Я на связи и вижу заказ этого чата.")));
        // A chat deleted meanwhile: no row, a general chat.
        QVERIFY(await(answerAssistantMention(kTeamChatId, QStringLiteral("@ассистент!"))));
        QVERIFY(lastAssistantMessage(kTeamChatId).startsWith(QStringLiteral("Я на связи и вижу всю базу")));
    }

    void generalQuestionReachesTheModel()
    {
        projectChat();
        auto db = test::openDb();
        insertChat(*db, kTeamChatId, QStringLiteral("Команда"), QStringLiteral("team"));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("**Один** заказ в работе.")));
        QVERIFY(await(answerAssistantMention(kTeamChatId, QStringLiteral("@ассистент посоветуй, кого нанять"))));
        QCOMPARE(lastAssistantMessage(kTeamChatId), QStringLiteral("Один заказ в работе."));
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(m_server->requests().first().systemText().contains(QStringLiteral("Вопрос задан в общем рабочем чате.")));
    }

    void modelDown_data()
    {
        QTest::addColumn<bool>("project");
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<QString>("local");
        QTest::newRow("503 in a project chat") << true << false
                                               << "«Ромашка» — В работе.\nБюджет 100 000 ₽ · гонорар 60 000 ₽ · расходы 2 000 ₽ · ваш результат 60 000 ₽.\nСдача: 02.07 в 18:00 (завтра).";
        QTest::newRow("time-out in a project chat") << true << true << "«Ромашка» — В работе.";
        QTest::newRow("trashed order: a general chat") << false << false << "В работе 0 из 0 заказов.";
    }
    void modelDown()
    {
        QFETCH(bool, project);
        QFETCH(bool, timeout);
        QFETCH(QString, local);
        projectChat();
        if (!project)
            test::openDb()->execute(QStringLiteral("UPDATE notes SET deletedAt = '2026-06-30T10:00:00' WHERE id = 1"));
        for (int i = 0; i < 3; ++i)
            m_server->enqueue(timeout ? ScriptedReply::answer(QStringLiteral("поздно"), 2000) : ScriptedReply::withStatus(503));
        QVERIFY(await(answerAssistantMention(kProjectChat, QStringLiteral("@ассистент посоветуй подрядчика"))));
        const QString reply = lastAssistantMessage(kProjectChat);
        QVERIFY2(reply.startsWith(QStringLiteral("Нейросеть сейчас недоступна, отвечаю по базе:\n") + local), qPrintable(reply));
    }

    void taskFromChatWithMaskedPhone()
    {
        projectChat();
        say(kProjectChat, QStringLiteral("Анна"), QStringLiteral("позвоните мне +7 900 123-45-67 в пятницу"));
        say(kProjectChat, QStringLiteral("Ассистент"), QStringLiteral("ok"), QStringLiteral("assistant"));
        QString sentUser;
        m_server->setHandler([&](const RecordedRequest &r) {
            sentUser = r.lastUserText();
            const QRegularExpressionMatch label = QRegularExpression(QStringLiteral("\\[[^\\]]+\\]")).match(sentUser);
            const QString title = QStringLiteral("Позвонить ") + (label.hasMatch() ? label.captured() : QString());
            return ScriptedReply::answer(QStringLiteral(R"({"title":"%1","datetime":"2026-07-03T10:00:00"})").arg(title));
        });
        QVERIFY(await(answerAssistantMention(kProjectChat, QStringLiteral("@ассистент занеси задачу перезвонить"))));
        QVERIFY(sentUser.startsWith(QStringLiteral("Недавняя переписка:\nАнна: позвоните мне ")));
        QVERIFY(!sentUser.contains(QStringLiteral("123-45-67")));
        QVERIFY(sentUser.endsWith(QStringLiteral("\n\nКоманда: занеси задачу перезвонить")));
        const QString title = scalar(QStringLiteral("SELECT title FROM notes WHERE id <> 1")).toString();
        QCOMPARE(title, QStringLiteral("Позвонить +7 900 123-45-67"));
        QCOMPARE(lastAssistantMessage(kProjectChat),
                 QStringLiteral("Занёс задачу: Позвонить +7 900 123-45-67. 🔔 напомню 03.07 в 10:00. Проект: Ромашка."));
        const qint64 noteId = scalar(QStringLiteral("SELECT id FROM notes WHERE id <> 1")).toLongLong();
        bool planned = false;
        for (const NotificationKey &k : m_notifier->pending.keys())
            planned = planned || k.record == noteId;
        QVERIFY(planned);
    }

    void reminderAnnouncedOnlyWhenSet_data()
    {
        QTest::addColumn<bool>("notificationsOn");
        QTest::addColumn<QString>("datetime");
        QTest::addColumn<QString>("reply");
        QTest::newRow("switched off") << false << "2026-07-03T10:00:00" << "Занёс задачу: Созвон. Проект: Ромашка.";
        QTest::newRow("unparsable date") << true << "в пятницу" << "Занёс задачу: Созвон. Проект: Ромашка.";
        QTest::newRow("no date") << true << "" << "Занёс задачу: Созвон. Проект: Ромашка.";
    }
    void reminderAnnouncedOnlyWhenSet()
    {
        QFETCH(bool, notificationsOn);
        QFETCH(QString, datetime);
        QFETCH(QString, reply);
        Prefs::instance().setValue(QStringLiteral("notif_deadlines"), notificationsOn);
        projectChat();
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"title":"Созвон","datetime":"%1"})").arg(datetime)));
        QVERIFY(await(answerAssistantMention(kProjectChat, QStringLiteral("@ассистент запиши созвон"))));
        QCOMPARE(lastAssistantMessage(kProjectChat), reply);
        QCOMPARE(scalar(QStringLiteral("SELECT datetime FROM notes WHERE id <> 1")).toString(), datetime);
        QVERIFY(m_notifier->pending.isEmpty());
    }

    void unreadableExtractionRecordsNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("not json") << "Записал!";
        QTest::newRow("title not a string") << R"({"title":5})";
        QTest::newRow("blank title") << R"({"title":"  "})";
    }
    void unreadableExtractionRecordsNothing()
    {
        QFETCH(QString, answer);
        projectChat();
        m_server->enqueue(ScriptedReply::answer(answer));
        QVERIFY(await(answerAssistantMention(kProjectChat, QStringLiteral("@ассистент занеси задачу"))));
        QVERIFY(lastAssistantMessage(kProjectChat).startsWith(QStringLiteral("Не смог понять, что занести.")));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(), 1);
    }

    void roomStoresTheReplyThroughTheHook()
    {
        projectChat();
        installWorkChatAssistant();
        ChatRoomState room;
        room.setChatId(double(kProjectChat));
        room.start();
        QTRY_VERIFY(!room.loading());
        await(room.sendComposerTextTask(QStringLiteral("@ассистент, что с заказом")));
        QVERIFY(lastAssistantMessage(kProjectChat).startsWith(QStringLiteral("«Ромашка» — В работе.")));
        QVERIFY(m_server->requests().isEmpty());
    }
};

TARVOLEN_TEST_MAIN(TestWorkChat)
#include "tst_workchat.moc"
