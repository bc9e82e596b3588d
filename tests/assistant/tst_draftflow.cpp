// Orders from briefs over a real database file and the language-model
// stand-in: a brief through its missing fields to a stored card, a new screen
// restoring it, the confirmation and every row it writes; the append-or-new
// question, the fee and place answers, the split of several orders. Each
// write is whole or nothing (a trigger fails one of its inserts) and its undo
// brings the business tables back.
#include "../common/testmain.h"
#include "assistantrig.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/draftflow.h"
#include "assistant/understanding/pipeline.h"
#include "diagnostics/telemetry.h"
#include "orders/financeright.h"
#include "platform/apperror.h"
#include "platform/signalwait.h"

#include <QTest>
#include <QTimer>

using namespace tarvolen;
using namespace tarvolen::aiproxy;
using tarvolen::test::await;

namespace {

const QStringList kBusinessTables{QStringLiteral("notes"),    QStringLiteral("clients"),           QStringLiteral("expenses"),
                                  QStringLiteral("task_assignees"), QStringLiteral("chats"), QStringLiteral("chat_participants"),
                                  QStringLiteral("messages"), QStringLiteral("payments")};

std::shared_ptr<Database> database() { return await(DatabaseService::instance().getDatabase()); }

// Every business row but trashed notes and clients, as text.
QStringList snapshot()
{
    auto db = database();
    QStringList out;
    for (const QString &table : kBusinessTables) {
        const bool trashable = table == QLatin1String("notes") || table == QLatin1String("clients");
        const Rows rows = db->rawQuery(QStringLiteral("SELECT * FROM ") + table
                                       + (trashable ? QStringLiteral(" WHERE deletedAt IS NULL") : QString())
                                       + QStringLiteral(" ORDER BY id"));
        for (const Row &r : rows) {
            QStringList cells;
            for (auto it = r.begin(); it != r.end(); ++it)
                cells << it.key() + QLatin1Char('=') + (it.value().isNull() ? QStringLiteral("∅") : it.value().toString());
            out << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

Rows rowsOf(const QString &table, const QString &where = QStringLiteral("1"))
{
    return database()->rawQuery(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY id"));
}

bool isRouter(const RecordedRequest &r) { return r.systemText().startsWith(QStringLiteral("Ты маршрутизатор")); }
bool isSplit(const RecordedRequest &r) { return r.systemText().startsWith(QStringLiteral("Ты разбиваешь")); }

const QString kBriefIntent = QStringLiteral(
    R"({"intent":"task","client":"Олег Смирнов","title":"Съёмка каталога","amount":"100000","datetime":"2030-03-10T12:00:00",)"
    R"("deadline":"2030-03-20","clientPerson":"Анна","clientFacts":["любит утро"],)"
    R"("expenses":[{"category":"Аренда","title":"Студия","amount":"8000","payer":"клиент"}],)"
    R"("salaryRoles":["2 грузчика"],"subtasks":[{"title":"Бриф","offsetDays":5,"priority":"высокий"},"Съёмка"]})");

} // namespace

class TestDraftFlow : public QObject, public test::AssistantRig
{
    Q_OBJECT

    // Router answers by the text they are asked about.
    QList<QPair<QString, QString>> m_routes;
    bool m_splitFails = false;

    void route(const QString &text, const QString &intent) { m_routes.append({text, intent}); }
    // A brief routed, its phone and source answered, the card pending.
    void pendingBrief()
    {
        route(QStringLiteral("Съёмка каталога"), kBriefIntent);
        send(QStringLiteral("Съёмка каталога для Олега Смирнова, бюджет 100 000"));
        send(QStringLiteral("89991234567, пришёл с сайта"));
        QVERIFY(m_state->draftPending());
    }

private Q_SLOTS:
    void init()
    {
        m_routes.clear();
        m_splitFails = false;
        QVERIFY(start(500, installOrderDrafts));
        m_server->setHandler([this](const RecordedRequest &r) {
            if (isSplit(r))
                return m_splitFails ? ScriptedReply::withStatus(500) : ScriptedReply::answer(QStringLiteral("{\"items\":[]}"));
            if (isRouter(r))
                for (const auto &[text, intent] : m_routes)
                    if (r.lastUserText().contains(text))
                        return intent.isEmpty() ? ScriptedReply::withStatus(500) : ScriptedReply::answer(intent);
            return ScriptedReply::answer(QStringLiteral("{\"intent\":\"chat\"}"));
        });
    }
    void cleanup() { stop(); }

    void briefBecomesAnOrder()
    {
        route(QStringLiteral("Съёмка каталога"), kBriefIntent);
        send(QStringLiteral("Съёмка каталога для Олега Смирнова, бюджет 100 000"));
        QCOMPARE(lastBot(), QStringLiteral("Чтобы создать заказ, не хватает: номер телефона, источник, откуда пришёл.\nНапиши "
                                           "недостающее одним сообщением. Источник один из: Avito, Instagram, Telegram, Сарафан, "
                                           "Сайт, Реклама, Повторный, Другое."));
        send(QStringLiteral("89991234567, пришёл с сайта"));
        QCOMPARE(lastBot(), QStringLiteral("Собрал черновик заказа. Проверьте и подтвердите."));
        QVERIFY(Prefs::instance().string(kPendingDraftKey).startsWith(QStringLiteral("{\"kind\":\"order\",\"data\":{\"fio\":")));

        // A new screen (as after a restart) shows the same card.
        const QVariantMap before = m_state->pendingDraft();
        newState();
        m_state->start();
        QTRY_VERIFY(m_state->draftPending());
        QCOMPARE(m_state->pendingDraft(), before);
        QCOMPARE(m_state->draftCard().value("amount").toString(), QStringLiteral("100 000 ₽"));

        await(confirmPendingDraft(*m_state));
        QVERIFY(!m_state->draftPending());
        QVERIFY(!Prefs::instance().contains(kPendingDraftKey));

        const Rows clients = rowsOf(QStringLiteral("clients"));
        QCOMPARE(clients.size(), 1);
        const Row &client = clients.first();
        QCOMPARE(client.value("name").toString(), QStringLiteral("Олег Смирнов"));
        QCOMPARE(client.value("phone").toString(), QStringLiteral("89991234567"));
        QCOMPARE(client.value("notes").toString(), QStringLiteral("источник: Сайт"));
        QVERIFY(client.value("dossier").toString().contains(QStringLiteral("Контактное лицо: Анна")));
        QVERIFY(client.value("dossier").toString().contains(QStringLiteral("любит утро")));

        const Rows orders = rowsOf(QStringLiteral("notes"));
        QCOMPARE(orders.size(), 1);
        const Row &o = orders.first();
        const qint64 id = o.value("id").toLongLong();
        QCOMPARE(o.value("title").toString(), QStringLiteral("Съёмка каталога"));
        QCOMPARE(o.value("status").toString(), QStringLiteral("Новые"));
        QCOMPARE(o.value("clientId").toLongLong(), client.value("id").toLongLong());
        QCOMPARE(o.value("clientName").toString(), QStringLiteral("Олег Смирнов"));
        QCOMPARE(o.value("project").toString(), QStringLiteral("Олег Смирнов"));
        QCOMPARE(o.value("amount").toString(), QStringLiteral("100000"));
        QCOMPARE(o.value("fee").toString(), QString());
        QCOMPARE(o.value("contact").toString(), QStringLiteral("89991234567"));
        QCOMPARE(o.value("contactName").toString(), QStringLiteral("Анна"));
        QCOMPARE(o.value("source").toString(), QStringLiteral("Сайт"));
        QCOMPARE(o.value("body").toString(), QStringLiteral("Съёмка каталога для Олега Смирнова, бюджет 100 000"));
        QCOMPARE(o.value("checklist").toString(),
                 QStringLiteral(R"([{"text":"❗ Бриф — до 15.03","done":false,"title":"Бриф","datetime":"","priority":"высокий",)"
                                R"("offsetDays":5},{"text":"Съёмка","done":false,"title":"Съёмка","datetime":"","priority":"обычный",)"
                                R"("offsetDays":null}])"));
        const Rows expenses = rowsOf(QStringLiteral("expenses"));
        QCOMPARE(expenses.size(), 1);
        QCOMPARE(expenses.first().value("taskId").toLongLong(), id);
        QCOMPARE(expenses.first().value("title").toString(), QStringLiteral("Студия"));
        QCOMPARE(expenses.first().value("payer").toString(), QStringLiteral("client"));
        const Rows slots = rowsOf(QStringLiteral("task_assignees"));
        QCOMPARE(slots.size(), 2);
        QCOMPARE(slots.at(0).value("role").toString() + slots.at(1).value("role").toString(),
                 QStringLiteral("Грузчик 1Грузчик 2"));
        QCOMPARE(slots.at(0).value("memberId").toLongLong(), 0);
        const Rows chats = rowsOf(QStringLiteral("chats"));
        QCOMPARE(chats.size(), 1);
        QCOMPARE(chats.first().value("id").toLongLong(), id + 1000000000000LL);
        QCOMPARE(rowsOf(QStringLiteral("messages")).size(), 1);

        QCOMPARE(m_state->lastOrderId, id);
        QCOMPARE(m_state->undoText(), QStringLiteral("Заказ «Съёмка каталога» создан"));
        QVERIFY(m_state->hasCreatedOrder());
        const QStringList said = bots(3);
        QVERIFY(said.at(0).startsWith(QStringLiteral("💰 Сумма 100 000 ₽ записана как бюджет клиента.")));
        QVERIFY(said.at(0).contains(QStringLiteral("«гонорар 50 000 ₽»")));
        QCOMPARE(said.at(1), QStringLiteral("Локацию не указал. Напиши адрес проекта, добавлю в заказ."));
        QVERIFY(said.at(2).startsWith(QStringLiteral("Отметил роли на заказе: 2 грузчика.")));

        // The address is the place, not a fee of 5 000; then the fee in thousands.
        send(QStringLiteral("ул. Ленина 5"));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("location").toString(), QStringLiteral("ул. Ленина 5"));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("fee").toString(), QString());
        send(QStringLiteral("гонорар 90"));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("fee").toString(), QStringLiteral("90000"));
        QVERIFY(m_state->orderFollowUp.isEmpty());
        QCOMPARE(m_state->undoText(), QStringLiteral("Правка заказа «Съёмка каталога» записана"));
        await([this]() -> QCoro::Task<void> {
            m_state->runUndo();
            co_return;
        }());
        QTRY_COMPARE(rowsOf(QStringLiteral("notes")).first().value("fee").toString(), QString());
        QTRY_COMPARE(lastBot(), QStringLiteral("Вернул как было в «Съёмка каталога»."));
    }

    // A member without the finance right creates the order; its sums, tax
    // and expenses are the owner's to set, and the assistant says so.
    void aMemberCreatesTheOrderWithoutItsMoney()
    {
        pendingBrief();
        financeRightCheck() = [] { return false; };
        await(confirmPendingDraft(*m_state));
        grantOwnWorkspaceFinanceRight();
        QVERIFY(!m_state->draftPending());
        const Rows orders = rowsOf(QStringLiteral("notes"));
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first().value("title").toString(), QStringLiteral("Съёмка каталога"));
        for (const char *c : {"amount", "fee", "taxPercent"})
            QVERIFY2(orders.first().value(c).toString().isEmpty(), c);
        QCOMPARE(rowsOf(QStringLiteral("expenses")).size(), 0);
        QCOMPARE(rowsOf(QStringLiteral("task_assignees")).size(), 2); // the role slots are every member's
        QVERIFY(bots(8).contains(QStringLiteral("Финансы правит только владелец базы: заказ создан без сумм и расходов.")));
    }

    void placeAnswerUndone()
    {
        pendingBrief();
        await(confirmPendingDraft(*m_state));
        send(QStringLiteral("ул. Ленина 5"));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("location").toString(), QStringLiteral("ул. Ленина 5"));
        undo();
        QCOMPARE(lastBot(), QStringLiteral("Вернул как было в «Съёмка каталога»."));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("location").toString(), QString());
    }

    // Once the fee is answered only the place is open: a later fee sentence
    // (after an undo, say) is no place and goes on to the router.
    void feeSentenceIsNoPlace()
    {
        pendingBrief();
        await(confirmPendingDraft(*m_state));
        send(QStringLiteral("гонорар 50"));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("fee").toString(), QStringLiteral("50000"));
        QCOMPARE(m_state->orderFollowUp.value(QStringLiteral("fields")).toStringList(), QStringList{QStringLiteral("location")});
        const int routed = int(m_server->requests().size());
        send(QStringLiteral("гонорар 90"));
        QCOMPARE(rowsOf(QStringLiteral("notes")).first().value("location").toString(), QString());
        QVERIFY(m_state->orderFollowUp.isEmpty());
        QVERIFY(m_server->requests().size() > routed);
    }

    void remindersAnnouncedOnlyWhenSet_data()
    {
        QTest::addColumn<QString>("switchOff");
        QTest::addColumn<bool>("startNote");
        QTest::addColumn<QString>("stagesNote");
        const QString counted = QStringLiteral("📋 Разбил проект на 2 этапа в чек-листе заказа и поставил 1 напоминание по срокам этапов.");
        const QString plain = QStringLiteral("📋 Разбил проект на 2 этапа в чек-листе заказа.");
        QTest::newRow("all on") << QString() << true << counted;
        QTest::newRow("deadlines off") << "notif_deadlines" << false << counted;
        QTest::newRow("stages off") << "notif_stages" << true << plain;
    }
    void remindersAnnouncedOnlyWhenSet()
    {
        QFETCH(QString, switchOff);
        QFETCH(bool, startNote);
        QFETCH(QString, stagesNote);
        if (!switchOff.isEmpty())
            Prefs::instance().setValue(switchOff, false);
        pendingBrief();
        await(confirmPendingDraft(*m_state));
        const QStringList said = bots(8);
        bool announced = false;
        for (const QString &t : said)
            announced = announced || t.startsWith(QStringLiteral("🔔 Поставил напоминание на 10 марта 2030"));
        QCOMPARE(announced, startNote);
        QVERIFY2(said.contains(stagesNote), qPrintable(said.join(QLatin1Char('\n'))));
    }

    void stageAlarmsPastTheSlotsAreNotCounted()
    {
        QStringList stages;
        for (int i = 1; i <= 21; ++i)
            stages << QStringLiteral(R"({"title":"Этап %1","offsetDays":%1})").arg(i);
        route(QStringLiteral("Большой проект"),
              QStringLiteral(R"({"intent":"task","client":"Олег","title":"Большой проект","amount":"100000","contact":"89990000000",)"
                             R"("source":"сайт","location":"онлайн","fee":"50000","deadline":"2030-06-30","subtasks":[%1]})")
                  .arg(stages.join(QLatin1Char(','))));
        send(QStringLiteral("Большой проект для Олега"));
        await(confirmPendingDraft(*m_state));
        QVERIFY2(bots(8).contains(QStringLiteral("📋 Разбил проект на 21 этап в чек-листе заказа и поставил 20 напоминаний по "
                                                 "срокам этапов.")),
                 qPrintable(bots(8).join(QLatin1Char('\n'))));
    }

    void creationUndoBringsTheTablesBack()
    {
        // A known client: the phone is filled in, the dossier grows; the undo writes both back.
        database()->insert(QStringLiteral("clients"), Row{{"id", 7},
                                                          {"name", QStringLiteral("Олег Смирнов")},
                                                          {"phone", QString()},
                                                          {"dossier", QStringLiteral("01.01.2026 — старый факт")},
                                                          {"createdAt", QStringLiteral("2026-01-01T10:00:00.000")}});
        const QStringList before = snapshot();
        pendingBrief();
        await(confirmPendingDraft(*m_state));
        QCOMPARE(rowsOf(QStringLiteral("clients")).first().value("phone").toString(), QStringLiteral("89991234567"));
        QVERIFY(snapshot() != before);
        QVERIFY(m_state->hasUndo());
        m_state->runUndo();
        QTRY_COMPARE(lastBot(), QStringLiteral("Убрал заказ «Съёмка каталога»."));
        QCOMPARE(snapshot(), before);
        QCOMPARE(m_state->lastOrderId, 0);
        QVERIFY(!m_state->lastMention);
        // "Открыть заказ" and "Добавить расход" would act on a trashed order.
        QVERIFY(!m_state->hasCreatedOrder());
        QVERIFY(m_state->orderFollowUp.isEmpty());
    }

    void failedWriteKeepsTheDraft_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t : {"clients", "notes", "task_assignees", "expenses", "chats", "messages"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void failedWriteKeepsTheDraft()
    {
        QFETCH(QString, table);
        pendingBrief();
        const QVariantMap draft = m_state->pendingDraft();
        const QStringList before = snapshot();
        plantFailure(table);
        await(confirmPendingDraft(*m_state));
        QCOMPARE(snapshot(), before);
        QVERIFY(m_state->draftPending());
        QCOMPARE(m_state->pendingDraft(), draft);
        QVERIFY(Prefs::instance().contains(kPendingDraftKey));
        QVERIFY(lastBot().contains(QStringLiteral("Черновик не потерян")));
        QVERIFY(!m_state->busy());
        QVERIFY(!m_state->hasUndo());
    }

    // The rows were written, then posting the order's card failed: the draft
    // goes (a second confirm would write the order twice) and the chat says so.
    void failureAfterTheWriteSaysTheOrderExists()
    {
        pendingBrief();
        plantFailure(QStringLiteral("chat_messages"), QStringLiteral("INSERT"), QStringLiteral("NEW.kind = 'card'"));
        await(confirmPendingDraft(*m_state));
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 1);
        QVERIFY(!m_state->draftPending());
        QVERIFY(!Prefs::instance().contains(kPendingDraftKey));
        QVERIFY2(lastBot().startsWith(QStringLiteral("Заказ записан, но дальше что-то сбилось")), qPrintable(lastBot()));
        QVERIFY(!m_state->busy());
    }

    // The card stays while its write runs; a second tap then writes nothing more.
    void draftStaysUntilItsRowsExist()
    {
        pendingBrief();
        const QVariantMap draft = m_state->pendingDraft();
        QList<bool> cardWhileBusy;
        connect(m_state.get(), &AssistantScreenState::busyChanged, m_state.get(), [&] {
            if (!m_state->busy())
                return;
            cardWhileBusy << (m_state->pendingDraft() == draft && !m_state->canSend());
            await(confirmPendingDraft(*m_state)); // the second tap meets busy
        });
        await(confirmPendingDraft(*m_state));
        QCOMPARE(cardWhileBusy, QList<bool>{true});
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 1);
        QVERIFY(!m_state->draftPending());
        QVERIFY(!m_state->busy());
    }

    // The confirmation card's and the undo strip's buttons: the input waits
    // while the action runs, and a failure is told in the chat.
    void cardButtonsWaitAndTellAFailure_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("reply");
        QTest::newRow("confirm") << false << "Не получилось: «Изменить заказ Сайт»";
        QTest::newRow("undo") << true << "Не получилось отменить «Правка заказа «Сайт» записана»";
    }
    void cardButtonsWaitAndTellAFailure()
    {
        QFETCH(bool, undo);
        QFETCH(QString, reply);
        QTimer gate;
        gate.setSingleShot(true);
        int runs = 0;
        const AsyncAction failing = [&gate, &runs]() -> QCoro::Task<void> {
            ++runs;
            gate.start(30);
            co_await waitForSignal(&gate, &QTimer::timeout);
            throw AppError(QStringLiteral("planted"));
        };
        if (undo) {
            m_state->offerUndo(QStringLiteral("Правка заказа «Сайт» записана"), failing);
            m_state->runUndo();
        } else {
            m_state->askConfirmation(QString(), QStringLiteral("Изменить заказ Сайт?"), failing, false, QStringLiteral("Изменить"));
            m_state->confirmPending();
        }
        QVERIFY(m_state->busy());
        QVERIFY(!m_state->canSend());
        // A second message waits: sending now is refused.
        m_state->setInputFieldText(QStringLiteral("привет"));
        m_state->send();
        QCOMPARE(m_state->inputText(), QStringLiteral("привет"));
        QTRY_VERIFY(!m_state->busy());
        QCOMPARE(runs, 1);
        QVERIFY2(lastBot().startsWith(reply), qPrintable(lastBot()));
        QVERIFY(lastBot().contains(QStringLiteral("журнале отладки")));
        // The undo that did not go through can be tried again.
        QCOMPARE(m_state->hasUndo(), undo);
    }

    void openOrderAsksAppendOrNew()
    {
        database()->insert(QStringLiteral("clients"), Row{{"id", 7}, {"name", QStringLiteral("Олег Смирнов")},
                                                          {"phone", QStringLiteral("89991234567")},
                                                          {"createdAt", QStringLiteral("2026-01-01T10:00:00.000")}});
        database()->insert(QStringLiteral("notes"), Row{{"id", 50}, {"type", QStringLiteral("задача")},
                                                        {"title", QStringLiteral("Свадьба")}, {"body", QString()},
                                                        {"status", QStringLiteral("В работе")}, {"clientId", 7},
                                                        {"clientName", QStringLiteral("Олег Смирнов")}, {"fee", QStringLiteral("20000")},
                                                        {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        pendingBrief();
        await(confirmPendingDraft(*m_state));
        QCOMPARE(lastBot(), QStringLiteral("По клиенту Олег Смирнов уже есть активная задача: \"Свадьба\".\nДописать в неё или "
                                           "завести новый заказ? Ответь: дописать или новый."));
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 1); // nothing written before the answer
        const QStringList before = snapshot();
        send(QStringLiteral("допиши"));
        const Row order = rowsOf(QStringLiteral("notes")).first();
        QCOMPARE(order.value("amount").toString(), QStringLiteral("100000"));
        QCOMPARE(order.value("fee").toString(), QStringLiteral("20000")); // kept
        QCOMPARE(rowsOf(QStringLiteral("expenses")).size(), 1);
        QCOMPARE(m_state->undoText(), QStringLiteral("Правка заказа «Свадьба» записана"));
        m_state->runUndo();
        QTRY_COMPARE(lastBot(), QStringLiteral("Вернул как было в «Свадьба»."));
        QCOMPARE(snapshot(), before);
    }

    void failedAppendWritesNothing()
    {
        database()->insert(QStringLiteral("notes"), Row{{"id", 50}, {"type", QStringLiteral("задача")},
                                                        {"title", QStringLiteral("Свадьба")}, {"body", QString()},
                                                        {"status", QStringLiteral("Новые")},
                                                        {"clientName", QStringLiteral("Олег Смирнов")},
                                                        {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        pendingBrief();
        const QVariantMap draft = m_state->pendingDraft();
        await(confirmPendingDraft(*m_state));
        QVERIFY(!m_state->appendOrNewQuestion.isEmpty());
        const QStringList before = snapshot();
        plantFailure(QStringLiteral("expenses"));
        send(QStringLiteral("допиши"));
        QCOMPARE(snapshot(), before); // neither the new client nor the sum stayed
        QVERIFY(lastBot().contains(QStringLiteral("Черновик не потерян")));
        QCOMPARE(m_state->pendingDraft(), draft);
        QVERIFY(!m_state->hasUndo());
    }

    void failedSplitWritesNothing()
    {
        m_splitFails = true;
        route(QStringLiteral("Первый проект — лендинг"), QStringLiteral(R"({"intent":"task","title":"Лендинг","amount":"90000"})"));
        route(QStringLiteral("Второй — логотип"), QStringLiteral(R"({"intent":"note","title":"Логотип"})"));
        const QString message = QStringLiteral("Первый проект — лендинг для кафе, бюджет 90000. Второй — логотип, 40000 к пятнице");
        m_routes.prepend({message, QStringLiteral(R"({"intent":"task","multi":"true"})")});
        send(message);
        const QStringList before = snapshot();
        plantFailure(QStringLiteral("chats"));
        send(QStringLiteral("да"));
        QCOMPARE(snapshot(), before);
        QVERIFY(lastBot().startsWith(QStringLiteral("Что-то пошло не так на моей стороне.")));
    }

    void openOrdersMatchWholeNames()
    {
        // «Олег» is no word of «Олегов»: no question, a new order.
        database()->insert(QStringLiteral("notes"), Row{{"id", 50}, {"type", QStringLiteral("задача")},
                                                        {"title", QStringLiteral("Чужой заказ")}, {"body", QString()},
                                                        {"status", QStringLiteral("Новые")},
                                                        {"clientName", QStringLiteral("Олегов")},
                                                        {"createdAt", QStringLiteral("2026-01-02T10:00:00.000")}});
        route(QStringLiteral("лендинг"), QStringLiteral(R"({"intent":"task","client":"Олег","title":"Лендинг","amount":"50000",)"
                                                        R"("contact":"89990000000","source":"сайт","location":"онлайн"})"));
        send(QStringLiteral("лендинг для Олега за 50000"));
        await(confirmPendingDraft(*m_state));
        QCOMPARE(rowsOf(QStringLiteral("notes")).size(), 2);
        QVERIFY(m_state->appendOrNewQuestion.isEmpty());
    }

    void splitWhenTheModelFails()
    {
        m_splitFails = true;
        route(QStringLiteral("Первый проект"), QStringLiteral(R"({"intent":"task","multi":"true"})"));
        route(QStringLiteral("Первый проект — лендинг"), QStringLiteral(R"({"intent":"task","title":"Лендинг","amount":"90000"})"));
        route(QStringLiteral("Второй — логотип"), QStringLiteral(R"({"intent":"task","title":"Логотип","client":"Анна","amount":"40000"})"));
        const QString message = QStringLiteral("Первый проект — лендинг для кафе, бюджет 90000. Второй — логотип, 40000 к пятнице");
        // The whole message routes first (it holds «Первый проект»), the pieces after.
        m_routes.move(0, 2);
        send(message);
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Разнести на 2 дела?"));
        const QStringList before = snapshot();
        send(QStringLiteral("да"));
        QCOMPARE(rowsOf(QStringLiteral("notes"), QStringLiteral("deletedAt IS NULL")).size(), 2);
        QCOMPARE(rowsOf(QStringLiteral("clients")).size(), 1);
        QVERIFY(lastBot().startsWith(QStringLiteral("Разнёс сообщение на отдельные дела и завёл 2 заказа.")));
        QCOMPARE(m_state->undoText(), QStringLiteral("Заведено дел: 2"));
        m_state->runUndo();
        QTRY_COMPARE(lastBot(), QStringLiteral("Убрал заведённые дела (2)."));
        QCOMPARE(snapshot(), before);
    }

    void splitWritesNothingWhenAPieceFailsToRoute()
    {
        route(QStringLiteral("Второй — логотип"), QString()); // the stand-in answers 500
        route(QStringLiteral("Первый проект — лендинг"), QStringLiteral(R"({"intent":"task","title":"Лендинг","amount":"90000"})"));
        route(QStringLiteral("Первый проект"), QStringLiteral(R"({"intent":"task","multi":"true"})"));
        m_splitFails = true;
        const QString message = QStringLiteral("Первый проект — лендинг для кафе, бюджет 90000. Второй — логотип, 40000 к пятнице");
        // The whole message names «Второй — логотип» too: route it by its first piece.
        m_routes.move(2, 0);
        m_routes[0].first = message;
        send(message);
        QCOMPARE(m_state->confirmationQuestion(), QStringLiteral("Разнести на 2 дела?"));
        const QStringList before = snapshot();
        send(QStringLiteral("да"));
        QCOMPARE(snapshot(), before);
        QVERIFY(!m_state->hasUndo());
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestDraftFlow)
#include "tst_draftflow.moc"
