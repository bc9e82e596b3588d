#include "alarmfixture.h"

#include "data/databaseservice.h"
#include "orders/orderstore.h"
#include "personal/personaltexts.h"
#include "personal/trash/trash.h"
#include "personal/ui/personaleditorstate.h"
#include "personal/ui/personalsectionstate.h"
#include "personal/ui/trashscreenstate.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"
#include "shell/screenregistry.h"
#include "ui/overlayhost.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <ctime>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
// Europe/Berlin (set in main); 10 March 2026 is a Tuesday.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

QString at(int month, int day, int hour = 10, int minute = 0)
{
    return toIsoLocal(QDateTime(QDate(2026, month, day), QTime(hour, minute)));
}

PersonalTask taskDue(int days)
{
    PersonalTask t;
    t.due = QDateTime(kNow.date().addDays(days), QTime(10, 0));
    t.daysToDue = days;
    return t;
}

Row note(const QString &title, const QString &datetime, const QString &status = QStringLiteral("активна"),
         const QString &category = QStringLiteral("личное"))
{
    return {{QStringLiteral("type"), QStringLiteral("заметка")}, {QStringLiteral("title"), title},
            {QStringLiteral("body"), title},                    {QStringLiteral("datetime"), datetime},
            {QStringLiteral("status"), status},                 {QStringLiteral("category"), category},
            {QStringLiteral("createdAt"), toIsoLocal(kNow)}};
}

QStringList texts(const QVariantList &maps, const char *key)
{
    QStringList out;
    for (const QVariant &v : maps)
        out << v.toMap().value(QLatin1String(key)).toString();
    return out;
}
} // namespace

class TestPersonalSection : public QObject
{
    Q_OBJECT
private:
    AlarmFixture m_fx;

    std::shared_ptr<Database> db() { return await(DatabaseService::instance().getDatabase()); }
    qint64 add(const Row &r) { return await(insertNote(r)); }
    QString statusOf(qint64 id)
    {
        return db()->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {id}).value(0).value(QStringLiteral("status")).toString();
    }
    int pendingOf(qint64 record) const
    {
        int n = 0;
        for (auto it = m_fx.notifier->pending.cbegin(); it != m_fx.notifier->pending.cend(); ++it)
            n += it.key().record == record;
        return n;
    }
    // A state that has read the database once.
    std::unique_ptr<PersonalSectionState> loaded(bool narrow)
    {
        auto s = std::make_unique<PersonalSectionState>(narrow);
        await(s->reloadNow());
        return s;
    }

private Q_SLOTS:
    void init() { m_fx.setUp(kNow); }
    void cleanup()
    {
        OverlayHost::instance().hideSnack();
        m_fx.tearDown();
    }

    void dueTexts_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("-1") << -1 << "просрочено на 1 день";
        QTest::newRow("-2") << -2 << "просрочено на 2 дня";
        QTest::newRow("-11") << -11 << "просрочено на 11 дней";
        QTest::newRow("-21") << -21 << "просрочено на 21 день";
        QTest::newRow("0") << 0 << "сегодня";
        QTest::newRow("1") << 1 << "завтра";
        QTest::newRow("2") << 2 << "через 2 дня";
        QTest::newRow("6") << 6 << "через 6 дней";
        QTest::newRow("7: day and month") << 7 << "17 мар";
    }
    void dueTexts()
    {
        QFETCH(int, days);
        QTEST(dueText(taskDue(days)), "text");
        QCOMPARE(dueText(PersonalTask()), QString());
    }

    void delaCounts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        for (const auto &[n, t] : std::initializer_list<std::pair<int, const char *>>{
                 {1, "1 дело"}, {2, "2 дела"}, {5, "5 дел"}, {11, "11 дел"}, {12, "12 дел"}, {21, "21 дело"},
                 {22, "22 дела"}, {112, "112 дел"}, {0, "0 дел"}})
            QTest::newRow(t) << n << QString::fromUtf8(t);
    }
    void delaCounts()
    {
        QFETCH(int, n);
        QTEST(formatDelaCount(n), "text");
    }

    void grids_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("per");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cardWidth");
        QTest::newRow("tasks 299") << 299.0 << 300.0 << 14.0 << 6 << 1 << 299.0;
        QTest::newRow("tasks 600") << 600.0 << 300.0 << 14.0 << 6 << 2 << 293.0;
        QTest::newRow("tasks 2000") << 2000.0 << 300.0 << 14.0 << 6 << 6 << (2000.0 - 70) / 6;
        QTest::newRow("trash 700") << 700.0 << 330.0 << 10.0 << 1000 << 2 << 345.0;
        QTest::newRow("trash 320") << 320.0 << 330.0 << 10.0 << 1000 << 1 << 320.0;
    }
    void grids()
    {
        QFETCH(double, width);
        QFETCH(double, per);
        QFETCH(double, gap);
        QFETCH(int, max);
        const GridColumns g = gridColumns(width, per, gap, max);
        QTEST(g.columns, "columns");
        QTEST(g.cardWidth, "cardWidth");
    }

    void emptySection()
    {
        auto s = loaded(false);
        QVERIFY(!s->loading());
        QVERIFY(!s->hasItems());
        QCOMPARE(s->openTaskCount(), 0);
        QVERIFY(!s->showFilterChips());
        QVERIFY(!s->categoryEmpty());
        QCOMPARE(s->todayNearest(), QStringLiteral("Дела со сроком встанут сюда сами — свои или от ассистента."));
        QCOMPARE(s->energyTitle(), QStringLiteral("Как энергия сегодня?"));
        QCOMPARE(loaded(true)->energyTitle(), QStringLiteral("Как энергия?"));
        QCOMPARE(s->rhythmDays().size(), 28);
        QVERIFY(!s->hasRhythmPeak());
        QVERIFY(!s->hasWorkTime());
        QVERIFY(s->advice().isEmpty());
        QCOMPARE(texts(s->rhythmStats(), "value"), (QStringList{"0 из 28", "28"}));
    }

    // Only done items: no chips, no sections, the done toggle; the filter still applies to it.
    void onlyDoneAndTheFilter()
    {
        add(note(QStringLiteral("Купить хлеб"), at(3, 9), QStringLiteral("выполнено"), QStringLiteral("бытовое")));
        auto s = loaded(false);
        QVERIFY(s->hasItems());
        QVERIFY(!s->showFilterChips());
        QVERIFY(s->sections().isEmpty());
        QCOMPARE(s->doneItems().size(), 1);
        s->setFilter(QStringLiteral("личное"));
        QVERIFY(s->doneItems().isEmpty());
        QVERIFY(s->categoryEmpty());
        add(note(QStringLiteral("Позвонить"), at(3, 11)));
        await(s->reloadNow());
        QCOMPARE(s->filter(), QStringLiteral("личное"));
        QVERIFY(!s->categoryEmpty());
        // A category without open items counts 0 on its chip.
        QCOMPARE(texts(s->filterChips(), "count"), (QStringList{"1", "0", "1", "0"}));
        QCOMPARE(texts(s->filterChips(), "selected"), (QStringList{"false", "false", "true", "false"}));
    }

    void sectionsInBucketOrder()
    {
        add(note(QStringLiteral("Завтра"), at(3, 11)));
        add(note(QStringLiteral("Вчера"), at(3, 9)));
        add(note(QStringLiteral("Потом"), at(3, 25)));
        add(note(QStringLiteral("Когда-нибудь"), QString()));
        auto s = loaded(false);
        QCOMPARE(texts(s->sections(), "header"), (QStringList{"ПРОСРОЧЕНО", "НА ЭТОЙ НЕДЕЛЕ", "ДАЛЬШЕ", "БЕЗ СРОКА"}));
        const QVariantMap week = s->sections().at(1).toMap();
        QCOMPARE(week.value("items").toList().first().toMap().value("dueText").toString(), QStringLiteral("завтра"));
        QCOMPARE(texts(s->sections(), "firstIndex"), (QStringList{"0", "1", "2", "3"}));
    }

    void todayCard_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("more");
        QTest::newRow("wide") << false << 6 << "и ещё 1 ниже в списке";
        QTest::newRow("narrow") << true << 4 << "и ещё 3 ниже в списке";
    }
    void todayCard()
    {
        for (int i = 1; i <= 7; ++i)
            add(note(QStringLiteral("Долг %1").arg(i), at(3, 10 - i)));
        QFETCH(bool, narrow);
        auto s = loaded(narrow);
        QCOMPARE(s->todayCount(), 7);
        QCOMPARE(s->todayOverdue(), 7);
        QCOMPARE(s->todaySummary(), QStringLiteral("7 дел ждут ответа, из них 7 просрочено"));
        QTEST(int(s->todayRows().size()), "rows");
        QTEST(s->todayMore(), "more");
        // The filter of the list does not touch the card.
        s->setFilter(QStringLiteral("рабочее"));
        QCOMPARE(s->todayCount(), 7);
        QCOMPARE(s->todayDateText(), narrow ? QStringLiteral("10 мар") : QStringLiteral("вторник, 10 мар"));
    }

    void todayNearest()
    {
        add(note(QStringLiteral("Через десять"), at(3, 20)));
        add(note(QStringLiteral("Завтрашнее"), at(3, 11)));
        add(note(QStringLiteral("Без даты"), QString()));
        auto s = loaded(false);
        QCOMPARE(s->todayCount(), 0);
        QCOMPARE(s->todayNearest(), QStringLiteral("Ближайшее: Завтрашнее · завтра"));
        add(note(QStringLiteral("Сегодняшнее"), at(3, 10, 18)));
        await(s->reloadNow());
        QCOMPARE(s->todaySummary(), QStringLiteral("1 дело на сегодня"));
    }

    void energy()
    {
        auto s = loaded(false);
        await(s->setTodayEnergyNow(QStringLiteral("средняя")));
        QCOMPARE(s->energyLevel(), 2);
        QCOMPARE(s->energyTitle(), QStringLiteral("Энергия · средняя"));
        QCOMPARE(s->energyAdviceText(), QStringLiteral("Держи ровный темп: чередуй задачи и короткие паузы."));
        s->editEnergy();
        QVERIFY(s->energyAsking());
        QCOMPARE(s->energyTitle(), QStringLiteral("Как энергия сегодня?"));
        QCOMPARE(s->energyAdviceText(), QString());
        QCOMPARE(s->energyLevel(), 2); // the bars keep the stored level
        await(s->setTodayEnergyNow(QStringLiteral("средняя")));
        QVERIFY(!s->energyAsking());
        // The narrow form has no asking state; its edit mark does nothing.
        auto n = loaded(true);
        n->editEnergy();
        QVERIFY(!n->energyAsking());
        QCOMPARE(n->energyTitle(), QStringLiteral("Энергия · средняя"));
    }

    void rhythmBarsAndShares()
    {
        PersonalSnapshot snap;
        for (int k = 27; k >= 0; --k) {
            RhythmDay d;
            d.date = QDateTime(kNow.date().addDays(-k), QTime(0, 0));
            d.seconds = k == 5 ? 7200 : k == 0 ? 1800 : 0;
            d.focusMinutes = k == 3 ? 25 : 0;
            snap.rhythm << d;
            snap.rhythmSeconds += d.seconds;
        }
        snap.totalSeconds = 10000;
        snap.focusSessions = 1;
        snap.topOrders << OrderTimeShare{QStringLiteral("Свадьба"), 50, 0.005, 0} << OrderTimeShare{QStringLiteral("Юбилей"), 3540, 0.354, 0};
        PersonalSectionState s(false);
        s.setSnapshot(snap);
        const QVariantList days = s.rhythmDays();
        const QVariantMap peak = days.at(22).toMap();
        QCOMPARE(peak.value("height").toDouble(), 88.0);
        QCOMPARE(peak.value("opacity").toDouble(), 0.85);
        const QVariantMap today = days.last().toMap();
        QVERIFY(today.value("today").toBool());
        QCOMPARE(today.value("opacity").toDouble(), 1.0);
        const QVariantMap focusOnly = days.at(24).toMap();
        QCOMPARE(focusOnly.value("height").toDouble(), 3.0);
        QVERIFY(focusOnly.value("tooltip").toString().endsWith(QStringLiteral(" · без отметок")));
        QCOMPARE(texts(s.rhythmStats(), "value"), (QStringList{"3 из 28", "25", "100%"}));
        QCOMPARE(s.rhythmOldestLabel(), QStringLiteral("11 фев"));
        QCOMPARE(texts(s.orderRows(), "shareText"), (QStringList{"1% времени", "35% времени"}));
    }

    void toggleDoneUndoesExactly()
    {
        const qint64 id = add(note(QStringLiteral("Оплатить свет"), at(3, 12)));
        auto s = loaded(false);
        await(s->togglePersonalTaskDone(id));
        QCOMPARE(statusOf(id), QStringLiteral("выполнено"));
        QCOMPARE(OverlayHost::instance().snackText(), QStringLiteral("Сделано: Оплатить свет"));
        OverlayHost::instance().triggerSnackAction();
        QTRY_COMPARE(statusOf(id), QStringLiteral("активна"));
        QTRY_COMPARE(s->doneItems().size(), 0);
        // Returning a done item leaves an empty status; its undo writes "выполнено".
        await(setNoteDone(id, true));
        await(s->reloadNow());
        await(s->togglePersonalTaskDone(id));
        QCOMPARE(statusOf(id), QString());
        QCOMPARE(OverlayHost::instance().snackText(), QStringLiteral("Дело вернулось в список"));
        OverlayHost::instance().triggerSnackAction();
        QTRY_COMPARE(statusOf(id), QStringLiteral("выполнено"));
    }

    void deleteCancelsAlarmsAndTrashes()
    {
        const qint64 id = add(note(QStringLiteral("Забрать куртку"), at(3, 12, 15)));
        await(AlarmPlanner::schedulePersonalTaskReminder(id, QStringLiteral("Забрать куртку"), at(3, 12, 15)));
        QVERIFY(pendingOf(id) > 0);
        auto s = loaded(false);
        await(s->deletePersonalItem(id));
        QCOMPARE(pendingOf(id), 0);
        QCOMPARE(await(deletedNotes()).value(0).value("id").toLongLong(), id);
        QVERIFY(!s->hasItems());
        QCOMPARE(OverlayHost::instance().snackText(), QStringLiteral("Запись удалена"));
        OverlayHost::instance().triggerSnackAction();
        QTRY_VERIFY(s->hasItems());
        QVERIFY(await(deletedNotes()).isEmpty());
        // The undo plans nothing itself: the planner's resync brings the alarms back.
        QCOMPARE(pendingOf(id), 0);
    }

    void editorChips()
    {
        const qint64 id = add(note(QStringLiteral("Маникюр"), at(3, 10, 15, 30)));
        auto s = loaded(false);
        std::unique_ptr<PersonalItemEditorState> e(s->openEditor(double(id)));
        QVERIFY(!e->isNew());
        QCOMPARE(e->heading(), QStringLiteral("Дело"));
        QCOMPARE(e->dueChip(), QStringLiteral("today"));
        QCOMPARE(e->dueIso(), at(3, 10, 15, 30)); // untouched: keeps its time
        e->chooseToday();
        QCOMPARE(e->dueIso(), at(3, 10, 10, 0));
        e->pickDay(QDateTime(QDate(2026, 3, 13), QTime(0, 0)));
        QCOMPARE(e->dueChip(), QStringLiteral("date"));
        QCOMPARE(e->dateChipLabel(), QStringLiteral("13 мар"));
        e->pickDay(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        QCOMPARE(e->dueChip(), QStringLiteral("today"));
        QCOMPARE(e->dateChipLabel(), QStringLiteral("Выбрать дату"));
        QVERIFY(!e->showDelete());

        std::unique_ptr<PersonalItemEditorState> n(s->openEditor(0, QStringLiteral("Купить ")));
        QCOMPARE(n->heading(), QStringLiteral("Новое дело"));
        QCOMPARE(n->title(), QStringLiteral("Купить "));
        QCOMPARE(n->category(), QStringLiteral("личное"));
        QCOMPARE(n->dueChip(), QStringLiteral("none"));
        QCOMPARE(n->buttonLabel(), QStringLiteral("Добавить"));
        QCOMPARE(n->pickerFirst().date(), QDate(2025, 1, 1));
        QCOMPARE(n->pickerLast().date(), QDate(2031, 1, 1));
        // The editor is QML's to own; here the test frees it.
        std::unique_ptr<PersonalItemEditorState> owned(loaded(true)->openEditor(double(id)));
        QCOMPARE(owned->showDelete(), true);
    }

    void pickerPreselectsTheNearerEnd_data()
    {
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QDate>("preselected");
        QTest::newRow("long ago") << QDate(2019, 6, 1) << QDate(2025, 1, 1);
        QTest::newRow("far ahead") << QDate(2040, 6, 1) << QDate(2031, 1, 1);
        QTest::newRow("inside") << QDate(2026, 5, 4) << QDate(2026, 5, 4);
    }
    void pickerPreselectsTheNearerEnd()
    {
        QFETCH(QDate, due);
        PersonalItemEditorState e(5, QStringLiteral("x"), QString(), QDateTime(due, QTime(10, 0)), false);
        QTEST(e.pickerPreselected().date(), "preselected");
    }

    void storeTrimsAndPlans()
    {
        auto s = loaded(false);
        await(s->storeEditorResult(0, QStringLiteral("  купить хлеб  "), QStringLiteral("бытовое"), at(4, 5), true));
        const Rows rows = await(personalNotes());
        QCOMPARE(rows.size(), 1);
        const Row r = rows.first();
        QCOMPARE(r.value("title").toString(), QStringLiteral("купить хлеб"));
        QCOMPARE(r.value("body").toString(), QStringLiteral("купить хлеб"));
        QCOMPARE(r.value("type").toString(), QStringLiteral("заметка"));
        QCOMPARE(r.value("priority").toString(), QStringLiteral("обычный"));
        QCOMPARE(r.value("datetime").toString(), QStringLiteral("2026-04-05T10:00:00.000"));
        const qint64 id = r.value("id").toLongLong();
        QVERIFY(pendingOf(id) > 0);
        QCOMPARE(s->openTaskCount(), 1);
        // Spaces only: nothing written.
        await(s->storeEditorResult(0, QStringLiteral("   "), QStringLiteral("личное"), QString(), true));
        QCOMPARE(await(personalNotes()).size(), 1);
        // An existing item without a due: its alarms go.
        await(s->storeEditorResult(id, QStringLiteral("купить батон"), QStringLiteral("бытовое"), QString(), true));
        QCOMPARE(pendingOf(id), 0);
        QCOMPARE(await(personalNotes()).first().value("title").toString(), QStringLiteral("купить батон"));
        // A delete answer from the wide form changes nothing.
        await(s->storeEditorResult(id, QStringLiteral("x"), QStringLiteral("бытовое"), QString(), false));
        QCOMPARE(await(personalNotes()).size(), 1);
        auto n = loaded(true);
        await(n->storeEditorResult(id, QStringLiteral("x"), QStringLiteral("бытовое"), QString(), false));
        QVERIFY(await(personalNotes()).isEmpty());
    }

    // A note the assistant made keeps the user's whole message as its body and
    // may hold its date in `deadline`; the editor shows the title and one date.
    void editKeepsTheBodyAndMovesTheDate_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("datetime");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("newDue");
        QTest::addColumn<QString>("bodyAfter");
        QTest::addColumn<QString>("datetimeAfter");
        QTest::addColumn<QString>("deadlineAfter");
        const QString full = QStringLiteral("Позвонить Анне насчёт макета, она просила после обеда и с цифрами");
        QTest::newRow("long body, date changed") << full << at(4, 5) << QString() << at(4, 6) << full << at(4, 6) << QString();
        QTest::newRow("long body, date cleared") << full << at(4, 5) << QString() << QString() << full << QString() << QString();
        QTest::newRow("date in deadline, cleared") << full << QString() << at(4, 5) << QString() << full << QString() << QString();
        QTest::newRow("date in deadline, moved") << full << QString() << at(4, 5) << at(4, 7) << full << at(4, 7) << QString();
        QTest::newRow("both dates, start kept: deadline kept") << full << at(4, 5) << at(4, 9) << at(4, 5) << full << at(4, 5) << at(4, 9);
        QTest::newRow("body was the title: follows it") << QStringLiteral("позвонить") << at(4, 5) << QString() << at(4, 5)
                                                         << QStringLiteral("позвонить Анне") << at(4, 5) << QString();
    }
    void editKeepsTheBodyAndMovesTheDate()
    {
        QFETCH(QString, body);
        QFETCH(QString, datetime);
        QFETCH(QString, deadline);
        QFETCH(QString, newDue);
        QFETCH(QString, bodyAfter);
        QFETCH(QString, datetimeAfter);
        QFETCH(QString, deadlineAfter);
        Row r = note(QStringLiteral("позвонить"), datetime);
        r.insert(QStringLiteral("body"), body);
        r.insert(QStringLiteral("deadline"), deadline);
        const qint64 id = add(r);
        await(AlarmPlanner::resyncAllAlarms(AlarmPlanner::Resync::Always));
        QVERIFY(pendingOf(id) > 0);
        auto s = loaded(false);
        await(s->storeEditorResult(id, QStringLiteral("позвонить Анне"), QStringLiteral("работа"), newDue, true));
        const Row stored = db()->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {id}).value(0);
        QCOMPARE(stored.value("title").toString(), QStringLiteral("позвонить Анне"));
        QCOMPARE(stored.value("body").toString(), bodyAfter);
        QCOMPARE(stored.value("datetime").toString(), datetimeAfter);
        QCOMPARE(stored.value("deadline").toString(), deadlineAfter);
        // The full pass brings back no alarm of a cleared date.
        await(AlarmPlanner::resyncAllAlarms(AlarmPlanner::Resync::Always));
        QCOMPARE(pendingOf(id) > 0, !newDue.isEmpty());
    }

    // The focus page answers the minutes it credited; the section reloads and tells.
    void focusResult_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<QString>("snack");
        QTest::newRow("25 minutes") << QVariant(25) << "Фокус-сессия: +25 мин.";
        QTest::newRow("zero") << QVariant(0) << "";
        QTest::newRow("closed without a result") << QVariant() << "";
    }
    void focusResult()
    {
        QFETCH(QVariant, result);
        auto s = loaded(false);
        int token = 0;
        auto c = connect(&ScreenRegistry::instance(), &ScreenRegistry::pageRequested, this,
                         [&](const QString &key, const QVariantMap &props) {
                             QCOMPARE(key, QStringLiteral("focusMode"));
                             token = props.value(ScreenRegistry::kResultTokenKey).toInt();
                         });
        bool finished = false;
        auto run = [&]() -> QCoro::Task<void> {
            co_await s->startFocusFromPersonal();
            finished = true;
        };
        auto task = run();
        QVERIFY(token > 0);
        QVERIFY(!finished);
        ScreenRegistry::instance().finishPage(token, result);
        ScreenRegistry::instance().finishPage(token, 99); // the host's close after the result: ignored
        QTRY_VERIFY(finished);
        disconnect(c);
        QFETCH(QString, snack);
        QCOMPARE(OverlayHost::instance().snackText(), snack);
    }

    void trashPage()
    {
        const qint64 item = add(note(QStringLiteral("Личное дело"), QString()));
        Row untitled = note(QString(), QString());
        untitled.insert(QStringLiteral("title"), QVariant());
        const qint64 noTitle = add(untitled);
        await(trashNote(item));
        m_fx.clock->set(kNow.addSecs(3600));
        await(trashNote(noTitle));
        TrashScreenState t;
        await(t.loadTrash());
        QCOMPARE(texts(t.orders(), "title"), (QStringList{"Без названия", "Личное дело"}));
        QCOMPARE(t.eraseQuestion(false, double(noTitle)), QStringLiteral("«Заказ» исчезнет без возможности вернуть. Это действие необратимо."));
        QSignalSpy toasts(&t, &TrashScreenState::toast);
        await(t.restore(false, item));
        QCOMPARE(toasts.takeFirst().first().toString(), QStringLiteral("Заказ возвращён"));
        QCOMPARE(await(personalNotes()).size(), 1); // back in the personal list
        await(t.erase(false, noTitle));
        QCOMPARE(toasts.takeFirst().first().toString(), QStringLiteral("Удалён навсегда"));
        QVERIFY(t.empty());
        QCOMPARE(await(trashCount()), 0);
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QGuiApplication app(argc, argv);
    TestPersonalSection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_personalsection.moc"
