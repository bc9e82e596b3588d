import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Home

Item {
    id: top
    width: 1700; height: 1100

    Component { id: pulseC; PulseScreen {} }
    Component { id: tabC; MobilePulseTab { width: 420; height: 800 } }
    Component { id: nowC; NowImportantPage { width: 520; height: 800 } }
    Component { id: textC; KitText {} }

    function findAll(item, name, out) {
        if (!item || seen(out, item)) return out
        out.visited.push(item)
        if (item.objectName === name && item.visible) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out)
        if (item.contentItem && item.contentItem !== item) findAll(item.contentItem, name, out)
        return out
    }
    function seen(out, item) {
        if (!out.visited) out.visited = []
        return out.visited.indexOf(item) >= 0
    }
    function find(item, name) { return findAll(item, name, [])[0] || null }

    TestCase {
        name: "Pulse"
        when: windowShown

        function cleanup() { business.restoreOrders(); wait(100) }

        function pulseAt(w, h) {
            const s = createTemporaryObject(pulseC, top, { width: w, height: h })
            tryVerify(() => !s.state.loading, 5000)
            // The rows are placed on the next polish: settle before pointing at them.
            waitForRendering(s)
            wait(100)
            return s
        }

        function test_sideColumnFromWideAreas_data() {
            return [{ tag: "1379", w: 1379, shown: false }, { tag: "1380", w: 1380, shown: true }]
        }
        function test_sideColumnFromWideAreas(d) {
            const s = pulseAt(d.w, 900)
            const side = find(s, "pulseSideColumn")
            compare(side !== null, d.shown)
            if (d.shown) compare(side.width, 316)
        }

        // 1100: the shares hold every card's content, so the column fills the area.
        function test_tallAreaFillsShortAreaScrolls_data() {
            return [{ tag: "779", h: 779, tall: false }, { tag: "1100", h: 1100, tall: true }]
        }
        function test_tallAreaFillsShortAreaScrolls(d) {
            const s = pulseAt(1280, d.h)
            const blocks = find(s, "pulseBlocks")
            compare(blocks.interactive, !d.tall)
            const b1 = find(s, "pulseBlock1"), b2 = find(s, "pulseBlock2")
            if (d.tall) {
                fuzzyCompare(b1.height / b2.height, 42 / 38, 0.001)
            } else {
                compare(b1.height, 500)
                compare(b2.height, 400)
            }
        }

        // A tall area too low for the shares: every card keeps the height its
        // content needs, and the column scrolls to show the rest.
        function test_cardsKeepTheirLeastHeight_data() {
            return [{ tag: "1280x780", w: 1280, h: 780 }, { tag: "1700x900", w: 1700, h: 900 }, { tag: "1280x700", w: 1280, h: 700 }]
        }
        function test_cardsKeepTheirLeastHeight(d) {
            const s = pulseAt(d.w, d.h)
            const names = ["pulseIncomeCard", "pulseBurningCard", "pulseOrdersCard", "pulseReceivablesCard"]
            let squeezed = false
            for (let i = 0; i < names.length; ++i) {
                const card = find(s, names[i])
                verify(card.leastHeight > 100, names[i] + " names its least height")
                verify(card.height >= card.leastHeight - 0.5, names[i] + ": " + card.height + " < " + card.leastHeight)
            }
            const blocks = find(s, "pulseBlocks")
            verify(!blocks.interactive || blocks.contentHeight > blocks.height, "the column scrolls only when it must")
            verify(blocks.contentHeight <= blocks.height + 0.5 || blocks.interactive, "what does not fit can be scrolled to")
        }

        // Where no figure fits over the bars, a screen reader still hears each
        // month with its income, and never stops on an empty label.
        function test_chartMonthsAreHeardWithTheirIncome() {
            const s = pulseAt(1280, 800)
            const months = findAll(s, "chartMonth", [])
            verify(months.length >= 6, "months: " + months.length)
            const labels = s.state.monthly.labels, values = s.state.monthly.valueLabels
            for (let i = 0; i < months.length; ++i) {
                compare(months[i].Accessible.role, Accessible.StaticText)
                compare(months[i].Accessible.name, labels[i] + ": " + values[i])
            }
            const t = createTemporaryObject(textC, top, { text: "" })
            verify(t.Accessible.ignored)
            t.text = "июл"
            verify(!t.Accessible.ignored)
        }

        function test_periodSwitchChangesOnlyThePeriod() {
            const s = pulseAt(1280, 800)
            const overline = find(s, "incomeOverline")
            compare(overline.text, "ДОХОД ЗА МЕСЯЦ")
            const received = s.state.income.metrics[0].value
            s.state.period = 1
            compare(overline.text, "ДОХОД ЗА НЕДЕЛЮ")
            compare(s.state.income.metrics[0].value, received)
        }

        function test_burningCard() {
            const s = pulseAt(1280, 800)
            compare(find(s, "burningNowPill").visible, true)
            const rows = findAll(s, "burningNowRow", [])
            compare(rows.length, 2)
            // The later group is folded until its header is tapped.
            compare(findAll(s, "burningLaterRow", []).length, 0)
            const header = find(s, "laterHeader")
            if (header) {
                // Rows are made as they come into view: the list's end shows the later ones.
                const flick = find(s, "burningList")
                mouseClick(header)
                tryVerify(() => { flick.contentY = Math.max(0, flick.contentHeight - flick.height)
                                  return findAll(s, "burningLaterRow", []).length > 0 })
                mouseClick(header)
                tryVerify(() => { flick.contentY = Math.max(0, flick.contentHeight - flick.height)
                                  return findAll(s, "burningLaterRow", []).length === 0 })
            }
        }

        // An order written while the pulse is shown (a sync pull, the assistant):
        // the screen takes it in and removes it again without falling over.
        function test_aChangeWhileShownIsTakenIn() {
            const s = pulseAt(1280, 800)
            const before = s.state.burningNow.count
            business.addOrdersDueToday(1)
            tryCompare(s.state.burningNow, "count", before + 1, 5000)
            waitForRendering(s)
            business.dropOrdersDueToday()
            business.changed()
            tryCompare(s.state.burningNow, "count", before, 5000)
            waitForRendering(s)
            const list = find(s, "profitList")
            verify(list && list.children.length > 0, "the profit list is still drawn")
        }

        // Many rows due now: only those in view are made, each at its place,
        // also after the list is scrolled and after its rows are read anew.
        function test_burningMakesOnlyTheRowsInView() {
            business.addOrdersDueToday(30)
            const s = pulseAt(1280, 800)
            const flick = find(s, "burningList")
            function checkMade(count) {
                const made = findAll(s, "burningNowRow", [])
                verify(made.length > 0, "the rows in view are made")
                verify(made.length < count / 2, made.length + " of " + count + " rows made")
                for (let i = 0; i < made.length; ++i) {
                    const y = made[i].mapToItem(flick.contentItem, 0, 0).y
                    compare(y, made[i].index * 52, "row " + made[i].index + " at its place")
                    verify(y + made[i].height > flick.contentY && y < flick.contentY + flick.height, "row " + made[i].index + " in view")
                    compare(findAll(made[i], "burningNowLine", []).length, 1)
                }
                return made
            }
            const count = s.state.burningNow.count
            verify(count >= 30)
            verify(flick.contentHeight >= count * 50, "the list has room for every row")
            checkMade(count)
            flick.contentY = flick.contentHeight - flick.height
            waitForRendering(s)
            verify(checkMade(count).some(r => r.index === count - 1), "the last row is made once scrolled to")
            business.addOrdersDueToday(1)
            tryCompare(s.state.burningNow, "count", count + 1, 5000)
            waitForRendering(s)
            checkMade(count + 1)
            business.dropOrdersDueToday()
        }

        // A list that ends on a whole row says how many rows lie below it,
        // and says nothing once they are scrolled into view.
        function test_listsSayWhatLiesBelow_data() {
            return [{ tag: "burning", card: "pulseBurningCard", list: "burningList", more: "burningMore" },
                    { tag: "profits", card: "pulseOrdersCard", list: "profitList", more: "profitMore" }]
        }
        function test_listsSayWhatLiesBelow(d) {
            const s = pulseAt(1280, 800)
            if (d.tag === "burning") {
                const header = find(s, "laterHeader")
                verify(header, "the fixture has later deadlines")
                const list = find(s, d.list)
                const before = list.contentHeight
                mouseClick(header)
                tryVerify(() => list.contentHeight > before)
            }
            const card = find(s, d.card)
            card.height = card.leastHeight
            waitForRendering(s)
            wait(100)
            let more = find(s, d.more)
            verify(more, "rows are hidden, and the card says so")
            let flick = find(s, d.list)
            if (d.tag === "profits") flick = flick.parent.parent
            const m = /^и ещё (\d+) ниже в списке$/.exec(more.text)
            verify(m, more.text)
            verify(Number(m[1]) >= 1)
            verify(more.y >= flick.height, "the line is under the list, not over a row")
            verify(more.y + more.height <= more.parent.height + 0.5, "the line is inside the card")
            flick.contentY = flick.contentHeight - flick.height
            tryVerify(() => find(s, d.more) === null)
        }

        // The overdue sum and the month's rest share the header; after a reload neither
        // may be drawn over the other or past the column.
        function test_expectedHeaderKeepsItsTextsApart_data() {
            return [{ tag: "965", w: 965 }, { tag: "1280", w: 1280 }, { tag: "1700", w: 1700 }]
        }
        function test_expectedHeaderKeepsItsTextsApart(d) {
            const s = pulseAt(d.w, 900)
            business.addLatePromise()
            tryVerify(() => (s.state.income.overdueText || "") !== "", 5000)
            business.changed()
            wait(300)
            const overdue = find(s, "expectedOverdue")
            verify(overdue)
            const row = overdue.parent
            // The header never widens the column, and the overdue sum is never cut.
            verify(Math.abs(row.width - row.parent.width) < 1, "the header is as wide as its column")
            compare(overdue.width, overdue.implicitWidth)
            verify(overdue.x + overdue.width <= row.width + 0.5)
            const rest = find(s, "expectedMonthEnd")
            if (rest) {
                // Where its glyphs are drawn: a right-aligned text narrower than its line
                // paints leftwards past its own x.
                const left = rest.x + rest.width - rest.contentWidth
                if (overdue.y < rest.y + rest.height)
                    verify(left >= overdue.x + overdue.width + 9.5, "the month's rest starts after the overdue sum")
                verify(rest.x + rest.width <= row.width + 0.5)
            }
            if (d.w >= 1700)
                verify(rest !== null, "a wide column has room for the month's rest")
            business.dropLatePromise()
            wait(200)
        }

        function test_paidNeedsTheHoverThenUndoes() {
            const s = pulseAt(1280, 800)
            const row = find(s, "expectedRow")
            verify(row)
            const button = find(s, "paidButton")
            compare(button.active, false)
            compare(button.opacity, 0)
            mouseMove(row, 20, row.height / 2)
            tryCompare(button, "active", true)
            mouseClick(button)
            tryVerify(() => business.paidAt() !== "")
            tryVerify(() => Overlay.snackText.indexOf("отмечена") >= 0)
            Overlay.triggerSnackAction()
            tryVerify(() => business.paidAt() === "", 3000)
        }
    }

    TestCase {
        name: "PulseTab"
        when: windowShown

        function test_sixAgendaItemsOfferTheRest() {
            const s = createTemporaryObject(tabC, top)
            tryVerify(() => !s.state.loading, 5000)
            compare(findAll(s, "tabAgendaRow", []).length, 5)
            compare(find(s, "tabMoreAgenda").label, "Ещё 1 — в «Важном»")
            compare(find(s, "tabBurningLabel").badge, "2 горит")
            verify(find(s, "tabPaymentRow"))
        }

        // The pill marks the payment from the keyboard as the tap does.
        function test_paidPillTakesKeys() {
            const s = createTemporaryObject(tabC, top)
            tryVerify(() => !s.state.loading, 5000)
            const pill = find(s, "tabPaidButton")
            verify(pill.activeFocusOnTab)
            compare(pill.Accessible.name, "Деньги пришли")
            pill.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryVerify(() => business.paidAt() !== "")
            Overlay.triggerSnackAction()
            tryVerify(() => business.paidAt() === "", 3000)
        }
    }

    TestCase {
        name: "NowImportant"
        when: windowShown

        function cleanup() { business.restoreOrders(); wait(100) }

        function page() {
            const s = createTemporaryObject(nowC, top)
            tryVerify(() => !s.state.loading, 5000)
            return s
        }
        function typeAndSend(s, text) {
            const field = find(s, "questionField")
            field.forceActiveFocus()
            field.text = text
            keyClick(Qt.Key_Return)
            return field
        }

        function test_radarShowsTheOverdueOrder() {
            const s = page()
            compare(find(s, "radarPhrase").text, "просрочено · горит")
            compare(find(s, "radarLabel").text.indexOf("Свадьба Морозовых") >= 0, true)
            compare(find(s, "radarUrgent").text, "2 горит")
            verify(find(s, "openOrderLink"))
        }

        function test_spacesAskNothing() {
            business.countQuestions()
            const s = page()
            const field = typeAndSend(s, "    ")
            compare(find(s, "answerCard"), null)
            compare(field.text, "    ")
            compare(business.questionsAsked(), 0)
        }

        function test_fallbackAnswerAndAClosedCardStaysClosed() {
            business.setQuickAnswer("")
            const s = page()
            const field = typeAndSend(s, "почему клиенты\nплатят поздно?")
            compare(field.text, "")
            tryVerify(() => find(s, "answerText") !== null)
            compare(find(s, "askedLine").text, "ВЫ СПРОСИЛИ · почему клиенты платят поздно?")
            compare(find(s, "answerText").text, "Это вопрос посложнее — открой ассистента, там полный разбор с учётом контекста.")
            mouseClick(find(s, "closeAnswer"))
            compare(find(s, "answerCard"), null)
            const loads = s.state.loadCount
            business.changed()
            tryVerify(() => s.state.loadCount > loads)
            compare(find(s, "answerCard"), null)
        }

        function test_aLongPasteIsAskedOnce() {
            business.countQuestions()
            const s = page()
            typeAndSend(s, "а".repeat(10000) + "\nб")
            tryVerify(() => find(s, "answerText") !== null)
            compare(business.questionsAsked(), 1)
            const asked = find(s, "askedLine")
            compare(asked.lineCount, 1)
            verify(asked.truncated)
        }

        function test_aGoneOrderSaysSo() {
            const s = page()
            business.dropOrder("Свадьба Морозовых")
            mouseClick(find(s, "radarCard"))
            tryVerify(() => Overlay.snackText === "Этого заказа больше нет")
        }
    }
}
