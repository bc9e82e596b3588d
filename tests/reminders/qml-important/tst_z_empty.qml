import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Reminders

// Runs last: it empties the business.
Item {
    id: top
    width: 1400; height: 900

    Component { id: tabsC; ImportantTabsScreen { width: 420; height: 800 } }
    Component { id: centreC; ImportantCentreScreen { width: 1400; height: 900 } }

    function find(item, name) {
        if (!item) return null
        if (item.objectName === name && item.visible) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) { const f = find(kids[i], name); if (f) return f }
        if (item.contentItem && item.contentItem !== item) { const f = find(item.contentItem, name); if (f) return f }
        return null
    }
    function emptyTitle(item) { const t = find(item, "emptyTitle"); return t ? t.text : "" }

    TestCase {
        name: "ImportantEmpty"
        when: windowShown

        function cleanup() { wait(200) }

        function test_a_emptyStates() {
            business.clearEverything()
            const t = createTemporaryObject(tabsC, top)
            tryVerify(() => !t.state.loading, 5000)
            compare(emptyTitle(find(t, "tasksEmpty")), "Задач на радаре нет")
            verify(find(find(t, "tab0"), "tabCount") === null, "no count at 0")
            t.state.tab = 1
            tryVerify(() => find(t, "eventsEmpty") !== null)
            compare(emptyTitle(find(t, "eventsEmpty")), "Пока всё спокойно")
            t.state.tab = 2
            tryVerify(() => find(t, "teamEmpty") !== null)
            compare(emptyTitle(find(t, "teamEmpty")), "Никто не отстаёт")

            const c = createTemporaryObject(centreC, top)
            tryVerify(() => !c.state.loading, 5000)
            compare(emptyTitle(find(c, "tasksColumn")), "Задач на радаре нет")
            compare(emptyTitle(find(c, "signalsColumn")), "Пока всё спокойно")
            compare(emptyTitle(find(c, "teamColumn")), "Никто не отстаёт")
        }

        // A check that could not run is said, never the calm state.
        function test_b_failedCheckIsNotCalm() {
            business.breakAdvisor(true)
            const c = createTemporaryObject(centreC, top)
            tryVerify(() => !c.state.loading, 5000)
            verify(c.state.checkFailed)
            const column = find(c, "signalsColumn")
            verify(find(column, "columnEmpty") === null)
            compare(find(column, "checkFailedLine").text, "Проверка не прошла — расхождения могут быть")
            business.breakAdvisor(false)
            tryVerify(() => !c.state.checkFailed)
            tryVerify(() => find(column, "columnEmpty") !== null)
        }
    }
}
