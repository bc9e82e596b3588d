import QtQuick
import QtTest
import Tarvolen.Ui

Item {
    id: root
    width: 800; height: 700

    Component { id: pickerComp; PickDateDialog { } }
    Component { id: rhythmComp; WorkRhythmCard { width: 280; height: 150 } }

    SignalSpy { id: pickedSpy; signalName: "picked" }
    SignalSpy { id: dismissedSpy; signalName: "dismissed" }

    TestCase {
        name: "PickDate"
        when: windowShown

        function openPicker(first, preselected, last) {
            const p = createTemporaryObject(pickerComp, root)
            pickedSpy.clear(); dismissedSpy.clear()
            pickedSpy.target = p; dismissedSpy.target = p
            p.pickDate(first, preselected, last)
            tryCompare(p, "opened", true)
            return p
        }

        function test_picksADayInsideTheRange() {
            const p = openPicker(new Date(2026, 2, 10), new Date(2026, 2, 20, 15, 30), new Date(2026, 3, 5))
            compare(findChild(p.contentItem, "monthTitle").text, "Март 2026")
            // A day before the first cannot be picked.
            mouseClick(findChild(p.contentItem, "day5"))
            compare(pickedSpy.count, 0)
            verify(p.opened)
            mouseClick(findChild(p.contentItem, "day12"))
            compare(pickedSpy.count, 1)
            const day = pickedSpy.signalArguments[0][0]
            compare(day.getFullYear(), 2026); compare(day.getMonth(), 2); compare(day.getDate(), 12)
            compare(day.getHours(), 0); compare(day.getMinutes(), 0)
            tryCompare(p, "opened", false)
            compare(dismissedSpy.count, 0, "a pick is not also a dismissal")
        }

        function test_monthsStopAtTheRange() {
            const p = openPicker(new Date(2026, 2, 10), new Date(2026, 2, 20), new Date(2026, 3, 5))
            const forward = findChild(p.contentItem, "monthForward")
            mouseClick(forward)
            compare(findChild(p.contentItem, "monthTitle").text, "Апрель 2026")
            mouseClick(forward)
            compare(findChild(p.contentItem, "monthTitle").text, "Апрель 2026", "no month past the last day's")
            mouseClick(findChild(p.contentItem, "day6"))
            compare(pickedSpy.count, 0, "the day after the last is not picked")
            mouseClick(findChild(p.contentItem, "day5"))
            compare(pickedSpy.count, 1)
            compare(pickedSpy.signalArguments[0][0].getMonth(), 3)
        }

        function test_escapeDismissesOnce() {
            const p = openPicker(new Date(2025, 0, 1), null, new Date(2031, 0, 1))
            keyClick(Qt.Key_Escape)
            tryCompare(p, "opened", false)
            compare(dismissedSpy.count, 1)
            compare(pickedSpy.count, 0)
        }

        function test_rhythmDrawsOnlyWholeWeeks() {
            const none = createTemporaryObject(rhythmComp, root, { values: [1, 2, 3, 4, 5, 6] })
            verify(!none.visible)
            compare(none.implicitWidth, 0)
            compare(none.implicitHeight, 0)
            const values = [], labels = []
            for (let i = 0; i < 30; ++i) { values.push(i === 3 ? 7200 : i === 10 ? 3600 : 0); labels.push(i === 10 ? "12 марта: 1 ч" : "") }
            const card = createTemporaryObject(rhythmComp, root, { values: values, labels: labels })
            verify(card.visible)
            compare(card.rows, 4)
            verify(findChild(card, "rhythmCell27") !== null)
            compare(findChild(card, "rhythmCell28"), null, "the last two values are left out")
            fuzzyCompare(findChild(card, "rhythmCell10").color.a, 0.5, 0.01)
            fuzzyCompare(findChild(card, "rhythmCell3").color.a, 0.86, 0.01)
            fuzzyCompare(findChild(card, "rhythmCell0").color.a, 0.09, 0.01)
            // The cell of the second row, fourth column.
            const c10 = findChild(card, "rhythmCell10")
            verify(c10.x > findChild(card, "rhythmCell9").x)
            verify(c10.y > findChild(card, "rhythmCell3").y)
        }

        function test_rhythmTooltipOnlyWithALabel() {
            const values = [], labels = []
            for (let i = 0; i < 7; ++i) { values.push(i); labels.push(i === 2 ? "Ср: 2 сек" : "") }
            const card = createTemporaryObject(rhythmComp, root, { values: values, labels: labels })
            const withTip = findChild(card, "rhythmCell2")
            mouseMove(withTip, withTip.width / 2, withTip.height / 2)
            tryCompare(withTip, "tipShown", true, 2000)
            const noTip = findChild(card, "rhythmCell4")
            mouseMove(noTip, noTip.width / 2, noTip.height / 2)
            wait(400)
            verify(!noTip.tipShown)
        }
    }
}
