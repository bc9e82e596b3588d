import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tarvolen.Ui
import Tarvolen.Time

Item {
    id: host
    width: 480
    height: 900

    Component { id: sectionComponent; OrderTimeSection { width: 440 } }

    TestCase {
        name: "OrderTimeSection"
        when: windowShown

        function make(fee) {
            const order = fixture.freshOrder(fee || "")
            const section = createTemporaryObject(sectionComponent, host, { order: order, orderId: order.id })
            tryCompare(section.state, "loaded", true)
            waitForRendering(section)
            return section
        }
        function text(section, name) { return findChild(section, name).text }
        function shown(section, name) { return findChild(section, name).visible }

        function test_idleThenRunningThenStopped() {
            const s = make()
            compare(text(s, "figure"), "0 сек")
            compare(text(s, "figureCaption"), "Время ещё не записано")
            compare(text(s, "toggleLabel"), "Начать работу")
            verify(shown(s, "addHours"))
            verify(shown(s, "focusLink"))
            verify(!shown(s, "runningDot"))
            verify(!shown(s, "rateLine"))

            mouseClick(findChild(s, "toggleButton"))
            tryCompare(s.state, "running", true)
            compare(fixture.runningCount(), 1)
            compare(text(s, "toggleLabel"), "Стоп")
            compare(text(s, "figureCaption"), "Идёт запись времени")
            verify(shown(s, "runningDot"))
            verify(!shown(s, "addHours"))
            verify(!shown(s, "focusLink"))
            // The clock is read from the start each second.
            fixture.advance(65000)
            tryCompare(findChild(s, "figure"), "text", "01:05", 3000)
            // The stage row does not open while the timer runs.
            mouseClick(findChild(s, "stageRow"))
            verify(!findChild(s, "stageSheet").opened)

            mouseClick(findChild(s, "toggleButton"))
            tryCompare(s.state, "running", false)
            compare(fixture.runningCount(), 0)
            compare(text(s, "figure"), "1 мин")
            compare(text(s, "figureCaption"), "Всего за заказом")
        }

        function test_tapsWhileTheQueueHoldsAreIgnored() {
            const s = make()
            const button = findChild(s, "toggleButton")
            fixture.holdQueue()
            mouseClick(button)
            compare(s.state.busy, true)
            mouseClick(button) // ignored: the start is still waiting
            mouseClick(button)
            compare(fixture.runningCount(), 0)
            fixture.releaseQueue()
            tryCompare(s.state, "busy", false)
            compare(fixture.runningCount(), 1)
            compare(s.state.running, true)
            mouseClick(button)
            tryCompare(s.state, "running", false)
        }

        function test_stageSheetChoosesTheStage() {
            const s = make()
            compare(text(s, "stageLabel"), "Весь заказ")
            mouseClick(findChild(s, "stageRow"))
            const sheet = findChild(s, "stageSheet")
            tryCompare(sheet, "opened", true)
            compare(sheet.options.length, 3)
            compare(sheet.options[0].title, "Весь заказ")
            compare(sheet.options[0].chosen, true)
            compare(sheet.options[2].title, "Правки")
            sheet.chosen(2)
            sheet.close()
            compare(text(s, "stageLabel"), "Правки")
            mouseClick(findChild(s, "toggleButton"))
            tryCompare(s.state, "running", true)
            compare(fixture.lastRow().stageTitle, "Правки")
            compare(fixture.lastRow().stageIndex, 1)
            mouseClick(findChild(s, "toggleButton"))
            tryCompare(s.state, "running", false)
        }

        function test_byStageAndRate() {
            const order = fixture.freshOrder("9000")
            fixture.addSession(order.id, 3600, "")
            const s = createTemporaryObject(sectionComponent, host, { order: order, orderId: order.id })
            tryCompare(s.state, "loaded", true)
            // All time on the whole order: no "По этапам".
            verify(!shown(s, "byStage"))
            compare(text(s, "rateLine"), "≈ 9 000 ₽/час по нашему доходу")
            fixture.addSession(order.id, 1800, "Эскизы")
            s.state.reload()
            tryCompare(findChild(s, "byStage"), "visible", true)
            compare(text(s, "rateLine"), "≈ 6 000 ₽/час по нашему доходу")
        }

        function test_hoursDialogRefusesEmptyAndUndoes() {
            const s = make()
            mouseClick(findChild(s, "addHours"))
            const dialog = findChild(s, "hoursDialog")
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog, "stageCaption").text, "Запишем на весь заказ")
            verify(!findChild(dialog, "hoursError").visible)
            mouseClick(findChild(dialog, "hoursSave"))
            compare(findChild(dialog, "hoursError").text, "Укажите часы или минуты")
            verify(findChild(dialog, "hoursError").visible)
            verify(dialog.opened)
            findChild(dialog, "minutesField").text = "буквы"
            mouseClick(findChild(dialog, "hoursSave"))
            verify(dialog.opened)
            compare(fixture.sessionCount(), 0)

            findChild(dialog, "hoursField").text = "1"
            findChild(dialog, "minutesField").text = "30"
            mouseClick(findChild(dialog, "hoursSave"))
            tryCompare(dialog, "opened", false)
            tryCompare(findChild(s, "figure"), "text", "1 ч 30 мин")
            compare(fixture.lastRow().note, "вписано вручную")
            tryVerify(() => fixture.snackText() === "Записано 1 ч 30 мин")
            fixture.undoSnack()
            tryCompare(findChild(s, "figure"), "text", "0 сек")
            compare(fixture.sessionCount(), 0)
        }

        function test_hoursOnAPastDay() {
            const s = make()
            mouseClick(findChild(s, "addHours"))
            const dialog = findChild(s, "hoursDialog")
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog, "dayText").text, "День: 14 марта")
            mouseClick(findChild(dialog, "dayRow"))
            // The kit's calendar, from 1 January 2020 to today.
            const picker = findChild(s, "dayPicker")
            tryCompare(picker, "opened", true)
            verify(picker.pickState.isSelectable(2020, 1, 1))
            verify(!picker.pickState.isSelectable(2019, 12, 31))
            verify(!picker.pickState.isSelectable(2026, 3, 15))
            picker.choose(2026, 3, 15) // tomorrow: nothing happens
            compare(findChild(dialog, "dayText").text, "День: 14 марта")
            picker.choose(2026, 3, 10)
            tryCompare(findChild(dialog, "dayText"), "text", "День: 10 марта")
            findChild(dialog, "hoursField").text = "2"
            mouseClick(findChild(dialog, "hoursSave"))
            tryCompare(dialog, "opened", false)
            tryCompare(findChild(s, "figure"), "text", "2 ч")
            compare(fixture.lastRow().endedAt, "2026-03-10T18:00:00.000")
            compare(fixture.lastRow().seconds, 7200)
        }
    }
}
