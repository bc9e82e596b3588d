#include "../common/testenv.h"
#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "money/expenses.h"
#include "money/ui/moneystates.h"
#include "money/ui/moneyviews.h"
#include "money/ui/orderfindings.h"
#include "moneyscreenfixture.h"
#include "orders/orderstore.h"
#include "tax/taxregime.h"
#include "tax/taxsettings.h"
#include "ui/format/moneyformat.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Every text of a view-model, nested lists and maps included.
void collectTexts(const QVariant &v, QStringList &out)
{
    if (v.typeId() == QMetaType::QString)
        out << v.toString();
    else if (v.typeId() == QMetaType::QVariantMap)
        for (const QVariant &x : v.toMap())
            collectTexts(x, out);
    else if (v.typeId() == QMetaType::QVariantList)
        for (const QVariant &x : v.toList())
            collectTexts(x, out);
}

// A minus put before a money text by hand: U+2212, or a sign parted from the digits.
const QRegularExpression kHandMadeMinus(QStringLiteral("\u2212\\s*\\d[\\d ]*₽|[-+]\\s+\\d[\\d ]*₽"));

QVariantMap rowLabelled(const QVariant &rows, const QString &key, const QString &label)
{
    for (const QVariant &r : rows.toList())
        if (r.toMap().value(key).toString() == label)
            return r.toMap();
    return {};
}

double whatIfTotal(const QVariant &rows, const QString &code)
{
    const QVariantMap r = rowLabelled(rows, QStringLiteral("code"), code);
    return r.isEmpty() ? -1 : r.value("total").toDouble();
}

} // namespace

class TstMoneyScreens : public QObject
{
    Q_OBJECT
    std::optional<TestEnv> env;

    void seed()
    {
        tarvolen::test::installFakeClock(fixtureNow());
        seedMoneyBusiness(*openDb());
    }

private Q_SLOTS:
    void init() { env.emplace(); }
    // Loads started by a test finish before its database goes away.
    void cleanup()
    {
        QTest::qWait(300);
        env.reset();
    }

    void amountField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        QTest::newRow("empty clears") << "" << true << 0.0;
        QTest::newRow("blanks clear") << "   " << true << 0.0;
        QTest::newRow("grouped") << "30 000" << true << 30000.0;
        QTest::newRow("comma") << "1,5" << true << 1.5;
        QTest::newRow("rouble sign") << "2500.50 ₽" << true << 2500.5;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("word") << "много" << false << 0.0;
        QTest::newRow("digits and word") << "12abc" << false << 0.0;
        QTest::newRow("two numbers") << "3 заказа по 10 000" << false << 0.0;
        QTest::newRow("negative") << "-500" << false << 0.0;
        // What formatters, banks' pages and copied text put between the groups.
        QTest::newRow("narrow no-break space") << QString("50\u202F000\u202F₽") << true << 50000.0;
        QTest::newRow("thin space") << QString("1\u2009250\u2009000") << true << 1250000.0;
        QTest::newRow("no-break space") << QString("7\u00A0500") << true << 7500.0;
        QTest::newRow("ideographic space") << QString("12\u3000000") << true << 12000.0;
        QTest::newRow("two blanks between groups") << QString("50\u2009 000") << false << 0.0;
    }
    void amountField()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, value);
        const auto v = readAmountField(text);
        QCOMPARE(v.has_value(), readable);
        if (readable)
            QCOMPARE(*v, value);
    }

    void findingColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1535") << 1535.0 << 1;
        QTest::newRow("1536") << 1536.0 << 2;
        QTest::newRow("2311") << 2311.0 << 2;
        QTest::newRow("2312") << 2312.0 << 3;
        QTest::newRow("very wide") << 9000.0 << 3;
        QTest::newRow("narrow") << 300.0 << 1;
    }
    void findingColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(tarvolen::findingColumns(width), columns);
    }

    void findingsDealtByColumn()
    {
        QList<AdvisorFinding> f;
        for (int i = 0; i < 7; ++i) {
            AdvisorFinding a;
            a.id = QStringLiteral("w%1").arg(i);
            a.level = ObsLevel::Warn;
            f << a;
        }
        const QVariantMap v = checkTabView(f, false, 3);
        const QVariantList groups = v["groups"].toList();
        QCOMPARE(groups.size(), 1); // no alert or hint group at all
        const QVariantList cols = groups[0].toMap()["columns"].toList();
        QCOMPARE(cols[0].toList().size(), 3);
        QCOMPARE(cols[1].toList().size(), 3);
        QCOMPARE(cols[2].toList().size(), 1);
        QCOMPARE(cols[2].toList()[0].toMap()["id"].toString(), QStringLiteral("w6"));
    }

    void failedCheckNeverSaysAllClear()
    {
        QVERIFY(checkTabView({}, false, 1)["allClear"].toBool());
        QVERIFY(!checkTabView({}, true, 1)["allClear"].toBool());
        const QVariantMap panel = checkPanelView({}, true, 0);
        QVERIFY(!panel["allClear"].toBool());
        QVERIFY(panel["headline"].toString() != QStringLiteral("Всё сходится"));
        QCOMPARE(checkPanelView({}, false, 0)["headline"].toString(), QStringLiteral("Всё сходится"));
    }

    void expenseSlices_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("client-paid business row is client-paid") << 3 << 3 << QDate(2026, 3, 15) << QStringList{"клиент", "сайт"};
        QTest::newRow("fixed excludes client-paid") << 2 << 3 << QDate(2026, 3, 15) << QStringList{"аренда"};
        QTest::newRow("january previous is december") << 0 << 1 << QDate(2026, 1, 10) << QStringList{"декабрь"};
        QTest::newRow("unparsable date only all time") << 0 << 3 << QDate(2026, 3, 15)
                                                       << QStringList{"аренда", "клиент", "декабрь", "без даты", "сайт"};
        QTest::newRow("year") << 0 << 2 << QDate(2026, 3, 15) << QStringList{"аренда", "клиент", "сайт"};
    }
    void expenseSlices()
    {
        QFETCH(int, kind);
        QFETCH(int, period);
        QFETCH(QDate, today);
        QFETCH(QStringList, titles);
        const Rows rows{
            Row{{"id", 1}, {"taskId", 0}, {"title", "аренда"}, {"amount", "1000"}, {"payer", ""}, {"createdAt", "2026-03-02T10:00:00.000"}},
            Row{{"id", 2}, {"taskId", 0}, {"title", "клиент"}, {"amount", "500"}, {"payer", " Client "}, {"createdAt", "2026-03-03T10:00:00.000"}},
            Row{{"id", 3}, {"taskId", 7}, {"title", "декабрь"}, {"amount", "200"}, {"payer", ""}, {"createdAt", "2025-12-20T10:00:00.000"}},
            Row{{"id", 4}, {"taskId", 7}, {"title", "без даты"}, {"amount", "50"}, {"payer", ""}, {"createdAt", "вчера"}},
            Row{{"id", 5}, {"taskId", 7}, {"title", "сайт"}, {"amount", "70"}, {"payer", "client"}, {"createdAt", "2026-02-01T10:00:00.000"}}};
        const QVariantMap v = expensesTabView(rows, {}, MoneyPulse{}, kind, period, today);
        QStringList got;
        for (const auto &r : v["rows"].toList())
            got << r.toMap()["title"].toString();
        QCOMPARE(got, titles);
    }

    void expenseSummaryLeavesClientMoneyOut()
    {
        const Rows rows{
            Row{{"id", 1}, {"taskId", 0}, {"category", "Аренда"}, {"amount", "1000"}, {"payer", ""}, {"createdAt", "2026-03-02T10:00:00.000"}},
            Row{{"id", 2}, {"taskId", 0}, {"category", "Аренда"}, {"amount", "500"}, {"payer", "client"}, {"createdAt", "2026-03-03T10:00:00.000"}}};
        const QVariantMap v = expensesTabView(rows, {}, MoneyPulse{}, 0, 0, QDate(2026, 3, 15));
        QCOMPARE(v["ownText"].toString(), formatMoney(1000));
        QCOMPARE(v["countText"].toString(), QStringLiteral("2 записи · ") + formatMoney(1500));
        // The categories still count the client's money.
        QCOMPARE(v["categories"].toList()[0].toMap()["value"].toDouble(), 1500.0);
    }

    void emptySliceOffersShowAll()
    {
        const Rows rows{Row{{"id", 1}, {"taskId", 0}, {"amount", "1"}, {"createdAt", "2025-01-02T10:00:00.000"}}};
        QVariantMap v = expensesTabView(rows, {}, MoneyPulse{}, 0, 0, QDate(2026, 3, 15));
        QCOMPARE(v["emptyTitle"].toString(), QStringLiteral("В этом срезе записей нет"));
        QVERIFY(v["emptyText"].toString().contains(QStringLiteral("за этот месяц")));
        QVERIFY(v["showAllOffered"].toBool());
        v = expensesTabView({}, {}, MoneyPulse{}, 0, 0, QDate(2026, 3, 15));
        QCOMPARE(v["emptyTitle"].toString(), QStringLiteral("Здесь пока пусто"));
        QVERIFY(!v["showAllOffered"].toBool());
    }

    void deleteTextNamesTheExpense()
    {
        QVERIFY(expenseDeleteText(Row{{"title", ""}, {"category", "Прочее"}, {"amount", "500"}})
                    .startsWith(QStringLiteral("Прочее на ") + formatMoney(500)));
        QVERIFY(expenseDeleteText(Row{{"amount", "1"}}).startsWith(QStringLiteral("Расход на ")));
    }

    void orderMoneyBlock_data()
    {
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<double>("own");
        QTest::addColumn<double>("client");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("caption");
        QTest::newRow("free budget") << "450000" << "90000" << 20000.0 << 300000.0 << "Ваш доход" << 90000.0
                                     << "Свободно в бюджете — можно перераспределить";
        QTest::newRow("overspend") << "450000" << "90000" << 100000.0 << 300000.0 << "Чистыми" << 50000.0
                                   << "Потрачено больше бюджета — разница легла на гонорар";
        QTest::newRow("break even") << "50000" << "" << 50000.0 << 0.0 << "В ноль" << 0.0 << "";
        QTest::newRow("loss") << "50000" << "" << 60000.0 << 0.0 << "Убыток" << -10000.0 << "";
        // Kopecks that balance exactly: no overspend left over by the arithmetic.
        QTest::newRow("budget spent to the kopeck") << "10000.3" << "5000.1" << 5000.2 << 0.0 << "Ваш доход" << 5000.1
                                                    << "Бюджет израсходован ровно, гонорар цел";
        QTest::newRow("kopecks of both payers") << "300.3" << "100.1" << 100.1 << 100.1 << "Ваш доход" << 100.1
                                                << "Бюджет израсходован ровно, гонорар цел";
    }
    void orderMoneyBlock()
    {
        QFETCH(QString, budget);
        QFETCH(QString, fee);
        QFETCH(double, own);
        QFETCH(double, client);
        QFETCH(QString, label);
        QFETCH(double, net);
        QFETCH(QString, caption);
        Rows ex;
        if (own > 0)
            ex << Row{{"amount", QString::number(own)}, {"payer", ""}};
        if (client > 0)
            ex << Row{{"amount", QString::number(client)}, {"payer", "client"}};
        const QVariantMap v = orderMoneyBlockView(Row{{"amount", budget}, {"fee", fee}}, ex, 0);
        QCOMPARE(v["resultLabel"].toString(), label);
        QCOMPARE(v["resultText"].toString(), formatMoney(net));
        QCOMPARE(v["caption"].toString(), caption);
        // An overspend row (an order with a fee) only for money really spent past the budget.
        const bool over = !rowLabelled(v["rows"], "label", "Перерасход сверх бюджета").isEmpty();
        QCOMPARE(over, !fee.isEmpty() && label != QStringLiteral("Ваш доход"));
        for (const QVariant &r : v["rows"].toList())
            QVERIFY2(r.toMap()["value"].toString() != QStringLiteral("-0 ₽"), qPrintable(r.toMap()["label"].toString()));
    }

    // The analysis card wraps its sentences: no figure may break across lines.
    void analysisKeepsFiguresOnOneLine()
    {
        MoneyPulse p;
        p.totalIncome = 1104340;
        p.ownExpensesAllTime = 230500;
        p.profit.income = p.totalIncome;
        p.profit.ownExpenses = p.ownExpensesAllTime;
        p.profit.profit = p.totalIncome - p.ownExpensesAllTime;
        p.incomeInWork = 43900;
        p.activeOrderCount = 3;
        const QVariantMap page = moneyPageView(p, {}, fixtureNow());
        QStringList texts{page["analysisSummary"].toString()};
        for (const QVariant &a : page["advice"].toList())
            texts << a.toMap()["text"].toString();
        QVERIFY(texts.first().contains(QStringLiteral("1\u00A0104\u00A0340\u00A0₽")));
        static const QRegularExpression breakable(QStringLiteral("\\d (\\d{3}|₽)"));
        for (const QString &t : std::as_const(texts))
            QVERIFY2(!breakable.match(t).hasMatch(), qPrintable(t));
    }

    // One minus on every money screen: the formatter's, never one put before it.
    void negativeMoneyHasTheFormattersForm()
    {
        MoneyPulse p;
        p.periods[PulsePeriod::Month] = PeriodTotals{100000, 34490, 0, 0};
        p.overheadThisMonth = 3500;
        p.receivedThisMonth = 5000;
        p.overduePromised = 30990;
        p.receivableTotal = 7615;
        const QDateTime now = fixtureNow();
        const Rows expenses{{{"id", 1}, {"amount", "3500"}, {"payer", ""}, {"title", "Бензин"}},
                            {{"id", 2}, {"amount", "40000"}, {"payer", "client"}, {"title", "Аренда"}}};
        const QVariantMap overview = overviewView(p, expenses, now.date());
        const QVariantMap page = moneyPageView(p, {}, now);
        const QVariantMap block = orderMoneyBlockView(Row{{"amount", "50000"}}, {expenses[0]}, 0);
        const QVariantMap transitBlock = orderMoneyBlockView(Row{{"amount", "450000"}, {"fee", "90000"}}, expenses, 0);

        QCOMPARE(rowLabelled(overview["ladder"].toMap()["rows"], "label", "Постоянные расходы")["amountText"].toString(),
                 QStringLiteral("-3 500 ₽"));
        QCOMPARE(rowLabelled(page["forecastCells"], "label", "Просрочено")["cell"].toMap()["text"].toString(),
                 QStringLiteral("-30 990 ₽"));
        QCOMPARE(rowLabelled(page["forecastCells"], "label", "Пришло")["cell"].toMap()["text"].toString(),
                 QStringLiteral("+5 000 ₽"));
        QCOMPARE(rowLabelled(page["explainRows"], "label", "Ждёт поступления")["value"].toString(),
                 QStringLiteral("-7 615 ₽"));
        QCOMPARE(rowLabelled(page["explainRows"], "label", "Получено за месяц")["value"].toString(),
                 QStringLiteral("+5 000 ₽"));
        QCOMPARE(rowLabelled(block["rows"], "label", "Расходы")["value"].toString(), QStringLiteral("-3 500 ₽"));
        QCOMPARE(rowLabelled(transitBlock["rows"], "label", "Расходы проекта")["value"].toString(),
                 QStringLiteral("-43 500 ₽"));
        QCOMPARE(rowLabelled(transitBlock["expenses"], "title", "Бензин")["amountText"].toString(), QStringLiteral("-3 500 ₽"));
        QCOMPARE(rowLabelled(transitBlock["expenses"], "title", "Аренда")["amountText"].toString(), QStringLiteral("40 000 ₽"));
        // No expenses: nothing to subtract, so no minus at all.
        QCOMPARE(rowLabelled(orderMoneyBlockView(Row{{"amount", "50000"}}, {}, 0)["rows"], "label", "Расходы")["value"].toString(),
                 QStringLiteral("0 ₽"));

        QStringList texts;
        for (const QVariant &v : {QVariant(overview), QVariant(page), QVariant(block), QVariant(transitBlock),
                                  QVariant(taxTabView(p, now))})
            collectTexts(v, texts);
        for (const QString &t : texts)
            QVERIFY2(!kHandMadeMinus.match(t).hasMatch(), qPrintable(t));
    }

    void afterTaxLine()
    {
        const QVariantMap v = orderMoneyBlockView(Row{{"amount", "90000"}, {"fee", "90000"}}, {}, 6);
        QCOMPARE(v["afterTax"].toString(), QStringLiteral("После налога 6%: ") + formatMoney(84600));
    }

    void profitLadder()
    {
        MoneyPulse p;
        p.periods[PulsePeriod::Month] = PeriodTotals{100000, 30000, 0, 0};
        p.overheadThisMonth = 20000;
        const QVariantMap ladder = overviewView(p, {}, QDate(2026, 3, 15))["ladder"].toMap();
        QList<double> fills;
        for (const auto &r : ladder["rows"].toList())
            fills << r.toMap()["fill"].toDouble();
        QCOMPARE(fills, (QList<double>{1.0, 0.1, 0.9, 0.2, 0.7}));
        QCOMPARE(ladder["profitText"].toString(), formatMoney(70000));
        QCOMPARE(ladder["rows"].toList()[2].toMap()["note"].toString(), QStringLiteral("маржа 90%"));
        QVERIFY(!ladder["trendShown"].toBool());
    }

    void monthsTableSkipsQuietMonths()
    {
        MoneyPulse p;
        const QStringList labels{"янв", "фев", "мар", "апр", "мая", "июн"};
        for (int i = 0; i < 6; ++i)
            p.monthlyRecognised << MonthAmount{labels[i], i >= 3 ? 10000.0 : 0.0};
        p.monthlyReceived = {0, 0, 0, 5000, 0, 0};
        p.monthlyOwnExpenses = {0, 0, 0, 0, 12000, 0};
        const QVariantMap t = overviewView(p, {}, QDate(2026, 6, 15))["months"].toMap();
        QCOMPARE(t["skippedText"].toString(), QStringLiteral("янв–мар · движения не было"));
        QCOMPARE(t["rows"].toList().size(), 3);
        QCOMPARE(t["rows"].toList()[1].toMap()["margin"].toString(), QStringLiteral("-20%"));
        QCOMPARE(t["average"].toMap()["margin"].toString(), QStringLiteral("за 3 мес"));
    }

    void stackedWeights()
    {
        QCOMPARE(tarvolen::stackedWeights({30, 0, 70}), (QList<int>{300, 1, 700}));
        QVERIFY(tarvolen::stackedWeights({0, 0}).isEmpty());
    }

    void statusChoiceKeepsOrPicksMode_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ip usn15 to self") << "ip" << "usn15" << "self" << "npd";
        QTest::newRow("ipNpd keeps npd") << "self" << "npd" << "ipNpd" << "npd";
        QTest::newRow("psn to physical") << "ip" << "psn" << "physical" << "ndfl";
    }
    void statusChoiceKeepsOrPicksMode()
    {
        QFETCH(QString, status);
        QFETCH(QString, mode);
        QFETCH(QString, next);
        QFETCH(QString, expected);
        TaxSettings s;
        s.status = status;
        s.mode = mode;
        QCOMPARE(applyStatusChoice(s, next).mode, expected);
    }

    // --- over the database ---

    void screenShowsTheCoreFigures()
    {
        seed();
        const MoneyPulse core = await(computeMoneyPulse());
        MoneyScreenState s;
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.overview()["cash"].toMap()["receivedText"].toString(), formatMoney(core.receivedThisMonth));
        QCOMPARE(s.taxTab()["totalText"].toString(), formatMoney(core.taxEstimate.taxPlusContributions));
        QCOMPARE(s.regimeShortName(), QStringLiteral("НПД"));
        // The tab and the switches survive a reload.
        s.setTab(1);
        s.setExpensePeriod(3);
        const int loads = s.loadCount();
        notifyDataChanged();
        QTRY_VERIFY(s.loadCount() > loads);
        QCOMPARE(s.tab(), 1);
        QCOMPARE(s.expensePeriod(), 3);
    }

    // A screen made again with nothing changed keeps the overview of the same
    // pulse and expenses; a new expense makes it anew, with the expense in it.
    void revisitKeepsTheOverviewAChangeIsShown()
    {
        seed();
        const auto categories = [](const MoneyScreenState &s) {
            QStringList out;
            for (const QVariant &c : s.overview()["went"].toMap()["categories"].toList())
                out << c.toMap().value("label").toString();
            return out;
        };
        QStringList spent;
        int made = 0;
        {
            MoneyScreenState first;
            QTRY_VERIFY(!first.loading());
            spent = categories(first);
            made = MoneyScreenState::overviewsMade();
        }
        QVERIFY(!spent.contains(QStringLiteral("Связь")));
        {
            MoneyScreenState again;
            QTRY_VERIFY(!again.loading());
            QCOMPARE(MoneyScreenState::overviewsMade(), made);
            QCOMPARE(categories(again), spent);
        }
        addExpense(*openDb(), 305, 0, QStringLiteral("7000"), QString(), QStringLiteral("2026-03-12T10:00:00.000"),
                   QStringLiteral("Связь"));
        notifyDataChanged();
        MoneyScreenState changed;
        QTRY_VERIFY(!changed.loading());
        QCOMPARE(MoneyScreenState::overviewsMade(), made + 1);
        QVERIFY(categories(changed).contains(QStringLiteral("Связь")));
    }

    // The list of expenses, each with its order's title, is made for the tab
    // that shows it, once, not for every opening of the overview.
    void expenseSliceIsMadeForItsTab()
    {
        seed();
        MoneyScreenState s;
        QTRY_VERIFY(!s.loading());
        const int before = MoneyScreenState::expenseSlicesMade();
        QTest::qWait(50);
        QCOMPARE(MoneyScreenState::expenseSlicesMade(), before);
        QSignalSpy tabs(&s, &MoneyScreenState::tabChanged);
        s.setTab(1);
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(MoneyScreenState::expenseSlicesMade(), before + 1);
        const int all = s.expenseRows()->rowCount();
        QVERIFY(all >= 2);
        QVERIFY(!s.expensesTab().value("countText").toString().isEmpty());
        QCOMPARE(MoneyScreenState::expenseSlicesMade(), before + 1);
        // A switch on the shown tab makes it again at once.
        s.setExpenseKindFilter(2);
        QCOMPARE(MoneyScreenState::expenseSlicesMade(), before + 2);
        const int fixed = s.expenseRows()->rowCount();
        QVERIFY(fixed >= 1 && fixed < all);
        // Switched while another tab shows, it is made when next read, as it is then.
        s.setTab(0);
        s.setExpenseKindFilter(0);
        QCOMPARE(MoneyScreenState::expenseSlicesMade(), before + 2);
        QCOMPARE(s.expenseRows()->rowCount(), all);
        QCOMPARE(MoneyScreenState::expenseSlicesMade(), before + 3);
    }

    // The patent is the share of its yearly price for the months since
    // 1 January on the tax tab's what-if and on the scheme screen alike.
    void patentOnBothScreensCoversTheYearSoFar_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("patent");
        QTest::newRow("december: the whole year") << QDate(2026, 12, 20) << 60000.0;
        QTest::newRow("march: three months") << QDate(2026, 3, 15) << 15000.0;
    }
    void patentOnBothScreensCoversTheYearSoFar()
    {
        QFETCH(QDate, today);
        QFETCH(double, patent);
        tarvolen::test::installFakeClock(QDateTime(today, QTime(12, 0)));
        seedMoneyBusiness(*openDb());
        TaxSettings t;
        t.status = QStringLiteral("ip");
        t.mode = QStringLiteral("psn");
        t.patentCost = 60000;
        t.contributionsPaid = 1000000; // nothing left to owe: every total is the tax alone
        t.contributionsPaidSet = true;
        saveTaxSettings(t);

        MoneyScreenState money;
        QTRY_VERIFY(!money.loading());
        const QVariantMap tab = money.taxTab();
        QCOMPARE(tab["totalText"].toString(), formatMoney(patent));
        QVERIFY(tab["whatIfShown"].toBool());
        QCOMPARE(whatIfTotal(tab["whatIf"], "psn"), patent);

        TaxSchemeScreenState scheme;
        QTRY_VERIFY(!scheme.loading());
        const QVariantMap v = scheme.scheme();
        QCOMPARE(v["totalText"].toString(), formatMoney(patent));
        QVERIFY(v["whatIfShown"].toBool());
        QCOMPARE(whatIfTotal(v["whatIf"], "psn"), patent);
    }

    // The fixed contributions stay in the payment calendar once paid, at 0 ₽.
    void paidFixedContributionsStayListed_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("fixedText");
        QTest::newRow("nothing paid") << 0.0 << "57 390 ₽";
        QTest::newRow("part paid") << 20000.0 << "37 390 ₽";
        QTest::newRow("paid in full") << 57390.0 << "0 ₽";
        QTest::newRow("paid more") << 100000.0 << "0 ₽";
    }
    void paidFixedContributionsStayListed()
    {
        QFETCH(double, paid);
        QFETCH(QString, fixedText);
        seed();
        TaxSettings t;
        t.status = QStringLiteral("ip");
        t.mode = QStringLiteral("usn6");
        t.contributionsPaid = paid;
        t.contributionsPaidSet = paid > 0;
        saveTaxSettings(t);
        MoneyScreenState money;
        QTRY_VERIFY(!money.loading());
        const QVariantMap fixed = rowLabelled(money.taxTab()["payments"], "title", "Взносы ИП, фиксированная часть");
        QVERIFY(!fixed.isEmpty());
        QCOMPARE(fixed["amountText"].toString(), fixedText);
        QCOMPARE(fixed["month"].toString(), QStringLiteral("дек"));
    }

    void requestedTabIsClamped()
    {
        seed();
        MoneyScreenState s;
        QTRY_VERIFY(!s.loading());
        MoneyTabRequest::instance().setValue(7);
        QCOMPARE(s.tab(), 3);
        MoneyTabRequest::instance().setValue(-2);
        QCOMPARE(s.tab(), 0);
        QSignalSpy spy(&s, &MoneyScreenState::tabChanged);
        MoneyTabRequest::instance().setValue(0);
        QCOMPARE(spy.count(), 0);
    }

    void businessExpenseRefusesUnreadableAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("readable") << " 30 000 " << true << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("zero") << "0" << false << false;
        QTest::newRow("unreadable") << "тридцать" << false << true;
    }
    void businessExpenseRefusesUnreadableAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(bool, stored);
        QFETCH(bool, refused);
        seed();
        const int before = int(await(loadOrderExpenses(0)).size());
        const QString message = await(storeBusinessExpense(QStringLiteral("Аренда"), QStringLiteral("  аренда студии "), amount));
        QCOMPARE(!message.isEmpty(), refused);
        const Rows rows = await(loadOrderExpenses(0));
        QCOMPARE(int(rows.size()), before + (stored ? 1 : 0));
        if (stored) {
            QCOMPARE(rows.first().value("title").toString(), QStringLiteral("аренда студии"));
            QCOMPARE(rows.first().value("amount").toString(), QStringLiteral("30 000"));
            QCOMPARE(rows.first().value("taskId").toLongLong(), 0);
        }
    }

    void schemeFieldsRefuseUnreadableText()
    {
        seed();
        TaxSchemeScreenState s;
        QTRY_VERIFY(!s.loading());
        s.chooseStatus(QStringLiteral("ip"));
        QCOMPARE(s.mode(), QStringLiteral("usn6"));
        QVERIFY(s.editNumber(QStringLiteral("regionRate"), QStringLiteral("1,5")).isEmpty());
        QCOMPARE(s.settings().regionRate, 1.5);
        QVERIFY(!s.editNumber(QStringLiteral("regionRate"), QStringLiteral("полтора")).isEmpty());
        QCOMPARE(s.settings().regionRate, 1.5);
        QVERIFY(s.editNumber(QStringLiteral("regionRate"), QString()).isEmpty());
        QCOMPARE(s.settings().regionRate, 0.0);
        QVERIFY(s.dirty());
        QSignalSpy saved(&s, &TaxSchemeScreenState::saved);
        s.saveFinancialScheme();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().toString(), QStringLiteral("Финансовая схема настроена: УСН 6%"));
        QCOMPARE(loadTaxSettings().mode, QStringLiteral("usn6"));
    }

    void orderBlockRefusesUnreadableButStoresEmpty()
    {
        seed();
        OrderMoneyBlock b;
        b.setOrderId(101);
        QTRY_VERIFY(!b.expensesLoading());
        const int rows = int(b.block()["expenses"].toList().size());
        QSignalSpy notice(&b, &OrderMoneyBlock::notice);
        b.saveExpense(0, QStringLiteral("Налоги"), QStringLiteral("бензин"), QStringLiteral("много"), QString());
        QCOMPARE(notice.count(), 1);
        b.saveExpense(0, QStringLiteral("Налоги"), QStringLiteral("бензин"), QString(), QString());
        QTRY_COMPARE(int(b.block()["expenses"].toList().size()), rows + 1);
        // The new expense's default payer follows the order's transit money.
        QCOMPARE(b.editorDefaults(0)["payer"].toString(), QStringLiteral("client"));
    }

    void findingActionsChangeTheDataAndTheFindingGoes()
    {
        seed();
        MoneyScreenState s;
        QTRY_VERIFY(!s.loading());
        auto findIndex = [&](const QString &action) {
            const QVariantList groups = s.checkTab(800)["groups"].toList();
            for (const auto &g : groups)
                for (const auto &col : g.toMap()["columns"].toList())
                    for (const auto &f : col.toList())
                        for (const auto &a : f.toMap()["actions"].toList())
                            if (a.toMap()["id"].toString() == action)
                                return std::make_pair(f.toMap()["index"].toInt(), f.toMap()["key"].toString());
            return std::make_pair(-1, QString());
        };
        const auto [cancelIndex, cancelKey] = findIndex(QStringLiteral("set_cancelled"));
        QVERIFY2(cancelIndex >= 0, "the cancelled-title order gives a finding");
        QSignalSpy toast(&s, &FindingActionsBase::toast);
        int loads = s.loadCount();
        s.runAction(cancelIndex, QStringLiteral("set_cancelled"));
        QTRY_VERIFY(toast.count() == 1 && s.loadCount() > loads);
        QCOMPARE(await(getOrder(104))->value("status").toString(), QStringLiteral("Отменено"));
        QCOMPARE(findIndex(QStringLiteral("set_cancelled")).second == cancelKey, false);

        // Hiding: the finding's key goes to the preference and the finding leaves.
        const QVariantList all = s.checkTab(800)["groups"].toList();
        QVERIFY(!all.isEmpty());
        const QVariantMap first = all[0].toMap()["columns"].toList()[0].toList()[0].toMap();
        loads = s.loadCount();
        s.hide(first["index"].toInt());
        QTRY_VERIFY(s.loadCount() > loads);
        QVERIFY(loadHiddenFindings().contains(first["key"].toString()));
        bool still = false;
        for (const auto &g : s.checkTab(800)["groups"].toList())
            for (const auto &col : g.toMap()["columns"].toList())
                for (const auto &f : col.toList())
                    still |= f.toMap()["key"] == first["key"];
        QVERIFY(!still);
    }

    // The card lists only its own order's findings of kind "task", without
    // the actions that would open the order it already is.
    void orderFindingsAreThisOrdersOnly_data()
    {
        QTest::addColumn<qint64>("orderId");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("cancelled title") << qint64(104) << QStringList{"cancelled_text-104"} << QStringList{"set_cancelled", "trash"};
        QTest::newRow("fee not set") << qint64(105) << QStringList{"fee_missing-105"} << QStringList{"input_fee"};
        QTest::newRow("all in order") << qint64(101) << QStringList{} << QStringList{};
    }
    void orderFindingsAreThisOrdersOnly()
    {
        QFETCH(qint64, orderId);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, actions);
        seed();
        addOrder(*openDb(), 105, QStringLiteral("Ремонт студии"), QStringLiteral("50000"), QVariant(), QStringLiteral("В работе"),
                 QStringLiteral("Морозовы"));
        OrderFindingsState s;
        QSignalSpy loaded(&s, &OrderFindingsState::findingsChanged);
        s.setOrderId(double(orderId));
        QTRY_COMPARE(loaded.count(), 1);
        QStringList got;
        for (const QVariant &f : s.orderFindings())
            got << f.toMap().value("key").toString();
        QCOMPARE(got, keys);
        if (keys.isEmpty())
            return;
        QStringList gotActions;
        for (const QVariant &a : s.orderFindings().first().toMap().value("actions").toList())
            gotActions << a.toMap().value("id").toString();
        QCOMPARE(gotActions, actions);
    }

    // A fix on the card stores its change, the finding leaves and the card is told to read its row.
    void orderFindingFixReloadsAndTouchesTheOrder()
    {
        seed();
        addOrder(*openDb(), 105, QStringLiteral("Ремонт студии"), QStringLiteral("50000"), QVariant(), QStringLiteral("В работе"),
                 QStringLiteral("Морозовы"));
        OrderFindingsState s;
        s.setOrderId(105);
        QTRY_COMPARE(s.orderFindings().size(), 1);
        QSignalSpy touched(&s, &OrderFindingsState::orderTouched);
        QSignalSpy toast(&s, &FindingActionsBase::toast);
        s.runAction(0, QStringLiteral("input_fee"), QStringLiteral("30000"));
        QTRY_COMPARE(touched.count(), 1);
        QVERIFY(toast.first().first().toString().contains(QStringLiteral("записан")));
        QCOMPARE(parseAmount(await(getOrder(105))->value("fee")), 30000.0);
        QTRY_VERIFY(s.orderFindings().isEmpty());
        // An index the card no longer has does nothing.
        s.runAction(3, QStringLiteral("trash"));
        QTest::qWait(100);
        QVERIFY(await(getOrder(105)).has_value());
    }

    void feeInputRefusals()
    {
        seed();
        QCOMPARE(await(applyFeeInput(101, QString())), QStringLiteral("Введите сумму гонорара"));
        QCOMPARE(await(applyFeeInput(101, QStringLiteral("много"))), kUnreadableAmount);
        QCOMPARE(await(applyFeeInput(999, QStringLiteral("100"))), QStringLiteral("Заказа больше нет"));
        QVERIFY(await(applyFeeInput(102, QStringLiteral("70000"))).startsWith(QStringLiteral("Гонорар больше бюджета клиента")));
        const QString ok = await(applyFeeInput(102, QStringLiteral("40000")));
        QVERIFY(ok.contains(QStringLiteral("записан")));
        QVERIFY(ok.contains(QStringLiteral("ушли в транзит")));
        QCOMPARE(parseAmount(await(getOrder(102))->value("fee")), 40000.0);
    }

    void sayWithoutAssistantTellsToOpenIt()
    {
        AdvisorFinding f;
        FindingAction a;
        a.id = QStringLiteral("say");
        a.sayText = QStringLiteral("напомни");
        MoneyHooks::instance().fillAssistantInput = nullptr;
        QCOMPARE(await(runFindingAction(f, a, {}, {})), QStringLiteral("Откройте Ассистента и продиктуйте команду"));
        QString got;
        MoneyHooks::instance().fillAssistantInput = [&](const QString &t) { got = t; return true; };
        QCOMPARE(await(runFindingAction(f, a, {}, {})), QStringLiteral("Фраза в поле ассистента — договорите и отправьте"));
        QCOMPARE(got, QStringLiteral("напомни"));
        MoneyHooks::instance().fillAssistantInput = nullptr;
    }

    // The totals card's notes come from the estimate over one paid order:
    // 100 000 from a person under НПД uses 1 000 of the newcomer's bonus.
    void schemeTotalsNotesFromAnOrder_data()
    {
        QTest::addColumn<double>("bonus");
        QTest::addColumn<double>("used");
        QTest::newRow("bonus left over") << 10000.0 << 1000.0;
        QTest::newRow("bonus used up") << 600.0 << 600.0;
    }
    void schemeTotalsNotesFromAnOrder()
    {
        QFETCH(double, bonus);
        QFETCH(double, used);
        tarvolen::test::installFakeClock(fixtureNow());
        const auto dbp = openDb();
        Database &db = *dbp;
        addOrder(db, 501, QStringLiteral("Съёмка"), QStringLiteral("100000"), QStringLiteral("100000"), QStringLiteral("Завершено"),
                 QVariant(), QStringLiteral("2026-03-01T00:00:00.000"), QStringLiteral("2026-03-05T00:00:00.000"));
        addPayment(db, 601, 501, QStringLiteral("100000"), QStringLiteral("2026-03-05T12:00:00.000"));
        TaxSettings t;
        t.status = QStringLiteral("self");
        t.mode = QStringLiteral("npd");
        t.npdDeduction = bonus;
        saveTaxSettings(t);

        TaxSchemeScreenState scheme;
        QTRY_VERIFY(!scheme.loading());
        const QVariantMap v = scheme.scheme();
        const QVariantMap persons = rowLabelled(v["lines"], QStringLiteral("label"), QStringLiteral("С физлиц"));
        QCOMPARE(persons["note"].toString(), QStringLiteral("ставка 4%"));
        const QVariantMap line = rowLabelled(v["lines"], QStringLiteral("label"), QStringLiteral("Бонус новичка"));
        QCOMPARE(line["amountText"].toString(), formatMoney(-used));
        QCOMPARE(line["note"].toString(), QStringLiteral("вычет гасит эту часть налога; остаток бонуса ") + formatRubles(bonus - used));
        const QVariantList pays = v["payments"].toList();
        QVERIFY(!pays.isEmpty());
        QVERIFY2(pays.first().toMap()["note"].toString().contains(QStringLiteral("«Мой налог»")), qPrintable(pays.first().toMap()["note"].toString()));
        // The floor's hint is the one that says what the hours really are.
        const QVariantMap hours = rowLabelled(v["floorFields"], QStringLiteral("key"), QStringLiteral("billableHours"));
        QCOMPARE(hours["hint"].toString(),
                 QStringLiteral("Не 160. У фрилансера реально оплачиваемых 60–100: остальное съедают переговоры, правки, поиск заказов и бумажки."));
    }

    void narrowPageRows()
    {
        seed();
        MoneyTabPageState p;
        QTRY_VERIFY(!p.loading());
        const MoneyPulse core = await(computeMoneyPulse());
        // The all-time profit the assistant and "Сейчас важно" give: transit that paid own costs counts.
        QCOMPARE(p.page()["netText"].toString(), formatMoney(core.profit.profit));
        QCOMPARE(core.profit.profit, roundKopecks(core.profit.income - core.profit.ownExpenses + core.profit.coveredByTransit));
        QStringList titles;
        for (const auto &r : p.page()["projects"].toList())
            titles << r.toMap()["title"].toString();
        QVERIFY(titles.contains(QStringLiteral("Свадьба Морозовых")));
        // Order 102 has a budget and no fee.
        bool without = false;
        for (const auto &o : p.ordersWithoutFee())
            without |= o.toMap()["id"].toLongLong() == 102;
        QVERIFY(without);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TstMoneyScreens)
#include "tst_moneyscreens.moc"
