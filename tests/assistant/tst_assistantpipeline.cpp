// The message pipeline over a real database file and the language-model
// stand-in on 127.0.0.1: the order of its stages, what reaches the model,
// failures, the note with its undo and the operator's summaries.
#include "../common/testmain.h"
#include "assistantrig.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/operatorcontext.h"
#include "assistant/understanding/pipeline.h"
#include "diagnostics/telemetry.h"
#include "money/advisor.h"

#include <QSignalSpy>
#include <QTest>
#include <tuple>

using namespace tarvolen;
using namespace tarvolen::aiproxy;
using tarvolen::test::await;

namespace {

bool isRouterRequest(const RecordedRequest &r) { return r.systemText().startsWith(QStringLiteral("Ты маршрутизатор")); }

void insertRow(const QString &table, const Row &row)
{
    auto db = await(DatabaseService::instance().getDatabase());
    try {
        db->insert(table, row);
    } catch (const DbError &e) {
        QFAIL(qPrintable(table + QStringLiteral(": ") + e.text()));
    }
}

void addOrder(qint64 id, const QString &title, const QString &amount, const QString &status, const QString &client = {})
{
    insertRow(QStringLiteral("notes"), Row{{"id", id},
                                           {"type", QStringLiteral("задача")},
                                           {"title", title},
                                           {"body", QString()},
                                           {"amount", amount},
                                           {"status", status},
                                           {"clientName", client},
                                           {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
}

} // namespace

class TestAssistantPipeline : public QObject, public test::AssistantRig
{
    Q_OBJECT

    int routerRequests() const
    {
        int n = 0;
        for (const RecordedRequest &r : m_server->requests())
            n += isRouterRequest(r) ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void init() { QVERIFY(start(500)); }
    void cleanup() { stop(); }

    void blankInputStoresNothing()
    {
        send(QStringLiteral("   "));
        QCOMPARE(await(loadChatMessages()).size(), 0);
        QVERIFY(!m_state->busy());
    }

    // The user's own words first, then the photos' texts in reading order.
    void attachmentTextsFollowTheTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("typed") << QStringLiteral("  проверь ") << QStringLiteral("проверь\n\nСчёт № 12\n\nИтого: 5 000");
        QTest::newRow("blank typed") << QStringLiteral("   ") << QStringLiteral("Счёт № 12\n\nИтого: 5 000");
    }
    void attachmentTextsFollowTheTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        m_state->pendingAttachmentTexts = {QStringLiteral("Счёт № 12"), QStringLiteral("Итого: 5 000")};
        QSignalSpy chips(m_state.get(), &AssistantScreenState::attachmentsChanged);
        send(typed);
        const Rows rows = await(loadChatMessages());
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first().value(QStringLiteral("text")).toString(), sent);
        QVERIFY(m_state->pendingAttachmentTexts.isEmpty());
        QCOMPARE(chips.size(), 1);
    }

    void draftPendingIgnoresTheMessage()
    {
        m_state->setPendingDraft({{QStringLiteral("fio"), QStringLiteral("Олег")}});
        send(QStringLiteral("привет"));
        QCOMPARE(m_state->inputText(), QStringLiteral("привет"));
        QCOMPARE(await(loadChatMessages()).size(), 0);
    }

    void localStagesNeverAskTheModel()
    {
        addOrder(1, QStringLiteral("Съёмка"), QStringLiteral("50000"), QStringLiteral("В работе"));
        send(QStringLiteral("Привет!"));
        QCOMPARE(lastBot(), QStringLiteral("На связи. Диктуйте или пишите, что записать."));
        send(QStringLiteral("сколько всего заказов"));
        QCOMPARE(lastBot(), QStringLiteral("Всего заказов и задач: 1."));
        QVERIFY(m_server->requests().isEmpty());
        // Stored in the order of the calls, user before bot.
        const Rows rows = await(loadChatMessages());
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).value(QStringLiteral("role")).toString(), QStringLiteral("user"));
        QCOMPARE(rows.at(1).value(QStringLiteral("role")).toString(), QStringLiteral("bot"));
        QVERIFY(!m_state->busy());
    }

    void chatGoesToTheOperator()
    {
        addOrder(1, QStringLiteral("Редизайн лендинга"), QStringLiteral("50000"), QStringLiteral("В работе"));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("{\"intent\":\"chat\"}")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("**Коротко:** Редизайн лендинга идёт по плану")));
        send(QStringLiteral("как идут дела по работе"));
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(isRouterRequest(m_server->requests().at(0)));
        const QString system = m_server->requests().at(1).systemText();
        QVERIFY(system.startsWith(QStringLiteral("Ты ОПЕРАТОР приложения ТАРВОЛЕН")));
        QVERIFY(system.contains(QStringLiteral("СВОДКА БАЗЫ:\nЗаказов: 1 (в работе 1, закрыто 0). Клиентов: 0.")));
        QVERIFY(system.contains(QStringLiteral("КЛИЕНТЫ:\nнет")));
        QCOMPARE(lastBot(), QStringLiteral("Коротко: Редизайн лендинга идёт по плану"));
        QCOMPARE(m_state->lastOrderId, qint64(1));
    }

    void refusalIsAskedAgainThenReplaced()
    {
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("{\"intent\":\"chat\"}")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("У меня нет доступа к базе")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("Я всего лишь бот, к сожалению, не могу")));
        send(QStringLiteral("как дела с деньгами"));
        QCOMPARE(m_server->requests().size(), 3);
        QVERIFY(m_server->requests().at(2).systemText().contains(QStringLiteral("Предыдущий ответ был отказом и ОТКЛОНЁН.")));
        QVERIFY(lastBot().startsWith(QStringLiteral("Чтобы я сразу собрал карточку")));
    }

    void networkFailureGivesTheTextBack()
    {
        for (int i = 0; i < 3; ++i)
            m_server->enqueue(ScriptedReply::dropped());
        const QString brief = QStringLiteral("Съёмка для Олега 50000 в пятницу");
        send(brief);
        QCOMPARE(m_state->inputText(), brief);
        QVERIFY(lastBot().startsWith(QStringLiteral("Не дотянулся до сервера ИИ")));
        const Rows rows = await(loadChatMessages());
        QCOMPARE(rows.first().value(QStringLiteral("text")).toString(), brief);
        QVERIFY(!m_state->busy());
    }

    void proxyErrorIsShownAsItStands()
    {
        m_server->enqueue(ScriptedReply::withStatus(429));
        send(QStringLiteral("как там мой лендинг"));
        QVERIFY(lastBot().startsWith(QStringLiteral("Дневной лимит ИИ исчерпан")));
        QVERIFY(m_state->inputText().isEmpty());
    }

    void confirmationByTyping_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("reply");
        QTest::newRow("ок") << "ок" << true << "applied";
        QTest::newRow("давай не будем") << "давай не будем" << false << "Понял.";
        QTest::newRow("да нет") << "да нет" << false << "Понял.";
        QTest::newRow("нет") << "нет" << false << "Отменил, ничего не тронул.";
    }
    void confirmationByTyping()
    {
        QFETCH(QString, answer);
        QFETCH(bool, applied);
        QFETCH(QString, reply);
        int runs = 0;
        m_table->setHandler(QStringLiteral("update_task"), [&runs](AssistantScreenState &s, JsonNode, QString) -> QCoro::Task<void> {
            ++runs;
            const QString text = QStringLiteral("applied");
            co_await s.reply(text);
        });
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"update_task","fields":{"amountAdd":"-50000"}})")));
        send(QStringLiteral("убери 50000 из бюджета"));
        QVERIFY(m_state->hasConfirmation());
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Изменить заказ последний обсуждаемый?"));
        send(answer);
        QVERIFY(!m_state->hasConfirmation());
        QCOMPARE(runs, applied ? 1 : 0);
        QCOMPARE(lastBot(), reply);
        if (!applied && reply != QStringLiteral("Отменил, ничего не тронул.")) {
            // The refusal is said first, then the message is handled as new.
            const QList<ChatMessage> &conv = m_state->store().conversation();
            QCOMPARE(conv.at(1).text, QStringLiteral("Отменил, ничего не тронул."));
        }
    }

    void noteAndItsUndo()
    {
        QList<qint64> trashed;
        m_table->createTaskWithReminder = [](JsonNode intent, QString message) -> QCoro::Task<qint64> {
            auto db = co_await DatabaseService::instance().getDatabase();
            const qint64 id = db->insert(QStringLiteral("notes"), Row{{"type", fieldText(intent, QStringLiteral("type"))},
                                                                      {"title", fieldText(intent, QStringLiteral("title"))},
                                                                      {"body", message},
                                                                      {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
            co_return id;
        };
        m_table->trashNote = [&trashed](qint64 id) -> QCoro::Task<void> {
            trashed << id;
            co_return;
        };
        m_server->enqueue(ScriptedReply::answer(
            QStringLiteral(R"({"intent":"note","type":"задача","category":"личное","title":"Купить хлеб","datetime":"2026-03-15T09:00:00"})")));
        send(QStringLiteral("напомни завтра купить хлеб"));
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Записать: Купить хлеб?"));
        QCOMPARE(m_state->confirmationDetails(), QStringLiteral("напомню 15.03"));
        send(QStringLiteral("да"));
        QCOMPARE(lastBot(), QStringLiteral("Создал запись: Купить хлеб (задача)"));
        QVERIFY(m_state->hasUndo());
        QCOMPARE(m_state->undoText(), QStringLiteral("Запись «Купить хлеб» создана"));
        QVERIFY(m_state->lastMention.has_value());
        const qint64 id = m_state->lastMention->id;
        m_state->runUndo();
        QTRY_COMPARE(lastBot(), QStringLiteral("Убрал запись «Купить хлеб»."));
        QCOMPARE(trashed, QList<qint64>{id});
        QVERIFY(!m_state->lastMention.has_value());
        QVERIFY(!m_state->hasUndo());
    }

    void noteWithoutAnythingToRecordAsks()
    {
        m_table->createTaskWithReminder = [](JsonNode, QString) -> QCoro::Task<qint64> { co_return 1; };
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"note"})")));
        send(QStringLiteral("хочу отдохнуть сегодня немного"));
        QVERIFY(lastBot().startsWith(QStringLiteral("Это записать заметкой?")));
    }

    void unknownIntentGetsTheOperator()
    {
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"worklog","minutes":"0"})")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("Ответ оператора")));
        send(QStringLiteral("поработал над монтажом"));
        QCOMPARE(lastBot(), QStringLiteral("Ответ оператора"));
    }

    void createReplyRoutesTheBriefAgain()
    {
        QStringList handled;
        m_table->draftIsEmpty = [](const JsonNode &intent, const QString &) {
            return fieldText(intent, QStringLiteral("title")).isEmpty();
        };
        m_table->setHandler(QStringLiteral("task"), [&handled](AssistantScreenState &, JsonNode intent, QString message) -> QCoro::Task<void> {
            handled << fieldText(intent, QStringLiteral("title")) + QLatin1Char('|') + message;
            co_return;
        });
        const QString brief = QStringLiteral("Клиент Олег, съёмка свадьбы, бюджет 120000, 20 июня");
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"chat"})")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("Похоже на заказ.")));
        send(brief);
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"task"})")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral(R"({"intent":"task","title":"Съёмка свадьбы"})")));
        send(QStringLiteral("давай оформляй"));
        QCOMPARE(handled, QStringList{QStringLiteral("Съёмка свадьбы|") + brief + QStringLiteral("\n\nКоманда: давай оформляй")});
        QCOMPARE(m_server->requests().last().lastUserText(), brief + QStringLiteral("\n\nКоманда: давай оформляй"));
        QVERIFY(m_state->lastBrief.isEmpty());
    }

    void unreadableAnswersFallBackAfterOneRetry()
    {
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("не JSON")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("{\"no\":\"intent\"}")));
        m_server->enqueue(ScriptedReply::answer(QStringLiteral("Оператор ответил")));
        send(QStringLiteral("расскажи что-нибудь про работу"));
        QCOMPARE(routerRequests(), 2);
        QVERIFY(m_server->requests().at(1).body.contains("\"temperature\":0,"));
        QVERIFY(m_server->requests().at(1).systemText().endsWith(
            QStringLiteral(" ВЕРНИ ТОЛЬКО JSON, без единого слова вне JSON. Команда создать проект или заказ это intent task.")));
        QCOMPARE(lastBot(), QStringLiteral("Оператор ответил"));
    }

    void personalDataNeverReachesTheModel()
    {
        // Requisites, clients and a brief, each with the data a model must not see.
        Prefs &p = Prefs::instance();
        p.setValue(QStringLiteral("inn"), QStringLiteral("500100732259"));
        p.setValue(QStringLiteral("phone"), QStringLiteral("+7 900 765-43-21"));
        p.setValue(QStringLiteral("email"), QStringLiteral("me@own.ru"));
        p.setValue(QStringLiteral("card"), QStringLiteral("2202 2000 1234 5678"));
        p.setValue(QStringLiteral("account"), QStringLiteral("40817810099910004312"));
        insertRow(QStringLiteral("clients"), Row{{"name", QStringLiteral("Олег")}, {"phone", QStringLiteral("8 (912) 345-67-89")},
                                                 {"email", QStringLiteral("oleg@client.ru")},
                                                 {"notes", QStringLiteral("ИНН 7707083893, wa.me/79161234567")},
                                                 {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        insertRow(QStringLiteral("clients"), Row{{"name", QStringLiteral("Марина")}, {"phone", QStringLiteral("999 123 45 67")},
                                                 {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        const QStringList secrets{QStringLiteral("500100732259"), QStringLiteral("+7 900 765-43-21"), QStringLiteral("me@own.ru"),
                                  QStringLiteral("2202 2000 1234 5678"), QStringLiteral("40817810099910004312"),
                                  QStringLiteral("8 (912) 345-67-89"), QStringLiteral("oleg@client.ru"), QStringLiteral("7707083893"),
                                  QStringLiteral("79161234567"), QStringLiteral("999 123 45 67"), QStringLiteral("+7 (903) 555-44-33"),
                                  QStringLiteral("brief@mail.ru"), QStringLiteral("2200 1111 2222 3333")};

        // The model answers with whatever labels it was given.
        m_server->setHandler([](const RecordedRequest &r) {
            static const QRegularExpression label(QStringLiteral("\\[(ТЕЛ|ПОЧТА|КАРТА)\\d+\\]"));
            QStringList labels;
            auto it = label.globalMatch(r.lastUserText() + r.systemText());
            while (it.hasNext())
                labels << it.next().captured();
            if (isRouterRequest(r)) {
                const QString phone = labels.isEmpty() ? QString() : labels.first();
                return ScriptedReply::answer(QStringLiteral(R"({"intent":"task","title":"Съёмка","contact":"%1"})").arg(phone));
            }
            return ScriptedReply::answer(QStringLiteral("Контакты: ") + labels.join(QStringLiteral(", ")));
        });
        JsonNode routed;
        m_table->setHandler(QStringLiteral("task"), [&routed](AssistantScreenState &, JsonNode intent, QString) -> QCoro::Task<void> {
            routed = intent;
            co_return;
        });
        send(QStringLiteral("Бриф: съёмка, звонить +7 (903) 555-44-33, почта brief@mail.ru, карта 2200 1111 2222 3333"));
        QCOMPARE(fieldText(routed, QStringLiteral("contact")), QStringLiteral("+7 (903) 555-44-33"));

        m_server->setHandler([handler = ReplyHandler()](const RecordedRequest &r) {
            static const QRegularExpression label(QStringLiteral("\\[(ТЕЛ|ПОЧТА|КАРТА|ИНН|СЧЕТ)\\d+\\]"));
            if (isRouterRequest(r))
                return ScriptedReply::answer(QStringLiteral(R"({"intent":"chat"})"));
            QStringList labels;
            auto it = label.globalMatch(r.systemText());
            while (it.hasNext())
                labels << it.next().captured();
            return ScriptedReply::answer(QStringLiteral("Контакты: ") + labels.join(QStringLiteral(", ")));
        });
        send(QStringLiteral("какие контакты у Олега и Марины"));
        const QString answer = lastBot();
        for (const QString &s : {QStringLiteral("8 (912) 345-67-89"), QStringLiteral("oleg@client.ru"), QStringLiteral("999 123 45 67"),
                                 QStringLiteral("500100732259"), QStringLiteral("2202 2000 1234 5678")})
            QVERIFY2(answer.contains(s), qPrintable(s + QStringLiteral(" missing from: ") + answer));

        QVERIFY(m_server->requests().size() >= 3);
        for (const RecordedRequest &r : m_server->requests()) {
            const QString body = QString::fromUtf8(r.body);
            for (const QString &s : secrets) {
                const qsizetype at = body.indexOf(s);
                QVERIFY2(at < 0, qPrintable(s + QStringLiteral(" reached the model: ") + body.mid(std::max<qsizetype>(0, at - 80), 160)));
            }
        }
    }

    void failedCheckIsNotAllClear()
    {
        AdvisorResult failed;
        failed.failed = true;
        QCOMPARE(doubtfulPointsText(failed), QStringLiteral("Проверка не прошла — расхождения могут быть"));
        QCOMPARE(doubtfulPointsText(AdvisorResult()), QStringLiteral("расхождений нет"));
        AdvisorResult one;
        AdvisorFinding f;
        f.title = QStringLiteral("Долг");
        f.body = QStringLiteral("Клиент не платит");
        one.findings.append(f);
        QCOMPARE(doubtfulPointsText(one), QStringLiteral("- Долг. Клиент не платит"));
    }

    void emptyDatabaseSummary()
    {
        const QString context = await(buildOperatorContext(*m_state, QStringLiteral("что там?")));
        QVERIFY(context.contains(QStringLiteral("Заказов: 0 (в работе 0, закрыто 0). Клиентов: 0.")));
        QVERIFY(context.contains(QStringLiteral("Доход (гонорары): 0 ₽ · расходы 0 ₽ · прибыль 0 ₽.")));
        QVERIFY(!context.contains(QStringLiteral("ЗАКАЗЫ")));
        QVERIFY(context.contains(QStringLiteral("КЛИЕНТЫ:\nнет")));
        QVERIFY(context.endsWith(QStringLiteral("расхождений нет")));
    }

    void thirtyOrdersListTwentyFive()
    {
        for (int i = 1; i <= 30; ++i)
            addOrder(i, QStringLiteral("Заказ номер %1").arg(i), QStringLiteral("1000"), QStringLiteral("В работе"));
        const QString summary = await(loadDatabaseSummary(QStringLiteral("что там?")));
        QCOMPARE(summary.count(QStringLiteral("\n- «Заказ номер")), 25);
        QVERIFY(summary.contains(QStringLiteral("…и ещё 5 заказов, они сюда не поместились.")));
        QVERIFY(summary.contains(QStringLiteral("ЗАКАЗЫ (активные первыми):")));
        QVERIFY(summary.contains(QStringLiteral("⚠ В 30 заказах гонорар не выделен")));
    }

    void teamAndFreePositions()
    {
        addOrder(1, QStringLiteral("Лендинг"), QStringLiteral("1000"), QStringLiteral("В работе"));
        addOrder(2, QStringLiteral("Старый сайт"), QStringLiteral("1000"), QStringLiteral("Завершено"));
        insertRow(QStringLiteral("team_members"), Row{{"id", 7}, {"name", QStringLiteral("Иван")}, {"role", QStringLiteral("дизайнер")},
                                                      {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        insertRow(QStringLiteral("team_members"), Row{{"id", 8}, {"name", QStringLiteral("Лена")},
                                                      {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        for (const auto &[task, member, role] : {std::tuple{1, 7, "дизайнер"}, std::tuple{2, 7, "дизайнер"}, std::tuple{1, 0, "монтажёр"}})
            insertRow(QStringLiteral("task_assignees"), Row{{"taskId", task}, {"memberId", member}, {"role", QString::fromUtf8(role)},
                                                            {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        const QString summary = await(loadDatabaseSummary(QStringLiteral("вопрос")));
        QVERIFY2(summary.contains(QStringLiteral("КОМАНДА И ИХ ЗАДАЧИ:\n- Иван (дизайнер): «Лендинг»\n- Лена: активных назначений нет")),
                 qPrintable(summary));
        QVERIFY(summary.endsWith(QStringLiteral("СВОБОДНЫЕ ПОЗИЦИИ (роль не закрыта человеком):\n- монтажёр — «Лендинг»")));
    }

    void historyKeepsTheLastSixteen()
    {
        for (int i = 0; i < 40; ++i)
            await(m_state->store().appendChatMessage(i % 2 ? QStringLiteral("bot") : QStringLiteral("user"), QString::number(i)));
        const QList<AiChatMessage> h = recentHistoryForLlm(*m_state);
        QCOMPARE(h.size(), 16);
        QCOMPARE(h.first().text, QStringLiteral("24"));
        QCOMPARE(h.last().text, QStringLiteral("39"));
        QCOMPARE(h.last().role, QStringLiteral("assistant"));
    }

    void welcomeOnceAfterTheLoad()
    {
        await(m_state->store().postWelcomeOnce());
        await(m_state->store().postWelcomeOnce());
        QCOMPARE(await(loadChatMessages()).size(), 3);
        AssistantScreenState second;
        await(second.store().loadConversation());
        await(second.store().postWelcomeOnce());
        QCOMPARE(second.store().count(), 3);
        QVERIFY(second.store().conversation().last().text.startsWith(QStringLiteral("Привет! Я ваш ассистент ТАРВОЛЕН.")));
    }

    void loadStripsOnlyAssistantText()
    {
        await(insertChatMessage(QStringLiteral("bot"), QStringLiteral("**Итого:** 5 000 ₽")));
        await(insertChatMessage(QStringLiteral("user"), QStringLiteral("**моё**")));
        await(insertChatMessage(QStringLiteral("bot"), QStringLiteral("**карта**"), QStringLiteral("card"), QStringLiteral("{}")));
        ConversationStore store;
        QVERIFY(await(store.loadConversation()));
        QCOMPARE(store.count(), 3);
        QCOMPARE(store.conversation().at(2).text, QStringLiteral("Итого: 5 000 ₽"));
        QCOMPARE(store.conversation().at(1).text, QStringLiteral("**моё**"));
        QCOMPARE(store.conversation().at(0).text, QStringLiteral("**карта**"));
        QCOMPARE(store.conversation().at(0).payload, QStringLiteral("{}"));
        QVERIFY(!store.loadingHistory());
    }

    void loadedHistoryMatchesTheStoredRows()
    {
        // Every field as the table holds it, against the row maps read the plain way.
        auto db = await(DatabaseService::instance().getDatabase());
        const auto put = [&](const char *role, const QString &text, const char *kind, const QVariant &payload) {
            db->insert(QStringLiteral("chat_messages"), {{QStringLiteral("role"), QString::fromUtf8(role)}, {QStringLiteral("text"), text},
                                                          {QStringLiteral("kind"), QString::fromUtf8(kind)}, {QStringLiteral("payload"), payload},
                                                          {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
        };
        put("user", QStringLiteral("* не список"), "text", QVariant());
        put("bot", QStringLiteral("### Итог\n* один\n  • два"), "text", QVariant());
        put("bot", QStringLiteral("**Заказ** «Сайт»"), "card", QStringLiteral(R"({"card":"order","id":7})"));
        put("bot", QStringLiteral(""), "text", QStringLiteral("{}"));
        put("system", QStringLiteral("__как есть__"), "note", QVariant());
        put("bot", QStringLiteral("Ёлка 🎄 `код`"), "text", QVariant());
        const Rows rows = await(loadChatMessages());
        ConversationStore store;
        QVERIFY(await(store.loadConversation()));
        QCOMPARE(store.count(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const Row &r = rows.at(rows.size() - 1 - i);
            const ChatMessage &m = store.conversation().at(i);
            const QString role = r.value(QStringLiteral("role")).toString();
            const QString kind = r.value(QStringLiteral("kind")).toString();
            const QString text = r.value(QStringLiteral("text")).toString();
            QCOMPARE(m.role, role);
            QCOMPARE(m.kind, kind);
            QCOMPARE(m.text, role == QLatin1String("bot") && kind == QLatin1String("text") ? stripMarkdown(text) : text);
            QCOMPARE(m.payload, r.value(QStringLiteral("payload")).isNull() ? QString() : r.value(QStringLiteral("payload")).toString());
        }
        QCOMPARE(store.conversation().at(4).text, QStringLiteral("Итог\n- один\n  - два"));
        QCOMPARE(store.conversation().at(0).text, QStringLiteral("Ёлка 🎄 код"));
        QCOMPARE(store.conversation().at(5).text, QStringLiteral("* не список"));
    }

    void failedLoadEndsTheSpinner()
    {
        {
            auto db = await(DatabaseService::instance().getDatabase());
            db->execute(QStringLiteral("DROP TABLE chat_messages"));
        }
        ConversationStore store;
        QVERIFY(!await(store.loadConversation()));
        QVERIFY(!store.loadingHistory());
        QCOMPARE(store.count(), 0);
    }

    void blankBotTextKeepsTheLastReply()
    {
        await(m_state->store().appendChatMessage(QStringLiteral("bot"), QStringLiteral("первый")));
        await(m_state->store().appendChatMessage(QStringLiteral("bot"), QStringLiteral("   ")));
        QCOMPARE(m_state->store().lastBotReply(), QStringLiteral("первый"));
        QCOMPARE(m_state->store().count(), 2);
    }

    void expenseCardProfitByTheMoneyCore()
    {
        // Budget 100 000 with a fee of 60 000: 15 000 own costs, 10 000 of them covered by transit.
        insertRow(QStringLiteral("notes"), Row{{"id", 5}, {"type", QStringLiteral("задача")}, {"title", QStringLiteral("Съёмка")},
                                               {"body", QString()}, {"amount", QStringLiteral("100000")}, {"fee", QStringLiteral("60000")},
                                               {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        insertRow(QStringLiteral("expenses"), Row{{"taskId", 5}, {"category", QStringLiteral("Прочее")}, {"title", QStringLiteral("зал")},
                                                  {"amount", QStringLiteral("30000")}, {"payer", QStringLiteral("client")},
                                                  {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        insertRow(QStringLiteral("expenses"), Row{{"taskId", 5}, {"category", QStringLiteral("Прочее")}, {"title", QStringLiteral("свет")},
                                                  {"amount", QStringLiteral("15000")}, {"payer", QString()},
                                                  {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        await(m_state->store().postExpenseCard(5, {{QStringLiteral("свет"), QStringLiteral("15 000 ₽")}}));
        const ChatMessage card = m_state->store().conversation().first();
        QCOMPARE(card.kind, QStringLiteral("card"));
        QCOMPARE(card.text, QStringLiteral("Расход по заказу «Съёмка»: свет 15 000 ₽. Итого расход 15 000 ₽, прибыль 55 000 ₽."));
        QVERIFY(card.payload.contains(QStringLiteral(R"("profit":"55 000 ₽","profitPositive":true)")));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAssistantPipeline)
#include "tst_assistantpipeline.moc"
