#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "../team/teamfixture.h"
#include "chats/chatcontext.h"
#include "chats/chatservice.h"

using namespace tarvolen;
using namespace tarvolen::test;

Q_DECLARE_METATYPE(tarvolen::Rows)

namespace {

Row orderRow(QVariant amount, QVariant fee, QString status = QStringLiteral("В работе"), QVariant deadline = {},
             QVariant checklist = {}, QString client = {})
{
    return Row{{"id", 42},     {"title", QStringLiteral("Свадьба")}, {"amount", amount},   {"fee", fee},
               {"status", status}, {"deadline", deadline},            {"checklist", checklist}, {"clientName", client}};
}
Row payment(QVariant amount, QString paidAt, QString plannedAt = {})
{
    return Row{{"amount", amount}, {"paidAt", paidAt}, {"plannedAt", plannedAt}, {"kind", QStringLiteral("payment")},
               {"createdAt", QStringLiteral("2026-03-01T10:00:00.000")}};
}
// "label=value" with a "!" after an accent value, joined by "; ".
QString factsText(const ChatContext &c)
{
    QStringList out;
    for (const ContextFact &f : c.facts)
        out.append(f.label + QLatin1Char('=') + f.value + (f.accent ? QStringLiteral("!") : QString()));
    return out.join(QStringLiteral("; "));
}

} // namespace

class TestChatContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kinds()
    {
        QCOMPARE(chatContextKindOf("project"), std::optional(ChatContextKind::Project));
        QCOMPARE(chatContextKindOf("dm"), std::optional(ChatContextKind::Dm));
        QCOMPARE(chatContextKindOf("team"), std::optional(ChatContextKind::Team));
        QCOMPARE(chatContextKindOf("Project"), std::nullopt);
        QCOMPARE(chatContextKindOf("group"), std::nullopt);
    }

    void projectFacts_data()
    {
        QTest::addColumn<Row>("order");
        QTest::addColumn<Rows>("payments");
        QTest::addColumn<QString>("facts");
        QTest::newRow("budget above the fee, nothing received")
            << orderRow("100000", "60000") << Rows{}
            << "Гонорар=60 000 ₽; Ждём на счёт=60 000 ₽!; Бюджет клиента=100 000 ₽";
        QTest::newRow("no fee: income is the budget") << orderRow("50000", "0") << Rows{}
                                                      << "Гонорар=50 000 ₽; Ждём на счёт=50 000 ₽!";
        QTest::newRow("no money, a planned payment still shows")
            << orderRow({}, {}) << Rows{payment("5000", {}, "2026-03-20T10:00:00.000")} << "Обещан платёж=5 000 ₽ · 20.03";
        QTest::newRow("past planned payment counts, first of equal dates")
            << orderRow({}, {})
            << Rows{payment("7000", {}, "2026-03-07T10:00:00.000"), payment("3000", {}, "2026-03-07T10:00:00.000"),
                    payment("9000", "2026-03-01T10:00:00.000", "2026-03-02T10:00:00.000")}
            << "Обещан платёж=7 000 ₽ · 07.03";
        QTest::newRow("remainder 0.40: not waited for")
            << orderRow("1000.40", {}) << Rows{payment("1000", "2026-03-01T10:00:00.000")} << "Гонорар=1 000 ₽; Получено=1 000 ₽";
        QTest::newRow("remainder 0.60: waited for")
            << orderRow("1000.60", {}) << Rows{payment("1000", "2026-03-01T10:00:00.000")}
            << "Гонорар=1 001 ₽; Получено=1 000 ₽; Ждём на счёт=1 ₽!";
        QTest::newRow("done without payments: all received")
            << orderRow("20000", {}, QStringLiteral("Завершено")) << Rows{} << "Гонорар=20 000 ₽; Получено=20 000 ₽";
    }
    void projectFacts()
    {
        QFETCH(Row, order);
        QFETCH(Rows, payments);
        TestEnv env;
        FakeClock &clock = test::useClock(kTeamNoon);
        const ChatContext c = buildProjectContext({}, order, payments);
        Clock::setInstance(nullptr);
        QTEST(factsText(c), "facts");
        QCOMPARE(c.kindLabel, QStringLiteral("Заказ"));
        QCOMPARE(c.peopleCaption, QStringLiteral("на заказе"));
    }

    void projectHeadStepsAndPeople()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(kTeamNoon);
        // Ten steps, three done; dated ones first by date, undated after, in list order.
        const QString checklist = QStringLiteral(
            R"([{"text":"Без даты 1"},{"text":"Монтаж — до 20.03"},{"text":"Готово","done":true},)"
            R"({"text":"Съёмка","datetime":"2026-03-16T09:00:00.000"},"не объект",{"title":"Бриф","datetime":"2026-03-15T09:00:00.000"},)"
            R"({"text":"  "},{"text":"Сдано","done":true},{"text":"Без даты 2"},{"text":"Цвет","offsetDays":1},)"
            R"({"text":"Третье","done":"true"},{"text":"Отдано","done":true}])");
        const Rows slots{Row{{"memberId", 7}, {"memberName", QStringLiteral(" Ольга ")}, {"role", QStringLiteral("Фото")}, {"amount", "15000"}},
                         Row{{"memberId", 0}, {"memberName", QString()}, {"role", QStringLiteral("Грим")}, {"amount", "5000"}},
                         Row{{"memberId", "8"}, {"memberName", QStringLiteral("Борис")}, {"role", QString()}, {"amount", "0"}}};
        const ChatContext c = buildProjectContext(
            slots, orderRow("80000", {}, QStringLiteral("в работе"), QStringLiteral("2026-03-21T18:00:00.000"), checklist, " ООО Ромашка "),
            {});
        Clock::setInstance(nullptr);
        QCOMPARE(c.stepsTotal, 10);
        QCOMPARE(c.stepsDone, 3);
        QStringList shown;
        for (const ChatChecklistStep &s : c.steps)
            shown.append(s.text);
        QCOMPARE(shown, (QStringList{"Бриф", "Съёмка", "Монтаж", "Цвет"}));
        QCOMPARE(c.steps.at(2).due->date(), QDate(2026, 3, 20)); // from the caption's suffix
        QVERIFY(c.dueChip);
        QCOMPARE(c.subtitle, QStringLiteral("ООО Ромашка · ") + c.status + QStringLiteral(" · ") + c.dueChip->text);
        QCOMPARE(c.title, QStringLiteral("ООО Ромашка"));
        QCOMPARE(c.people.size(), 3);
        QCOMPARE(c.people.at(0).name, QStringLiteral("Ольга"));
        QCOMPARE(c.people.at(0).amountText, QStringLiteral("15 000 ₽"));
        QVERIFY(c.people.at(1).unassigned);
        QCOMPARE(c.people.at(1).name, QStringLiteral("Никого не назначили"));
        QCOMPARE(c.people.at(1).role, QStringLiteral("Грим"));
        QVERIFY(!c.people.at(2).unassigned); // a text member id is a member
        QCOMPARE(c.people.at(2).amountText, QString());
    }

    void checklistThatIsNoList_data()
    {
        QTest::addColumn<QString>("checklist");
        QTest::newRow("not JSON") << "[{oops";
        QTest::newRow("an object") << R"({"text":"x"})";
        QTest::newRow("blank") << "   ";
    }
    void checklistThatIsNoList()
    {
        QFETCH(QString, checklist);
        QVERIFY(chatChecklistSteps(orderRow({}, {}, "В работе", {}, checklist)).isEmpty());
    }

    void emptyProjectContext()
    {
        TestEnv env;
        const ChatContext c = buildProjectContext({}, orderRow({}, {}), {});
        QVERIFY(isContextEmpty(c));
        QCOMPARE(c.title, QStringLiteral("Чат проекта"));
        QVERIFY(!firstAccentFact(c));
    }

    void directContextOverSettlements()
    {
        TeamFixture f;
        f.addMember(7, QStringLiteral("Ольга"));
        f.db->rawUpdate(QStringLiteral("UPDATE team_members SET role = 'Фотограф', rateKind = 'hour', rateAmount = '1500' WHERE id = 7"));
        f.addOrder(10, QStringLiteral("Свадьба"));
        f.addOrder(11, QStringLiteral("Готовый"), QStringLiteral("Завершено"));
        f.addOrder(12, QStringLiteral("Отменён"), QStringLiteral("Отменено"));
        f.addOrder(13, QStringLiteral("В корзине"), QStringLiteral("В работе"), {}, {}, QStringLiteral("2026-03-01T10:00:00.000"));
        f.addSlot(1, 10, 7, QStringLiteral("Ольга"), QStringLiteral("Фото"), "10000");
        f.addSlot(2, 10, 7, QStringLiteral("Ольга"), QStringLiteral("Видео"), "5000"); // the same order twice: listed once
        f.addSlot(3, 11, 7, QStringLiteral("Ольга"), QStringLiteral("Фото"), "3000");
        f.addSlot(4, 12, 7, QStringLiteral("Ольга"), QStringLiteral("Фото"), "1000");
        f.addSlot(5, 13, "7", QStringLiteral("Ольга"), QStringLiteral("Фото"), "1000");
        f.addExpense(1, 10, 7, "4000");
        f.addSession(1, 7, 5400, QStringLiteral("2026-03-10T10:00:00.000"));
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ольга")));
        const std::optional<ChatContext> c = loadChatContext(*f.db, *chatById(*f.db, dm));
        QVERIFY(c);
        QCOMPARE(factsText(*c), QStringLiteral("Ставка=1 500 ₽/час; Начислено=20 000 ₽; Выплачено=4 000 ₽; Долг=16 000 ₽!; "
                                               "Отработано=2 ч · всё время"));
        QCOMPARE(c->subtitle, QStringLiteral("Фотограф · 1 500 ₽/час"));
        QCOMPARE(c->title, c->subtitle);
        QCOMPARE(c->people.size(), 1);
        QCOMPARE(c->people.first().name, QStringLiteral("Свадьба"));
        QCOMPARE(firstAccentFact(*c)->label, QStringLiteral("Долг"));
        QCOMPARE(c->peopleCaption, QStringLiteral("сейчас на заказах"));
    }

    void directRate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<QString>("facts");
        QTest::newRow("percent 0 falls back to the legacy text") << "percent" << "0" << "договорная" << "Ставка=договорная";
        QTest::newRow("nothing at all: no rate fact") << "percent" << "0" << "" << "";
        QTest::newRow("percent of the fee") << "percent" << "12.5" << "" << "Ставка=12.5% от гонорара";
    }
    void directRate()
    {
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, legacy);
        const Row member{{"id", 7}, {"name", "Ольга"}, {"rateKind", kind}, {"rateAmount", amount}, {"rate", legacy}};
        const ChatContext c = buildDirectContext(std::nullopt, member, {});
        QTEST(factsText(c), "facts");
        QFETCH(QString, facts);
        QCOMPARE(isContextEmpty(c), facts.isEmpty());
    }

    void directWithoutMemberHasNone()
    {
        TeamFixture f;
        const qint64 dm = await(ChatService::instance().openDirectChat(7, QStringLiteral("Ушедший"))); // no roster row
        QVERIFY(!loadChatContext(*f.db, *chatById(*f.db, dm)));
        QVERIFY(!loadChatContext(*f.db, Row{{"id", 1}, {"type", "group"}}));
        QVERIFY(!loadChatContext(*f.db, Row{{"id", 1}, {"type", "project"}}));
        QVERIFY(!loadChatContext(*f.db, Row{{"id", 1}, {"type", "project"}, {"taskId", 99}})); // deleted for good
        f.addOrder(5, QStringLiteral("В корзине"), QStringLiteral("В работе"), {}, {}, QStringLiteral("2026-03-01T10:00:00.000"),
                   "1000");
        QVERIFY(loadChatContext(*f.db, Row{{"id", 1}, {"type", "project"}, {"taskId", "5"}})); // trashed still has one
    }

    void teamContextOverSettlements()
    {
        TeamFixture f;
        f.addMember(1, QStringLiteral("Анна"));
        f.addMember(2, QStringLiteral("Борис"));
        f.addMember(3, QStringLiteral("Вера"), QStringLiteral("contractor"), QStringLiteral("2026-02-01T10:00:00.000"));
        f.addOrder(10, QStringLiteral("Свадьба"));
        f.addSlot(1, 10, 1, QStringLiteral("Анна"), QStringLiteral("Фото"), "10000");
        f.addSlot(2, 10, 2, QStringLiteral("Борис"), QStringLiteral("Свет"), "2000");
        f.addSlot(3, 10, 3, QStringLiteral("Вера"), QStringLiteral("Грим"), "9000"); // archived: not counted
        f.addExpense(1, 10, 2, "3000"); // overpaid: no negative debt in the total
        const std::optional<ChatContext> c =
            loadChatContext(*f.db, Row{{"id", kTeamChatId}, {"type", "team"}});
        QVERIFY(c);
        QCOMPARE(c->subtitle, QStringLiteral("2 человека в деле"));
        QCOMPARE(factsText(*c), QStringLiteral("Начислено=12 000 ₽; Выплачено=3 000 ₽; Долг команде=10 000 ₽!"));
        QCOMPARE(c->people.size(), 2);
        QCOMPARE(c->people.at(0).amountText, QStringLiteral("10 000 ₽"));
        QCOMPARE(c->people.at(1).amountText, QString());
    }

    void teamAllArchivedIsEmpty()
    {
        const Rows members{Row{{"id", 1}, {"name", "Вера"}, {"archivedAt", "2026-02-01T10:00:00.000"}}};
        const ChatContext c = buildTeamContext(MemberSettlements{}, members);
        QVERIFY(isContextEmpty(c));
        QCOMPARE(c.title, QStringLiteral("0 человек в деле"));
    }

    void peopleWord_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("word");
        for (qint64 n : {0, 1, 12, 21, 25, 111, 114})
            QTest::addRow("%lld", n) << n << "человек";
        for (qint64 n : {3, 22, 24, 104})
            QTest::addRow("%lld", n) << n << "человека";
    }
    void peopleWord()
    {
        QFETCH(qint64, n);
        QTEST(teamPeopleWord(n), "word");
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestChatContext)
#include "tst_chatcontext.moc"
