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
            settle(p)
            return p
        }
        // The grid places its cells on the next polish.
        function settle(p) {
            const grid = findChild(p.contentItem, "monthGrid")
            tryVerify(() => !isPolishScheduled(grid))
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

        // With a confirm text a tap marks the day; the button answers it.
        function test_aConfirmingPickerAnswersOnItsButton() {
            const p = openPicker(new Date(2026, 2, 1), new Date(2026, 2, 10), new Date(2026, 3, 30))
            p.helpText = "Выберите дату"; p.cancelText = "Отмена"; p.confirmText = "Готово"
            mouseClick(findChild(p.contentItem, "day12"))
            compare(pickedSpy.count, 0)
            verify(p.opened)
            verify(findChild(p.contentItem, "day12").chosen)
            verify(!findChild(p.contentItem, "day10").chosen)
            mouseClick(findChild(p.contentItem, "pickConfirm"))
            compare(pickedSpy.count, 1)
            const day = pickedSpy.signalArguments[0][0]
            compare(day.getMonth(), 2); compare(day.getDate(), 12); compare(day.getHours(), 0)
            tryCompare(p, "opened", false)
            compare(dismissedSpy.count, 0)
        }
        function test_aConfirmingPickerCancels() {
            const p = openPicker(new Date(2026, 2, 1), new Date(2026, 2, 10), new Date(2026, 3, 30))
            p.confirmText = "Готово"; p.cancelText = "Отмена"
            mouseClick(findChild(p.contentItem, "day12"))
            mouseClick(findChild(p.contentItem, "pickCancel"))
            tryCompare(p, "opened", false)
            compare(pickedSpy.count, 0)
            compare(dismissedSpy.count, 1)
        }

        // Day 1 of each month stands under its weekday's heading (0 = "Пн").
        function test_firstWeekday_data() {
            const columns = { 2026: [3, 6, 6, 2, 4, 0, 2, 5, 1, 3, 6, 1], 2027: [4, 0, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2] }
            const rows = []
            for (const y of [2026, 2027])
                for (let m = 0; m < 12; ++m)
                    rows.push({ tag: y + "-" + (m + 1), year: y, month: m, column: columns[y][m] })
            return rows
        }
        function test_firstWeekday(data) {
            const p = openPicker(new Date(2025, 0, 1), new Date(data.year, data.month, 15), new Date(2028, 11, 31))
            const first = findChild(p.contentItem, "day1")
            const heading = findChild(p.contentItem, "weekday" + data.column)
            verify(first && heading)
            fuzzyCompare(first.mapToItem(null, first.width / 2, 0).x, heading.mapToItem(null, heading.width / 2, 0).x, 1)
            const last = findChild(p.contentItem, "day" + new Date(data.year, data.month + 1, 0).getDate())
            verify(last.visible)
            verify(last.y + last.height <= findChild(p.contentItem, "monthGrid").height + 0.5, "the last day is inside the grid")
        }

        // A tap at a cell of the grid picks the date of that row and column
        // (December 2026 begins on a Tuesday).
        function test_picksTheDayOfTheCell_data() {
            return [
                { tag: "first Tuesday", row: 0, column: 1, day: 1 },
                { tag: "first Sunday", row: 0, column: 6, day: 6 },
                { tag: "third Thursday", row: 2, column: 3, day: 17 },
                { tag: "last day, a Thursday", row: 4, column: 3, day: 31 },
                { tag: "the blank Monday before the 1st", row: 0, column: 0, day: 0 },
                { tag: "the blank Friday after the 31st", row: 4, column: 4, day: 0 },
            ]
        }
        function test_picksTheDayOfTheCell(data) {
            const p = openPicker(new Date(2026, 0, 1), new Date(2026, 11, 10), new Date(2027, 11, 31))
            compare(findChild(p.contentItem, "monthTitle").text, "Декабрь 2026")
            const grid = findChild(p.contentItem, "monthGrid")
            const cellW = grid.width / 7
            mouseClick(grid, (data.column + 0.5) * cellW, data.row * 40 + 20)
            if (data.day === 0) {
                compare(pickedSpy.count, 0)
                return
            }
            compare(pickedSpy.count, 1)
            const day = pickedSpy.signalArguments[0][0]
            compare(day.getFullYear(), 2026); compare(day.getMonth(), 11); compare(day.getDate(), data.day)
        }

        function test_monthsStopAtTheRange() {
            const p = openPicker(new Date(2026, 2, 10), new Date(2026, 2, 20), new Date(2026, 3, 5))
            const forward = findChild(p.contentItem, "monthForward")
            mouseClick(forward)
            compare(findChild(p.contentItem, "monthTitle").text, "Апрель 2026")
            mouseClick(forward)
            compare(findChild(p.contentItem, "monthTitle").text, "Апрель 2026", "no month past the last day's")
            settle(p)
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
