#include "../common/testmain.h"
#include "teamfixture.h"

#include "team/teamservice.h"
#include "team/ui/orderteam.h"
#include "team/ui/teamscreens.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
QString plain(QString s) { return s.replace(QChar(0xA0), u' '); }
QVariantMap at(const QVariantMap &m, const char *key) { return m.value(QString::fromLatin1(key)).toMap(); }
QVariantList list(const QVariantMap &m, const char *key) { return m.value(QString::fromLatin1(key)).toList(); }

template <typename S>
void loaded(S &s)
{
    await(s.load());
}
} // namespace

class TestTeamScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TeamService::instance().resetForTest(); }

    void words_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("people");
        QTest::addColumn<QString>("debtors");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("waiting");
        QTest::newRow("0") << qint64(0) << "человек" << "0 должникам" << "по 0 подрядчикам" << "заказов";
        QTest::newRow("1") << qint64(1) << "человек" << "1 должнику" << "по 1 подрядчику" << "заказ";
        QTest::newRow("2") << qint64(2) << "человека" << "2 должникам" << "по 2 подрядчикам" << "заказа";
        QTest::newRow("3") << qint64(3) << "человека" << "3 должникам" << "по 3 подрядчикам" << "заказа";
        QTest::newRow("5") << qint64(5) << "человек" << "5 должникам" << "по 5 подрядчикам" << "заказов";
        QTest::newRow("11") << qint64(11) << "человек" << "11 должникам" << "по 11 подрядчикам" << "заказов";
        QTest::newRow("12") << qint64(12) << "человек" << "12 должникам" << "по 12 подрядчикам" << "заказов";
        QTest::newRow("21") << qint64(21) << "человек" << "21 должнику" << "по 21 подрядчику" << "заказ";
        QTest::newRow("22") << qint64(22) << "человека" << "22 должникам" << "по 22 подрядчикам" << "заказа";
    }
    void words()
    {
        QFETCH(qint64, n);
        QTEST(peopleWord(n), "people");
        QTEST(debtorsTagText(n), "debtors");
        QTEST(contractorsLineText(n), "line");
        QFETCH(QString, waiting);
        QCOMPARE(plain(waitingLineText(n, 7500)), QStringLiteral("Ещё %1 %2 в работе на 7 500 ₽ — платить рано").arg(n).arg(waiting));
    }

    void hours_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.5") << qint64(9000) << "2.5 ч";
        QTest::newRow("2") << qint64(7200) << "2 ч";
        QTest::newRow("0") << qint64(100) << "0 ч";
    }
    void hours()
    {
        QFETCH(qint64, seconds);
        QTEST(hoursText(seconds), "text");
    }

    void emptyTeam()
    {
        TeamFixture f;
        f.addSlot(1, 10, 0, QString(), QStringLiteral("оператор"));
        TeamScreenState s;
        loaded(s);
        const QVariantMap summary = at(s.view(), "summary");
        QVERIFY(s.view().value("empty").toBool());
        QCOMPARE(summary.value("owed").toBool(), false);
        QCOMPARE(summary.value("line").toString(), QStringLiteral("0 человек в деле, никому не должны"));
        for (const QVariant &fig : summary.value("figures").toList())
            QCOMPARE(fig.toMap().value("value").toString(), QStringLiteral("—"));
        QCOMPARE(s.selectedMemberId(), -1.0);
    }

    void archivedOnly()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Егор"), QStringLiteral("contractor"), QStringLiteral("2026-02-01T10:00:00.000"));
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"));
        f.addSlot(1, 10, 5, QStringLiteral("Егор"), QStringLiteral("гафер"), QStringLiteral("8000"));
        TeamScreenState t;
        loaded(t);
        QVERIFY(!t.view().value("empty").toBool());
        QVERIFY(list(t.view(), "staff").isEmpty() && list(t.view(), "contractors").isEmpty());
        QCOMPARE(at(t.view(), "summary").value("line").toString(), QStringLiteral("0 человек в деле, никому не должны"));
        QVERIFY(!at(t.view(), "payable").value("present").toBool());
        QCOMPARE(at(t.view(), "archive").value("count").toInt(), 1);
        QCOMPARE(plain(at(t.view(), "archive").value("owedText").toString()), QStringLiteral("должен 8 000 ₽"));
        ContractorsScreenState c;
        loaded(c);
        const QVariantMap totals = at(c.view(), "totals");
        QCOMPARE(plain(totals.value("accruedText").toString()), QStringLiteral("0 ₽"));
        QCOMPARE(totals.value("membersLine").toString(), QStringLiteral("по 0 подрядчикам"));
        QCOMPARE(totals.value("paidText").toString(), QStringLiteral("—"));
        QCOMPARE(totals.value("debtors").toInt(), 0);
        QCOMPARE(totals.value("owedText").toString(), QStringLiteral("—"));
        QCOMPARE(c.view().value("activeCount").toInt(), 0);
        QVERIFY(!at(c.view(), "payable").value("present").toBool());
        QCOMPARE(at(c.view(), "archive").value("count").toInt(), 1);
    }

    void defaultSelectionAndPayout()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        f.addMember(6, QStringLiteral("Боря"));
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"), QStringLiteral("2026-03-15"));
        f.addSlot(1, 10, 5, QStringLiteral("Аня"), QStringLiteral("монтажёр"), QStringLiteral("5000"));
        f.addSlot(2, 10, 6, QStringLiteral("Боря"), QStringLiteral("оператор"), QStringLiteral("8000"));
        TeamScreenState s;
        loaded(s);
        QCOMPARE(s.selectedMemberId(), 6.0);
        QCOMPARE(plain(at(s.view(), "summary").value("owedText").toString()), QStringLiteral("13 000 ₽"));
        const QVariantList rows = s.payableRows()->rows();
        QCOMPARE(rows.size(), 2);
        const QVariantMap first = rows.first().toMap();
        QCOMPARE(first.value("memberId").toDouble(), 6.0);
        QCOMPARE(first.value("meta").toString(), QStringLiteral(" · заказ закрыт · срок был 15.03"));
        QSignalSpy paid(&s, &TeamDataState::payoutRecorded);
        s.payout(first.value("index").toInt());
        QTRY_COMPARE(paid.size(), 1);
        QCOMPARE(plain(paid.first().first().toString()), QStringLiteral("Выплата 8 000 ₽ записана из своего кармана"));
        QTRY_COMPARE(s.payableRows()->rows().size(), 1);
        QCOMPARE(s.selectedMemberId(), 6.0); // the selection stays on a member who is still there
        QCOMPARE(s.detail().value("debtCaption").toString(), QStringLiteral("Долг"));
        QCOMPARE(s.detail().value("debtTone").toString(), QStringLiteral("plain"));
        s.undoPayout(paid.first().at(1).toDouble());
        QTRY_COMPARE(s.payableRows()->rows().size(), 2);
        // Tapping the selected card clears it; the next reload picks the default again.
        s.tapMember(6);
        QCOMPARE(s.selectedMemberId(), -1.0);
        QVERIFY(s.detail().isEmpty());
        loaded(s);
        QCOMPARE(s.selectedMemberId(), 6.0);
    }

    void withoutTheRightThePayoutRefuses()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"));
        f.addSlot(1, 10, 5, QStringLiteral("Аня"), QStringLiteral("монтажёр"), QStringLiteral("5000"));
        TeamService::State st;
        st.teamId = "t1";
        st.teamRole = "editor";
        st.activeWorkspace = "team";
        TeamService::instance().setState(st);
        TeamScreenState s;
        loaded(s);
        QVERIFY(!s.canEditFinances());
        QSignalSpy notice(&s, &TeamDataState::notice);
        s.payout(0);
        QTRY_COMPARE(notice.size(), 1);
        QCOMPARE(notice.first().first().toString(), QStringLiteral("Финансы правит только владелец базы"));
        QCOMPARE(f.count("expenses"), 0);
    }

    void positionTexts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<bool>("partPaid");
        QTest::addColumn<QString>("meta");
        QTest::newRow("delivered, deadline tomorrow") << "Завершено" << "2026-03-15" << false << " · заказ закрыт · срок был 15.03";
        QTest::newRow("in work, tomorrow") << "В работе" << "2026-03-15" << false << " · заказ в работе · сдача 15.03";
        QTest::newRow("in work, passed") << "В работе" << "2026-03-13" << true << " · заказ в работе · сдача была 13.03 · часть выплачена";
        QTest::newRow("no deadline") << "Отменено" << "" << false << " · заказ закрыт";
    }
    void positionTexts()
    {
        QFETCH(QString, status);
        QFETCH(QString, deadline);
        QFETCH(bool, partPaid);
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        f.addOrder(10, QStringLiteral("Свадьба"), status, deadline.isEmpty() ? QVariant() : QVariant(deadline));
        f.addSlot(1, 10, 5, QStringLiteral("Аня"), QStringLiteral("монтажёр"), QStringLiteral("5000"));
        if (partPaid)
            f.addExpense(1, 10, 5, QStringLiteral("1000"));
        TeamScreenState s;
        loaded(s);
        QVariantList rows = s.payableRows()->rows();
        rows += s.inWorkRows()->rows();
        QCOMPARE(rows.size(), 1);
        QTEST(rows.first().toMap().value("meta").toString(), "meta");
    }

    void aSubRoubleDebtIsOwed()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        f.addSlot(1, 10, 5, QStringLiteral("Аня"), QStringLiteral("монтажёр"), QStringLiteral("1000.40"));
        f.addExpense(1, 10, 5, QStringLiteral("1000"));
        f.addMember(6, QStringLiteral("Боря"));
        f.addSlot(2, 11, 6, QStringLiteral("Боря"), QStringLiteral("x"), QStringLiteral("0.10"));
        f.addSlot(3, 11, 6, QStringLiteral("Боря"), QStringLiteral("y"), QStringLiteral("0.10"));
        f.addSlot(4, 11, 6, QStringLiteral("Боря"), QStringLiteral("z"), QStringLiteral("0.10"));
        f.addExpense(2, 11, 6, QStringLiteral("0.30"));
        TeamScreenState s;
        loaded(s);
        QVERIFY(at(s.view(), "summary").value("owed").toBool());
        const QVariantList cards = list(s.view(), "contractors");
        QCOMPARE(cards[0].toMap().value("moneyKind").toString(), QStringLiteral("debt"));
        QCOMPARE(plain(cards[0].toMap().value("moneyText").toString()), QStringLiteral("0 ₽"));
        QCOMPARE(cards[1].toMap().value("moneyKind").toString(), QStringLiteral("closed"));
    }

    void detailOfAnOverpay()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        f.addSlot(1, 10, 5, QStringLiteral("Аня"), QStringLiteral("монтажёр"), QStringLiteral("10000"));
        f.addSlot(2, 10, 5, QStringLiteral("Аня"), QStringLiteral("оператор"), QString());
        f.addExpense(1, 10, 5, QStringLiteral("5000"), QStringLiteral("client"));
        f.addExpense(2, 0, 5, QStringLiteral("7000"));
        f.addSession(1, 5, 9000, QStringLiteral("2026-03-10T10:00:00.000"));
        TeamScreenState s;
        loaded(s);
        const QVariantMap d = s.detail();
        QCOMPARE(plain(d.value("paidText").toString()), QStringLiteral("12 000 ₽"));
        QCOMPARE(plain(d.value("transitText").toString()), QStringLiteral("5 000 ₽"));
        QCOMPARE(plain(d.value("ownText").toString()), QStringLiteral("7 000 ₽"));
        QCOMPARE(d.value("debtCaption").toString(), QStringLiteral("Переплата"));
        QCOMPARE(plain(d.value("debtText").toString()), QStringLiteral("2 000 ₽"));
        QCOMPARE(d.value("debtTone").toString(), QStringLiteral("good"));
        QCOMPARE(d.value("hoursText").toString(), QStringLiteral("2.5 ч"));
        QCOMPARE(d.value("code").toString().left(3), QStringLiteral("TM-"));
        const QVariantList slots = d.value("slots").toList();
        QCOMPARE(slots[1].toMap().value("amountText").toString(), QStringLiteral("—"));
        // Both slots on the order show the combined position's remainder.
        QCOMPARE(plain(slots[0].toMap().value("restText").toString()), QStringLiteral("ещё 5 000 ₽"));
        QCOMPARE(plain(slots[1].toMap().value("restText").toString()), QStringLiteral("ещё 5 000 ₽"));
    }

    void contractorColumns_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("content");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("card");
        QTest::newRow("900") << 900.0 << 868.0 << 1 << 868.0;
        QTest::newRow("912") << 912.0 << 880.0 << 2 << 434.0;
    }
    void contractorColumns()
    {
        TestEnv env;
        ContractorsScreenState c;
        QFETCH(double, available);
        const QVariantMap cols = c.columnsFor(available);
        QTEST(cols.value("content").toDouble(), "content");
        QTEST(cols.value("columns").toInt(), "columns");
        QTEST(cols.value("cardWidth").toDouble(), "card");
    }

    void contractorCards()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        f.addMember(6, QStringLiteral("Боря"));
        f.addMember(7, QString());
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"));
        f.addSlot(1, 10, 6, QStringLiteral("Боря"), QStringLiteral("оператор"), QStringLiteral("12000"));
        f.addExpense(1, 10, 6, QStringLiteral("12000"), {}, QStringLiteral("2026-03-05T10:00:00.000"));
        f.addOrder(11, QStringLiteral("Клип"), QStringLiteral("В работе"), {},
                   QStringLiteral(R"([{"text":"Монтаж","memberId":5,"datetime":"2026-03-10T10:00:00"},{"text":"Цвет","memberId":5,"done":true}])"));
        ContractorsScreenState c;
        loaded(c);
        const QVariantList cards = list(c.view(), "cards");
        const QVariantMap anya = cards[1].toMap(), borya = cards[2].toMap(), nameless = cards[0].toMap();
        QCOMPARE(anya.value("workLine").toString(), QStringLiteral("в работе 1  ·  закрыто 1"));
        QCOMPARE(anya.value("overdueCount").toInt(), 1);
        QCOMPARE(plain(borya.value("moneyText").toString()), QStringLiteral("12 000 ₽"));
        QCOMPARE(borya.value("moneyCaption").toString(), QStringLiteral("начислено"));
        QCOMPARE(borya.value("workLine").toString(), QStringLiteral("платили 05.03"));
        QCOMPARE(nameless.value("name").toString(), QStringLiteral("Без имени"));
        QCOMPARE(nameless.value("initials").toString(), QStringLiteral("?"));
        QVERIFY(!nameless.value("showWork").toBool());
        QVERIFY(nameless.value("roleLine").toString().startsWith(QStringLiteral("Подрядчик  ·  TM-")));
        QCOMPARE(c.overdueOf(5).first().toMap().value("due").toString(), QStringLiteral("до 10.03"));
    }

    // A team screen made again at the same data state takes what the last one
    // read, without reading; a step falling due since turns overdue with no
    // write in between; a write reads again.
    void aRevisitReadsOnlyWhenTheDataOrADueMomentMoves()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        f.addOrder(11, QStringLiteral("Клип"), QStringLiteral("В работе"), {},
                   QStringLiteral(R"([{"text":"Монтаж","memberId":5,"datetime":"2026-03-14T15:00:00"}])"));
        ContractorsScreenState first;
        loaded(first);
        QCOMPARE(first.overdueOf(5).size(), 0);
        const int reads = teamSnapshotReads();
        {
            ContractorsScreenState again;
            QVERIFY(!again.loading()); // shown as made, before any load
            QCOMPARE(again.view(), first.view());
            loaded(again);
            QCOMPARE(teamSnapshotReads(), reads);
        }
        f.clock->set(kTeamNoon.addSecs(4 * 3600)); // past the step's 15:00, the same day
        ContractorsScreenState later;
        loaded(later);
        QCOMPARE(teamSnapshotReads(), reads + 1);
        QCOMPARE(later.overdueOf(5).size(), 1);
        f.addMember(6, QStringLiteral("Боря"));
        TeamScreenState afterWrite;
        loaded(afterWrite);
        QCOMPARE(teamSnapshotReads(), reads + 2);
        QCOMPARE(list(afterWrite.view(), "contractors").size(), 2);
    }

    // A studio's positions: a row's texts are made when the view asks for the
    // row, and a rebuild over the same figures (a tap on a card) leaves the
    // rows as made; one paid off changes them.
    void positionRowsAreMadeWhenShown()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        for (int i = 0; i < 300; ++i) {
            f.addOrder(100 + i, QStringLiteral("Заказ %1").arg(i), QStringLiteral("Завершено"), QStringLiteral("2026-03-10"));
            f.addSlot(100 + i, 100 + i, 5, QStringLiteral("Аня"), QStringLiteral("монтажёр"), QStringLiteral("1000"));
        }
        TeamScreenState s;
        PositionRowsModel *rows = s.payableRows();
        QCOMPARE(rows->count(), 300);
        QCOMPARE(rows->made(), 0);
        const QVariantMap tenth = rows->data(rows->index(10), PositionRowsModel::RowRole).toMap();
        QCOMPARE(tenth.value("title").toString(), QStringLiteral("Заказ 10"));
        QCOMPARE(tenth.value("meta").toString(), QStringLiteral(" · заказ закрыт · срок был 10.03"));
        QCOMPARE(plain(tenth.value("amountText").toString()), QStringLiteral("1 000 ₽"));
        QCOMPARE(rows->made(), 1);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        s.tapMember(5);
        s.tapMember(5);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(rows->get(10), tenth);
        QCOMPARE(rows->made(), 1);
        QSignalSpy paid(&s, &TeamDataState::payoutRecorded);
        s.payout(tenth.value("index").toInt());
        QTRY_COMPARE(rows->count(), 299);
        QCOMPARE(reset.size(), 1);
        QVERIFY(rows->get(10).value("title").toString() != tenth.value("title").toString());
    }

    // A screen made while the connection is open has its rows from the start,
    // so its view is built once, with them; while maintenance holds the file
    // it waits and loads them after.
    void aScreenMadeWithTheFileOpenShowsItsRowsAtOnce()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Аня"));
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"));
        f.addSlot(1, 10, 5, QStringLiteral("Аня"), QStringLiteral("монтажёр"), QStringLiteral("5000"));
        const int reads = teamSnapshotReads();
        {
            TeamScreenState s;
            QVERIFY(!s.loading());
            QCOMPARE(list(s.view(), "contractors").size(), 1);
            QCOMPARE(s.payableRows()->count(), 1);
            QCOMPARE(teamSnapshotReads(), reads + 1);
            ContractorsScreenState c;
            QVERIFY(!c.loading());
            QCOMPARE(teamSnapshotReads(), reads + 1);
        }
        f.addMember(6, QStringLiteral("Боря"));
        await(DatabaseService::instance().beginMaintenance());
        TeamScreenState during;
        QVERIFY(during.loading());
        DatabaseService::instance().endMaintenance();
        QTRY_VERIFY(!during.loading());
        QCOMPARE(list(during.view(), "contractors").size(), 2);
    }

    void orderBlockRows()
    {
        TeamFixture f;
        f.addSlot(1, 10, 0, QString(), QStringLiteral("  монтажёр "));
        f.addSlot(2, 10, 5, QStringLiteral("Дима"), QStringLiteral("оператор"), QStringLiteral("5000"), QStringLiteral("снял"));
        f.addSlot(3, 10, 6, QStringLiteral("Оля"), QString());
        OrderTeamBlock b;
        b.setOrderId(10);
        QTRY_COMPARE(b.rows().size(), 3);
        const QVariantMap open = b.rows()[0].toMap(), filled = b.rows()[1].toMap(), person = b.rows()[2].toMap();
        QCOMPARE(open.value("kind").toString(), QStringLiteral("open"));
        QCOMPARE(open.value("title").toString(), QStringLiteral("Монтажёр"));
        QCOMPARE(open.value("subtitle").toString(), QStringLiteral("Роль не назначена"));
        QCOMPARE(filled.value("kind").toString(), QStringLiteral("filled"));
        QCOMPARE(filled.value("subtitle").toString(), QStringLiteral("Дима · снял"));
        QCOMPARE(person.value("title").toString(), QStringLiteral("Оля"));
        QCOMPARE(person.value("subtitle").toString(), QStringLiteral("Заметка не добавлена"));
        // Taking Дима out leaves the slot open with its pay; replacing fills it.
        QSignalSpy snack(&b, &OrderTeamBlock::snack);
        b.removeRow(2);
        QTRY_COMPARE(snack.size(), 1);
        QCOMPARE(snack.first().first().toString(),
                 QStringLiteral("Дима снят(а) с роли «оператор». Позиция осталась, удалить её можно крестиком у пустой роли."));
        QCOMPARE(b.rows()[1].toMap().value("kind").toString(), QStringLiteral("open"));
        b.fillSlot(2, 7, QStringLiteral("Петя"));
        QTRY_COMPARE(snack.size(), 2);
        QCOMPARE(snack.last().first().toString(), QStringLiteral("Петя на роли «оператор». Роль остаётся за проектом."));
        QCOMPARE(f.slotsOf(10)[1].value("amount").toString(), QStringLiteral("5000"));
        // The remove button on an open slot or a person without a role deletes the row.
        b.removeRow(1);
        b.removeRow(3);
        QTRY_COMPARE(b.rows().size(), 1);
        b.addMember(7, QStringLiteral("Петя")); // already on the order: nothing new
        b.addMember(8, QStringLiteral("Ира"));
        QTRY_COMPARE(b.rows().size(), 2);
        b.saveNote(2, QStringLiteral("  собрал  "));
        QTRY_COMPARE(b.rows()[0].toMap().value("note").toString(), QStringLiteral("собрал"));
    }
};

TARVOLEN_TEST_MAIN(TestTeamScreens)
#include "tst_teamscreens.moc"
