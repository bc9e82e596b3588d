import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Time
import TimeTest

Item {
    id: root
    width: 900; height: 800

    Component { id: focusComp; FocusModeScreen { anchors.fill: parent } }
    Component { id: pomodoroComp; PomodoroScreen { anchors.fill: parent } }
    SignalSpy { id: finishedSpy; signalName: "finished" }
    SignalSpy { id: closedSpy; signalName: "closed" }

    TestCase {
        id: focusCase
        name: "FocusPage"
        when: windowShown

        function init() { Helper.reset() }
        // The page lays itself out in a polish pass: clicks wait for it.
        function shown(page) {
            tryVerify(() => findChild(page, "focusAction").width > 0 && findChild(page, "chip15").width > 0)
            return page
        }

        function test_beforeStartChipsChooseTheLength() {
            const page = shown(createTemporaryObject(focusComp, root))
            compare(findChild(page, "focusClock").text, "25:00")
            compare(findChild(page, "focusStatus").text, "Выберите длительность и начните")
            compare(findChild(page, "orderLine").visible, false, "no order line for a personal focus")
            mouseClick(findChild(page, "chip45"))
            compare(findChild(page, "focusClock").text, "45:00")
            compare(findChild(page, "focusActionLabel").text, "Начать фокус")
        }

        function test_runningFocusCountsInterruptionsAndFinishes() {
            const page = shown(createTemporaryObject(focusComp, root, { orderId: 12, orderTitle: "Логотип", stageTitle: "Эскизы" }))
            finishedSpy.clear(); closedSpy.clear()
            finishedSpy.target = page; closedSpy.target = page
            compare(findChild(page, "orderLine").text, "Логотип · Эскизы")
            mouseClick(findChild(page, "chip15"))
            mouseClick(findChild(page, "focusAction"))
            compare(findChild(page, "focusActionLabel").text, "Завершить")
            verify(!findChild(page, "chip15").visible, "the chips go once it runs")
            compare(findChild(page, "focusStatus").text, "Глубокая работа. Не отвлекайтесь.")
            verify(!findChild(page, "interruptedPill").visible)
            Helper.hide()
            Helper.resume()
            verify(findChild(page, "interruptedPill").visible)
            compare(findChild(page, "focusStatus").text, "Вернитесь в глубину")
            Helper.advanceSeconds(125)
            mouseClick(findChild(page, "focusAction"))
            tryCompare(finishedSpy, "count", 1)
            compare(finishedSpy.signalArguments[0][0], 2)
            compare(closedSpy.count, 1)
        }

        function test_closeBeforeStartClosesWithZero() {
            const page = shown(createTemporaryObject(focusComp, root))
            finishedSpy.clear(); closedSpy.clear()
            finishedSpy.target = page; closedSpy.target = page
            mouseClick(findChild(page, "focusClose"))
            compare(finishedSpy.count, 1)
            compare(finishedSpy.signalArguments[0][0], 0)
            compare(closedSpy.count, 1)
        }
    }

    TestCase {
        name: "PomodoroPage"
        when: windowShown

        function init() { Helper.reset() }

        function test_idleShowsTheWorkLengthAndOnlyStart() {
            const page = createTemporaryObject(pomodoroComp, root)
            compare(findChild(page, "phaseLabel").text, "ГОТОВ")
            compare(findChild(page, "clock").text, "25:00")
            compare(findChild(page, "clockCaption").text, "готов начать")
            compare(findChild(page, "ring").progress, 0)
            verify(findChild(page, "startButton").visible)
            verify(!findChild(page, "stopButton").visible)
            verify(!findChild(page, "skipButton").visible)
            compare(findChild(page, "countText").text, "Сегодня помидоров ещё нет")
            compare(findChild(page, "targetLabel").text, "Без заказа — время уйдёт в Личное")
        }

        function test_phasesOnThePage() {
            const page = createTemporaryObject(pomodoroComp, root)
            mouseClick(findChild(page, "startButton"))
            compare(findChild(page, "phaseLabel").text, "РАБОТА · 1-Й ПОМИДОР")
            compare(findChild(page, "clockCaption").text, "осталось работы")
            verify(findChild(page, "stopButton").visible)
            verify(!findChild(page, "skipButton").visible)
            Helper.advanceSeconds(600)
            Helper.tick()
            compare(findChild(page, "clock").text, "15:00")
            fuzzyCompare(findChild(page, "ring").progress, 0.4, 0.001)
            Helper.advanceSeconds(900)
            Helper.tick()
            compare(findChild(page, "phaseLabel").text, "КОРОТКИЙ ПЕРЕРЫВ")
            compare(findChild(page, "clockCaption").text, "перерыв идёт")
            compare(findChild(page, "clock").text, "05:00")
            verify(findChild(page, "stopButton").visible)
            verify(findChild(page, "skipButton").visible)
            compare(findChild(page, "countText").text, "1 за сессию")
            mouseClick(findChild(page, "skipButton"))
            tryCompare(findChild(page, "phaseLabel"), "text", "РАБОТА")
            compare(findChild(page, "clockCaption").text, "готов начать")
            verify(findChild(page, "startButton").visible)
            mouseClick(findChild(page, "startButton"))
            compare(findChild(page, "phaseLabel").text, "РАБОТА · 2-Й ПОМИДОР")
        }

        function test_countShowsAtMostEightDots() {
            Helper.completeWorkPhases(12)
            const page = createTemporaryObject(pomodoroComp, root)
            compare(findChild(page, "countText").text, "12 за сессию")
            compare(findChild(page, "dots").count, 8)
        }

        function test_sheetPicksTheTarget() {
            Helper.seedOrder(555, "   ")
            Helper.seedOrder(556, "  Сайт для пекарни ")
            const page = createTemporaryObject(pomodoroComp, root)
            const sheet = findChild(page, "targetSheet")
            mouseClick(findChild(page, "targetCard"))
            tryCompare(sheet, "opened", true)
            const rows = page.screenState.sheetRows
            compare(rows.length, 3)
            compare(rows[0].label, "Личное — без заказа")
            verify(rows[0].selected)
            compare(rows[1].label, "Сайт для пекарни")
            compare(rows[2].label, "Заказ №555")
            tryVerify(() => findChild(sheet.contentItem, "sheetRow2") !== null)
            mouseClick(findChild(sheet.contentItem, "sheetRow2"))
            tryCompare(sheet, "opened", false)
            compare(findChild(page, "targetLabel").text, "Заказ №555")
            // Opened again, the chosen order is marked and the personal row is not.
            mouseClick(findChild(page, "targetCard"))
            tryCompare(sheet, "opened", true)
            verify(page.screenState.sheetRows[2].selected)
            verify(!page.screenState.sheetRows[0].selected)
            mouseClick(findChild(sheet.contentItem, "sheetRow0"))
            tryCompare(sheet, "opened", false)
            compare(findChild(page, "targetLabel").text, "Без заказа — время уйдёт в Личное")
        }

        function test_sheetWithoutOrders() {
            const page = createTemporaryObject(pomodoroComp, root)
            const sheet = findChild(page, "targetSheet")
            mouseClick(findChild(page, "targetCard"))
            tryCompare(sheet, "opened", true)
            compare(page.screenState.sheetRows.length, 1)
            verify(page.screenState.sheetEmpty)
            mouseClick(findChild(sheet.contentItem, "sheetClose"))
            tryCompare(sheet, "opened", false)
        }
    }
}
