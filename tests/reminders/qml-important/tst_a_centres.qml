import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Reminders

Item {
    id: top
    width: 1400; height: 900

    Component { id: tabsC; ImportantTabsScreen { width: 420; height: 800 } }
    Component { id: centreC; ImportantCentreScreen { width: 1400; height: 900 } }
    SignalSpy { id: pageSpy; target: Screens; signalName: "pageRequested" }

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
    // In the order they stand on screen: a list view makes its rows in any order.
    function texts(item, name) {
        return findAll(item, name, []).sort((a, b) => a.mapToItem(null, 0, 0).y - b.mapToItem(null, 0, 0).y).map(t => t.text)
    }

    TestCase {
        name: "ImportantTabs"
        when: windowShown

        function init() { business.resetSeenMarker() }
        function cleanup() { wait(200) }

        function loaded() {
            const s = createTemporaryObject(tabsC, top)
            tryVerify(() => !s.state.loading, 5000)
            return s
        }

        function test_countsAndTheFeedMarkedSeen() {
            compare(business.unseenCount(), 1)
            const s = loaded()
            compare(find(find(s, "tab0"), "tabCount").text, "6")
            compare(find(find(s, "tab1"), "tabCount").text, "1")
            compare(find(find(s, "tab2"), "tabCount").text, "3")
            // Marked with the newest event the load read, and the badge's count drops.
            compare(business.seenMarker(), "2026-03-10T09:30:00.000")
            compare(business.unseenCount(), 0)
            // The screen keeps the marks it opened with.
            compare(s.state.seenMarker, "2026-03-10T08:00:00.000")
            compare(s.state.newCount, 1)
        }

        function test_taskGroups() {
            const s = loaded()
            const groups = findAll(s, "taskGroup", [])
            compare(groups.map(g => g.title), ["ПРОСРОЧЕНО", "СЕГОДНЯ", "НА НЕДЕЛЕ", "СКОРО"])
            compare(groups.map(g => g.badge), ["2", "1", "2", "1"])
        }

        function test_dayGroupsAndNewBadge() {
            const s = loaded()
            s.state.tab = 1
            tryVerify(() => findAll(s, "eventGroup", []).length === 3)
            const groups = findAll(s, "eventGroup", [])
            compare(groups.map(g => g.title), ["Сегодня", "Вчера", "Раньше"])
            compare(groups.map(g => g.badge), ["1 новых", "1", "2"])
            // Each group's card stands between its label and the next one.
            const ys = () => groups.map(g => g.mapToItem(s, 0, 0).y)
            tryVerify(() => ys()[1] - ys()[0] > 2 * 40 && ys()[2] - ys()[1] > 40, 2000, "groups overlap: " + ys())
            compare(texts(s, "rowRight"), ["09:30", "08:00", "", "05.03", ""])
        }

        function test_reloadAfterAnOutsideChangeNoneAfterTheOwnMarking() {
            const s = loaded()
            wait(300)
            compare(s.state.loadCount, 1, "the own marking reloads nothing")
            business.fileEvent("Молчит клиент", "2026-03-10T11:00:00.000")
            tryCompare(s.state, "loadCount", 2)
            // Filed after the last marking: new in this load, and marked after it.
            compare(s.state.newCount, 1)
            compare(business.seenMarker(), "2026-03-10T11:00:00.000")
            wait(300)
            compare(s.state.loadCount, 2)
            business.dropEvent("Молчит клиент")
            tryCompare(s.state, "loadCount", 3)
        }

        function test_goneOrderShowsTheSnack() {
            const s = loaded()
            business.setOrderDeleted(106, true)
            s.state.openOrder(106)
            tryCompare(Overlay, "snackText", "Этого заказа больше нет")
            business.setOrderDeleted(106, false)
            Overlay.hideSnack()
        }

        function test_rowsOpenTheirTargets() {
            const s = loaded()
            const spy = pageSpy
            spy.clear()
            s.state.openOrder(101)
            tryCompare(spy, "count", 1)
            compare(spy.signalArguments[0][0], "orderCard")
            compare(spy.signalArguments[0][1].order.title, "Свадьба Морозовых")
            // The tabbed page leaves the reload to the data change.
            Screens.reportPageClosed("orderCard")
            wait(200)
            compare(s.state.loadCount, 1)
            s.state.openEvent(0) // the chat
            compare(spy.signalArguments[1][0], "chatRoom")
            compare(spy.signalArguments[1][1].chatId, 7)
            s.state.openEvent(4) // the lead
            compare(spy.signalArguments[2][0], "leadInbox")
            s.state.openEvent(1) // an order's amount
            tryCompare(spy, "count", 4)
            compare(spy.signalArguments[3][1].order.id, 102)
            s.state.openEvent(99)
            wait(100)
            compare(spy.count, 4)
        }
    }

    TestCase {
        name: "ImportantCentre"
        when: windowShown

        function init() { business.resetSeenMarker() }
        function cleanup() { wait(200) }

        function loaded(props) {
            const s = createTemporaryObject(centreC, top, props || {})
            tryVerify(() => !s.state.loading, 5000)
            // The columns' lists lay out their rows on the next polish.
            waitForRendering(s)
            return s
        }

        function test_columnsCountsAndNote() {
            const s = loaded()
            compare(find(find(s, "tasksColumn"), "countText").text, "6")
            compare(find(find(s, "signalsColumn"), "countText").text, String(5 + s.state.findings.length))
            compare(find(find(s, "teamColumn"), "countText").text, "3")
            compare(find(find(s, "signalsColumn"), "columnNote").text, "1 не просмотрено")
            verify(find(find(s, "tasksColumn"), "columnNote") === null)
        }

        function test_dueTextsAndDayHeaders() {
            // Tall enough for every row: a column makes only the rows in its view.
            const s = loaded({ height: 1800 })
            compare(texts(find(s, "tasksColumn"), "rowRight"),
                    ["3 дн назад", "вчера", "сегодня", "через 2 дн", "через 7 дн", "18.03"])
            // Yesterday's event shows its date here.
            compare(texts(find(s, "signalsColumn"), "rowRight"), ["09:30", "08:00", "09.03", "05.03", ""])
            compare(texts(find(s, "teamColumn"), "rowFirst"), ["Ольга · Монтаж", "Ольга", "Иван, Пётр"])
        }

        // A column of hundreds of rows makes only those in view.
        function test_longColumnMakesOnlyTheRowsInView() {
            business.addOverdueOrders(400)
            const s = loaded()
            const rows = Number(find(find(s, "tasksColumn"), "countText").text)
            const made = findAll(find(s, "tasksColumn"), "rowRight", []).length
            business.dropOverdueOrders()
            verify(rows >= 40, "rows: " + rows)
            verify(made > 0 && made < 40, "rows made: " + made)
        }

        function test_noteGoneWhenNothingIsNew() {
            business.fileEvent("Свежее", "2026-03-10T11:59:00.000")
            const first = loaded()
            compare(find(find(first, "signalsColumn"), "columnNote").text, "2 не просмотрено")
            first.destroy()
            wait(100)
            const s = loaded()
            compare(s.state.newCount, 0)
            verify(find(find(s, "signalsColumn"), "columnNote") === null)
            business.dropEvent("Свежее")
        }

        function test_closingACardOpenedHereReloadsOnce() {
            const s = loaded()
            const spy = pageSpy
            spy.clear()
            s.state.openOrder(103)
            tryCompare(spy, "count", 1)
            Screens.reportPageClosed("clientCard")
            wait(200)
            compare(s.state.loadCount, 1)
            Screens.reportPageClosed("orderCard")
            tryCompare(s.state, "loadCount", 2)
            Screens.reportPageClosed("orderCard")
            wait(200)
            compare(s.state.loadCount, 2)
        }

        function test_goneOrderShowsTheSnack() {
            const s = loaded()
            business.setOrderDeleted(105, true)
            s.state.openEvent(3) // overdue of order 105
            tryCompare(Overlay, "snackText", "Этого заказа больше нет")
            business.setOrderDeleted(105, false)
            Overlay.hideSnack()
        }
    }
}
