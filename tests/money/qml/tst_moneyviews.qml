import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Money
import Tarvolen.Orders
import Tarvolen.Shell

Item {
    id: top
    width: 1600; height: 1000

    Component { id: screenC; MoneyScreen { width: 1600; height: 1000 } }
    Component { id: blockC; OrderMoneySection { width: 600 } }
    Component { id: pageC; MoneyTabPage { width: 700; height: 900 } }
    Component { id: schemeC; FinancialSchemeScreen { width: 1200; height: 900 } }
    Component { id: countC; AnimatedMoneyText { width: 300 } }
    Component { id: spyC; SignalSpy { } }
    Component { id: findingC; FindingCard { width: 500 } }
    Component { id: orderCardC; OrderCard { height: 1000 } }

    TestCase {
        name: "MoneyViews"
        when: windowShown

        // Loads started by a test end before its views go away.
        function cleanup() { wait(400) }

        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) { const f = find(kids[i], name); if (f) return f }
            if (item.contentItem && item.contentItem !== item) { const f = find(item.contentItem, name); if (f) return f }
            return null
        }
        function loadedScreen() {
            const s = createTemporaryObject(screenC, top)
            tryVerify(() => !s.state.loading, 5000)
            return s
        }

        function test_0_overviewShowsTheCoreFigures() {
            const s = loadedScreen()
            tryVerify(() => find(s, "cashFigure") !== null)
            compare(find(s, "cashFigure").text, core.cash)
            compare(find(s, "receivableTotal").text, core.receivable)
            verify(find(s, "whereMoneyWent").visible, "1600 px is extra wide")
        }

        function test_addingAnExpenseUpdatesTabBlockAndPulse() {
            const s = loadedScreen()
            s.state.tab = 1
            s.state.expensePeriod = 3
            tryVerify(() => find(s, "expenseCount") !== null)
            const before = find(s, "expenseCount").text
            const block = createTemporaryObject(blockC, top, { orderId: 101 })
            tryVerify(() => !block.state.expensesLoading, 5000)
            const resultBefore = find(block, "resultValue").text
            const page = createTemporaryObject(pageC, top)
            tryVerify(() => !page.state.loading, 5000)
            const netBefore = find(page, "netFigure").text
            const loads = s.state.loadCount
            block.state.saveExpense(0, "Прочее", "реквизит", "70000", "")
            tryVerify(() => s.state.loadCount > loads, 5000)
            tryVerify(() => find(s, "expenseCount").text !== before, 5000)
            tryVerify(() => find(block, "resultValue").text !== resultBefore, 5000)
            tryVerify(() => find(page, "netFigure").text !== netBefore, 5000)
        }

        function test_unreadableFixedExpenseIsRefused() {
            const s = loadedScreen()
            s.state.tab = 0
            const loads = s.state.loadCount
            let refused = ""
            s.state.expenseRefused.connect(t => refused = t)
            s.state.saveFixedExpense("Аренда", "студия", "сорок тысяч")
            tryVerify(() => refused !== "", 3000)
            wait(200)
            compare(s.state.loadCount, loads, "nothing stored, nothing reloaded")
        }

        function test_findingActionRemovesTheFinding() {
            const s = loadedScreen()
            s.state.tab = 3
            let ck = s.state.checkTab(1600)
            let target = null
            for (const g of ck.groups) for (const col of g.columns) for (const f of col)
                if (f.actions.some(a => a.id === "set_cancelled")) target = f
            verify(target !== null)
            const loads = s.state.loadCount
            s.state.runAction(target.index, "set_cancelled")
            tryVerify(() => s.state.loadCount > loads, 5000)
            ck = s.state.checkTab(1600)
            for (const g of ck.groups) for (const col of g.columns) for (const f of col)
                verify(f.key !== target.key, "the fixed finding is gone")
            verify(find(s, "checkHeader") !== null)
        }

        function test_feeFindingAsksForTheFeeWithItsHint() {
            const fee = { id: "input_fee", label: "Вписать гонорар", sayText: "", inputHint: "Гонорар, ₽", destructive: false }
            const open = { id: "open", label: "Открыть заказ", sayText: "", inputHint: "", destructive: false }
            const card = createTemporaryObject(findingC, top, { finding: { index: 0, title: "Нет гонорара", body: "", level: "warn", actions: [open, fee] } })
            const input = find(card, "feeInput")
            verify(input.visible)
            compare(input.placeholderText, "Гонорар, ₽")
            const plain = createTemporaryObject(findingC, top, { finding: { index: 1, title: "Просрочка", body: "", level: "alert", actions: [open] } })
            verify(!find(plain, "feeInput").visible, "no fee to enter, no field")
        }

        function test_switchingRegimeChangesEstimateAndCalendar() {
            const s = loadedScreen()
            s.state.tab = 2
            const before = s.state.taxTab
            const scheme = createTemporaryObject(schemeC, top)
            tryVerify(() => !scheme.state.loading, 5000)
            scheme.state.chooseStatus("ip")
            compare(scheme.state.mode, "usn6")
            scheme.state.saveFinancialScheme()
            const loads = s.state.loadCount
            s.state.reload() // the panel closed
            tryVerify(() => s.state.loadCount > loads, 5000)
            const after = s.state.taxTab
            verify(after.totalText !== before.totalText || after.regimeTitle !== before.regimeTitle)
            verify(JSON.stringify(after.payments) !== JSON.stringify(before.payments), "the calendar follows the regime")
            compare(s.state.regimeShortName, "УСН 6%")
        }

        function loadedPage() {
            const page = createTemporaryObject(pageC, top)
            tryVerify(() => !page.state.loading, 5000)
            return page
        }

        function test_monthChartLeavesHeadroomOverTheTallestBar() {
            const page = loadedPage()
            const chart = find(page, "monthChart")
            verify(chart.visible, "the fixture has recognised income")
            verify(chart.topValue > 0)
            // The range is the tallest month plus 15 %.
            compare(chart.scaleTop, page.pg.chartTop)
            fuzzyCompare(chart.scaleTop, chart.topValue * 1.15, chart.topValue * 1e-9)
        }

        function test_narrowPageSwitchesToTheStatusPanelAndBack() {
            const page = loadedPage()
            const net = find(page, "netFigure").text
            page.state.view = 1
            const panel = find(page, "statusPanel")
            verify(panel.visible)
            tryVerify(() => panel.item !== null && !panel.item.state.loading, 5000)
            compare(panel.item.state.total, business.liveOrders())
            page.state.view = 0
            verify(!panel.visible)
            compare(find(page, "netFigure").text, net, "the money figures stay")
        }

        function test_ordersWithoutFeeOpenTheirList() {
            const page = loadedPage()
            verify(core.withoutFee > 0, "the fixture has an order with a budget and no fee")
            const spy = createTemporaryObject(spyC, top, { target: Screens, signalName: "pageRequested" })
            page.openOrdersWithoutFee()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "orderList")
            compare(spy.signalArguments[0][1].title, "Заказы без гонорара")
            compare(spy.signalArguments[0][1].orders.length, core.withoutFee)
            for (const o of spy.signalArguments[0][1].orders)
                verify(Fmt.parseAmount(o.fee) <= 0 && Fmt.parseAmount(o.amount) > 0)
        }

        function test_pullingTheListDownReloads() {
            const page = loadedPage()
            const list = find(page, "moneyList")
            let loads = 0
            page.state.loaded.connect(() => ++loads)
            let sawRefreshing = false
            page.state.refreshingChanged.connect(() => { if (page.state.refreshing) sawRefreshing = true })
            mousePress(list, list.width / 2, 20)
            for (let y = 30; y <= 260; y += 10)
                mouseMove(list, list.width / 2, y, 10)
            mouseRelease(list, list.width / 2, 260)
            tryVerify(() => loads > 0, 5000)
            verify(sawRefreshing)
            tryVerify(() => !page.state.refreshing, 5000)
        }

        function test_projectRowOpensTheOrderCard() {
            const page = loadedPage()
            verify(page.state.projectCount > 0)
            const spy = createTemporaryObject(spyC, top, { target: Screens, signalName: "pageRequested" })
            const row = page.state.projectRows.get(0).row
            page.orderRequested(row.orderId)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "orderCard")
            compare(spy.signalArguments[0][1].order.id, row.orderId)
        }

        // The money block fills in after the card is built; what stands under
        // it moves down with it in either layout, and nothing overlaps.
        function test_orderCardMoneyBlockPushesPaymentsDown_data() {
            return [ { tag: "one column", width: 1000 }, { tag: "three columns", width: 1600 } ]
        }
        function test_orderCardMoneyBlockPushesPaymentsDown(data) {
            const row = business.orderRow(101)
            const card = createTemporaryObject(orderCardC, top, { width: data.width, order: row })
            tryVerify(() => !card.state.loading, 5000)
            compare(card.wide, data.width >= 1100)
            compare(card.pageTitle, row.title)
            let finance = null
            tryVerify(() => (finance = find(card, "financeBlock")) !== null, 5000)
            const slot = find(card, "moneySlot")
            const payments = find(card, "paymentsBlock")
            verify(payments.visible)
            // The block has its expense rows by now.
            tryVerify(() => slot.implicitHeight > finance.height + 60, 5000)
            wait(50)
            // Layouts round sizes to whole pixels.
            fuzzyCompare(slot.height, slot.implicitHeight, 1)
            const slotBottom = slot.mapToItem(card, 0, slot.height).y
            const paymentsTop = payments.mapToItem(card, 0, 0).y
            verify(paymentsTop >= slotBottom, "payments start at " + paymentsTop + ", the money block ends at " + slotBottom)
            const financeBottom = finance.mapToItem(card, 0, finance.height).y
            verify(financeBottom <= slotBottom + 0.5)
        }

        function test_countingAmount() {
            Motion.setDisabledForTest(false)
            try {
                const t = createTemporaryObject(countC, top, { amount: 0 })
                compare(t.text, "0 ₽", "zero shows at once")
                t.amount = 50000
                verify(t.shown < 50000, "counts up")
                tryCompare(t, "text", Fmt.money(50000), 2000)
                t.amount = 20000
                verify(t.shown < 1000, "a new amount starts again from 0")
                tryCompare(t, "text", Fmt.money(20000), 2000)
            } finally {
                Motion.setDisabledForTest(true)
            }
        }
    }
}
