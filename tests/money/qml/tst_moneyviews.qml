import QtQuick
import QtTest
import QtQuick.Controls.Basic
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
    Component { id: findingC; AdviceCard { width: 500 } }
    // What a host's finding-actions state answers, recorded.
    Component {
        id: fakeActionsC
        QtObject {
            property var runs: []
            signal actionFinished(int index, string actionId)
            function runAction(index, id, input) { runs = runs.concat([{ index: index, id: id, input: input }]) }
            function hide(index) { runs = runs.concat([{ index: index, id: "hide", input: "" }]) }
        }
    }
    Component { id: allClearC; AllClearLine { width: 500 } }
    Component { id: orderCardC; OrderCard { height: 1000 } }
    Component { id: shellC; DesktopShell { } }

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

        // Below the summary column's width the list itself offers the next expense.
        function test_addExpenseStaysWithoutTheSummaryColumn() {
            const s = createTemporaryObject(screenC, top, { width: 900 })
            tryVerify(() => !s.state.loading, 5000)
            s.state.tab = 1
            s.state.expensePeriod = 3
            tryVerify(() => find(s, "expenseSummary") !== null && find(s, "addExpense@list") !== null)
            verify(!find(s, "expenseSummary").visible)
            tryVerify(() => find(s, "addExpense@list").visible)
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
            compare(find(plain, "feeInput"), null, "no fee to enter, no field")
        }

        function advice(props) { return createTemporaryObject(findingC, top, props) }
        function chipNames(card) {
            const flow = find(card, "adviceChips")
            const out = []
            for (let i = 0; i < flow.children.length; ++i) {
                const c = flow.children[i]
                if (c.objectName && c.objectName.startsWith("action_") && c.visible) out.push(c.objectName)
            }
            return out
        }

        function test_adviceChipsFollowTheActionsAndTheHost_data() {
            const fix = { id: "set_cancelled", label: "Отменить", sayText: "", inputHint: "", destructive: false }
            const trash = { id: "trash", label: "В корзину", sayText: "", inputHint: "", destructive: true }
            return [
                { tag: "no actions, host opens", actions: [], canOpen: true, chips: ["action_hide"], shown: true },
                { tag: "no actions, no opener", actions: [], canOpen: false, chips: [], shown: false },
                { tag: "fix then danger", actions: [fix, trash], canOpen: false, chips: ["action_set_cancelled", "action_trash", "action_hide"], shown: true },
            ]
        }
        function test_adviceChipsFollowTheActionsAndTheHost(data) {
            const card = advice({ canOpen: data.canOpen, finding: { index: 0, title: "Заказ без статуса", body: "Подробно", level: "warn", actions: data.actions } })
            compare(find(card, "adviceChips").visible, data.shown)
            if (data.shown)
                compare(chipNames(card), data.chips)
        }

        function test_adviceFirstFixIsPrimaryAndDangerIsRed() {
            const fix = { id: "set_cancelled", label: "Отменить", sayText: "", inputHint: "", destructive: false }
            const trash = { id: "trash", label: "В корзину", sayText: "", inputHint: "", destructive: true }
            const card = advice({ finding: { index: 2, title: "Дубль", body: "", level: "alert", actions: [fix, trash] } })
            const first = find(card, "action_set_cancelled"), second = find(card, "action_trash")
            verify(first.primary && !first.danger)
            verify(second.danger && !second.primary)
            compare(second.tone, Qt.color("#FF5A6A"))
            verify(find(card, "action_hide").ghost)
            // A danger action first is still no primary chip.
            const risky = advice({ finding: { index: 3, title: "Дубль", body: "", level: "alert", actions: [trash, fix] } })
            verify(!find(risky, "action_trash").primary)
            verify(!find(risky, "action_set_cancelled").primary)
        }

        function test_adviceTitleOnlyIsIconAndTwoLines() {
            const fee = { id: "input_fee", label: "Вписать", sayText: "", inputHint: "Гонорар, ₽", destructive: false }
            const longTitle = "Очень длинный заголовок находки, который никак не помещается в две строки карточки боковой колонки и идёт дальше, и ещё дальше, и ещё"
            const chip = { id: "mark_paid", label: "Отметить оплату", sayText: "", destructive: false }
            const card = advice({ width: 300, titleOnly: true, desktop: true, finding: { index: 0, title: longTitle, body: "Подробности", level: "hint", actions: [fee, chip] } })
            compare(find(card, "feeInput"), null)
            // Nothing it never shows is built or laid out.
            compare(find(card, "action_mark_paid"), null)
            compare(find(card, "adviceDetail").text, "")
            verify(!find(card, "adviceDetail").visible)
            verify(!find(card, "adviceChips").visible)
            const title = find(card, "adviceTitle")
            compare(title.maximumLineCount, 2)
            verify(title.lineCount <= 2)
            verify(find(card, "levelIcon").visible)
        }

        // Saving a fee: the field is disabled and taps do nothing until the host answers.
        function test_adviceFeeFieldIsBusyWhileSaving() {
            const acts = createTemporaryObject(fakeActionsC, top)
            const fee = { id: "input_fee", label: "Вписать гонорар", sayText: "", inputHint: "Гонорар, ₽", destructive: false }
            const card = advice({ actions: acts, finding: { index: 4, title: "Нет гонорара", body: "", level: "warn", actions: [fee] } })
            const input = find(card, "feeInput")
            input.text = "90 000"
            mouseClick(find(card, "action_input_fee"))
            compare(acts.runs.length, 1)
            compare(acts.runs[0].index, 4)
            compare(acts.runs[0].input, "90 000")
            verify(card.busy)
            verify(!input.enabled)
            mouseClick(find(card, "action_input_fee"))
            input.accepted()
            compare(acts.runs.length, 1, "no second save while the first runs")
            acts.actionFinished(1, "input_fee") // another card's answer
            verify(card.busy)
            acts.actionFinished(4, "input_fee")
            verify(!card.busy)
            compare(input.text, "90 000", "the field keeps its text")
        }

        // The fee field keeps its width in every host's sizing.
        function test_adviceFeeFieldKeepsItsWidth_data() {
            return [{ tag: "phone", desktop: false, width: 150 }, { tag: "desktop", desktop: true, width: 190 }]
        }
        function test_adviceFeeFieldKeepsItsWidth(data) {
            const fee = { id: "input_fee", label: "Вписать", sayText: "", inputHint: "Гонорар, ₽", destructive: false }
            const card = advice({ desktop: data.desktop, finding: { index: 0, title: "Нет гонорара", body: "", level: "warn", actions: [fee] } })
            waitForRendering(card)
            const input = find(card, "feeInput")
            compare(input.width, data.width)
            verify(input.height >= 28)
        }

        function test_allClearLineTakesTheHostsOutcome() {
            const failed = createTemporaryObject(allClearC, top, { fromHost: true, failedGiven: true })
            verify(failed.visible)
            compare(find(failed, "allClearText").text, "Проверка не прошла — расхождения могут быть")
            const clear = createTemporaryObject(allClearC, top, { fromHost: true, failedGiven: false })
            compare(find(clear, "allClearText").text, "Расхождений не нашёл: статусы, суммы и сроки сходятся")
            verify(!clear.state.autoLoad)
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
            Screens.reportPageClosed("financialScheme") // what the shell says when the panel closes
            tryVerify(() => s.state.loadCount > loads, 5000)
            const after = s.state.taxTab
            verify(after.totalText !== before.totalText || after.regimeTitle !== before.regimeTitle)
            verify(JSON.stringify(after.payments) !== JSON.stringify(before.payments), "the calendar follows the regime")
            compare(s.state.regimeShortName, "УСН 6%")
        }

        // The money screen the desktop shell shows, by its tab strip.
        function shownTabs(shell) { return find(shell, "moneyTabs") }
        function test_shellOpensTheAskedMoneyTab_data() {
            return [{ tag: "wide", width: 1600 }, { tag: "narrower desktop", width: 1000 }]
        }
        function test_shellOpensTheAskedMoneyTab(data) {
            const shell = createTemporaryObject(shellC, top, { width: data.width, height: 900 })
            // The top bar's "Проверить N" opens the check.
            const chip = find(shell, "checkChip")
            tryVerify(() => chip.visible, 5000, "the fixture has findings to check")
            // Clicked where it is drawn, once the bar has laid it out.
            waitForRendering(chip)
            mouseClick(chip)
            tryVerify(() => shownTabs(shell) !== null && shownTabs(shell).visible, 5000)
            compare(shownTabs(shell).selectedIndex, 3)
            compare(find(shell, "tabDescription").text, "Сверка статусов, сумм, сроков и налоговой схемы между собой")
            // The tour's steps: a tab on the screen already shown, then from another section.
            shell.state.showMoneyTab(1)
            tryCompare(shownTabs(shell), "selectedIndex", 1)
            shell.state.selectTab(0)
            tryVerify(() => shownTabs(shell) === null, 5000)
            shell.state.showMoneyTab(2)
            tryVerify(() => shownTabs(shell) !== null, 5000)
            compare(shownTabs(shell).selectedIndex, 2)
            // The side panel's "Деньги" opens the overview.
            shell.state.openSection("finance")
            tryCompare(shownTabs(shell), "selectedIndex", 0)
        }

        // The totals card: notes under the lines and payments, the floor and its warning;
        // the what-if card as tiles in two columns and as rows in one.
        function test_schemeTotalsAndBothWhatIfForms_data() {
            return [{ tag: "two columns", width: 1200, tiles: true, text: "На ваших числах за год. Это арифметика, а не совет: у режимов разные условия входа и отчётность." },
                    { tag: "one column", width: 700, tiles: false, text: "Считано на ваших числах за год. Это арифметика, а не совет: у режимов разные условия входа и отчётность." }]
        }
        function test_schemeTotalsAndBothWhatIfForms(data) {
            const scheme = createTemporaryObject(schemeC, top, { width: data.width })
            tryVerify(() => !scheme.state.loading, 5000)
            scheme.state.chooseStatus("self")
            scheme.state.chooseMode("npd")
            compare(scheme.state.editNumber("desiredIncome", "150000"), "")
            compare(scheme.state.editNumber("billableHours", "100"), "")
            const sc = scheme.state.scheme
            // The number boxes write their figures at 17 px, bold.
            const box = find(find(scheme, "field_desiredIncome"), "input")
            compare(box.font.pixelSize, 17)
            compare(box.font.weight, Font.Bold)
            verify(sc.lines.length > 0)
            for (let i = 0; i < sc.lines.length; ++i) {
                const note = find(scheme, "schemeLineNote_" + i)
                compare(note.text, sc.lines[i].note)
                compare(note.visible, sc.lines[i].note !== "")
            }
            verify(sc.payments.length > 0)
            compare(find(scheme, "schemePaymentNote_0").text, sc.payments[0].note)
            verify(find(scheme, "schemeFloorNote").visible)
            compare(find(scheme, "schemeFloorNote").text, "ниже неё заказ работает в минус")
            compare(find(scheme, "schemeFloor").text, sc.floorText)
            verify(sc.whatIfShown)
            compare(find(scheme, "whatIfText").text, data.text)
            compare(find(scheme, "whatIfTiles").visible, data.tiles)
            compare(find(scheme, "whatIfRows").visible, !data.tiles)
        }

        function test_savedSchemeReachesTheShownMoneyScreen() {
            const shell = createTemporaryObject(shellC, top, { width: 1600, height: 1000 })
            shell.state.openSection("finance", 2)
            tryVerify(() => find(shell, "regimeTitle") !== null && find(shell, "regimeTitle").text !== "", 5000)
            const regimeBefore = find(shell, "regimeTitle").text
            const totalBefore = find(shell, "taxTotal").text
            mouseClick(find(shell, "regimeChip"))
            tryVerify(() => find(shell, "financialScheme") !== null, 5000)
            const scheme = find(shell, "financialScheme")
            tryVerify(() => !scheme.state.loading, 5000)
            scheme.state.chooseStatus("ip")
            scheme.state.chooseMode(scheme.state.mode === "usn15" ? "usn6" : "usn15")
            // The page has slid in before the button is pressed.
            tryVerify(() => !find(shell, "content").busy, 5000)
            mouseClick(find(scheme, "saveScheme"))
            tryVerify(() => find(shell, "financialScheme") === null, 5000, "saving closes the scheme")
            tryVerify(() => find(shell, "regimeTitle").text !== regimeBefore, 5000, "the regime without a restart")
            verify(find(shell, "taxTotal").text !== totalBefore, "the tax figure follows the regime")
            restoreDefaultScheme()
        }

        // The scheme of a user who never set one up, for the tests after.
        function restoreDefaultScheme() {
            const scheme = createTemporaryObject(schemeC, top)
            tryVerify(() => !scheme.state.loading, 5000)
            scheme.state.chooseStatus("self")
            scheme.state.chooseMode("npd")
            scheme.state.saveFinancialScheme()
        }

        function test_narrowPageReloadsWhenTheSchemeCloses() {
            const page = loadedPage()
            const shortBefore = page.state.page.tax.shortName
            const scheme = createTemporaryObject(schemeC, top)
            tryVerify(() => !scheme.state.loading, 5000)
            scheme.state.chooseStatus("ip")
            scheme.state.chooseMode(scheme.state.mode === "usn15" ? "usn6" : "usn15")
            scheme.state.saveFinancialScheme()
            Screens.reportPageClosed("financialScheme")
            tryVerify(() => page.state.page.tax.shortName !== shortBefore, 5000)
            restoreDefaultScheme()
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

        // The results card's tile is on the wide overview as on the narrow page.
        function test_shareTileOnBothLayouts_data() {
            return [{ tag: "wide", comp: screenC }, { tag: "narrow", comp: pageC }]
        }
        function test_shareTileOnBothLayouts(data) {
            const s = createTemporaryObject(data.comp, top)
            tryVerify(() => find(s, "shareResultsSlot") !== null, 5000)
            tryCompare(find(s, "shareResultsSlot"), "status", Loader.Ready)
            verify(find(s, "shareResultsSlot").item.width > 0)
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

        // The explanation sheet gives the worked example and the three definitions as they are written.
        function test_explanationSheetTexts() {
            const page = loadedPage()
            let sheet = null
            for (let i = 0; i < page.data.length; ++i)
                if (page.data[i].kicker === "КАК СЧИТАЮТСЯ ДЕНЬГИ") sheet = page.data[i]
            verify(sheet !== null)
            sheet.open()
            tryVerify(() => sheet.opened, 3000)
            const overlay = sheet.contentItem
            compare(find(overlay, "explainExample").text,
                    "В заказе на 150 000 с вашим гонораром 30 000 доход — 30 000. Предоплата 75 000 — это 15 000 заработка и 60 000 чужих денег: каждый платёж делится в той же пропорции.")
            const defs = [
                "ПРИЗНАНО — заработанное по сроку проекта: гонорар размазывается по дням от старта до сдачи. Отвечает на «сколько я зарабатываю».",
                "ПОЛУЧЕНО — фактические деньги по отмеченным платежам. Отвечает на «что с деньгами на руках».",
                "ЖДЁТ ПОСТУПЛЕНИЯ — гонорар минус получено: за кем бегать. Разрыв «признано ≠ получено» — это классика «прибыль есть, денег нет»."]
            for (let i = 0; i < defs.length; ++i) {
                const d = find(overlay, "explainDefinition_" + i)
                verify(d !== null, "definition " + i)
                compare(d.text, defs[i])
                verify(d.visible)
            }
            verify(find(overlay, "explainDefinition_3") === null)
        }

        // The earnings rows hint that they open the order, only under the pointer.
        function test_earningsRowHintsOpenOrderOnHover() {
            const s = loadedScreen()
            const flick = find(s, "tabBody").item
            tryVerify(() => find(flick, "earning_0") !== null, 3000)
            const row = find(flick, "earning_0")
            tryVerify(() => flick.contentHeight > flick.height, 3000, "the overview is laid out")
            wait(100)
            flick.contentY = flick.contentHeight - flick.height
            tryVerify(() => row.mapToItem(null, 0, row.height).y < top.height, 2000, "the row is in the window")
            const hint = find(row, "openOrderHint")
            compare(hint.text, "открыть заказ")
            mouseMove(s, 1, 1)
            tryCompare(hint, "opacity", 0)
            mouseMove(row, row.width / 2, row.height / 2)
            tryCompare(hint, "opacity", 1, 2000)
            mouseMove(s, 1, 1)
            tryCompare(hint, "opacity", 0, 2000)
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

        // The card's findings stand between the header and the details; a fix
        // there shows on the card at once.
        function test_orderCardFindings_data() {
            return [ { tag: "one column", width: 1000 }, { tag: "three columns", width: 1600 } ]
        }
        function test_orderCardFindings(data) {
            // An earlier test may have cancelled it; the status it had is put back at the end.
            const before = business.orderRow(104).status
            business.restoreStatus(104, "В работе")
            const card = createTemporaryObject(orderCardC, top, { width: data.width, order: business.orderRow(104) })
            tryVerify(() => !card.state.loading, 5000)
            let finding = null
            tryVerify(() => (finding = find(card, "orderFinding")) !== null, 5000)
            compare(find(finding, "adviceTitle").text, "«Банкет — отменили» подписан отменённым, а статус — «В работе»")
            verify(find(finding, "action_set_cancelled") !== null)
            verify(find(finding, "action_trash") !== null)
            compare(find(finding, "action_open"), null, "the card is that order already")
            const header = find(card, "statusTag")
            const details = find(card, "detail_client")
            const y = (item) => item.mapToItem(card, 0, 0).y
            tryVerify(() => y(finding) > y(header) && y(finding) < y(details), 3000, "finding at " + y(finding) + ", header " + y(header) + ", details " + y(details))
            try {
                mouseClick(find(finding, "action_set_cancelled"))
                tryCompare(find(card, "statusTag"), "text", "Отменено", 5000)
                tryVerify(() => !find(card, "findingsSlot").visible, 5000)
            } finally {
                business.restoreStatus(104, before)
            }
        }

        function test_orderCardWithoutFindingsShowsNoBlock() {
            const card = createTemporaryObject(orderCardC, top, { width: 1000, order: business.orderRow(101) })
            tryVerify(() => !card.state.loading, 5000)
            wait(600)
            compare(find(card, "orderFinding"), null)
            verify(!find(card, "findingsSlot").visible)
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
