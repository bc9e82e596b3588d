import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Time
import TimeTest

Item {
    id: root
    width: 1400; height: 900

    Component { id: panelComp; PomodoroPanel { width: 320; height: 158 } }
    Component { id: settingsComp; TimeTrackingSettings { width: 1400; height: 900 } }
    Component { id: saverComp; ScreensaverOverlay { anchors.fill: parent } }
    SignalSpy { id: wakeSpy; signalName: "wake" }

    TestCase {
        name: "PomodoroPanel"
        when: windowShown

        function init() { Helper.reset(); Helper.resetTracker(true) }

        function test_completedDotsThenWords_data() {
            return [{ tag: "five", n: 5, dots: 5, words: "" }, { tag: "six", n: 6, dots: 0, words: "6 помидоров" }]
        }
        function test_completedDotsThenWords(data) {
            Helper.completeWorkPhases(data.n)
            const panel = createTemporaryObject(panelComp, root)
            compare(panel.panelState.dots, data.dots)
            compare(findChild(panel, "panelCount").text, data.words)
        }

        function test_readyForWorkAfterABreak() {
            Helper.completeWorkPhases(1) // its short break now runs
            const panel = createTemporaryObject(panelComp, root)
            compare(panel.panelState.inBreak, true)
            verify(findChild(panel, "panelSkip").visible, "skip shows during a break")
            compare(panel.panelState.running, true)
            mouseClick(findChild(panel, "panelSkip"))
            tryCompare(panel.panelState, "inBreak", false)
            compare(findChild(panel, "panelPhase").text, "РАБОТА · 2-Й ПОМИДОР")
            compare(panel.panelState.clockText, "25:00")
            compare(panel.panelState.clockTone, "idle")
            compare(panel.panelState.progress, 0)
            compare(panel.panelState.running, false)
            verify(!findChild(panel, "panelSkip").visible)
        }

        function test_stopReplacesStartForTheWholePhase() {
            const panel = createTemporaryObject(panelComp, root)
            compare(findChild(panel, "panelPhase").text, "ГОТОВ")
            mouseClick(findChild(panel, "panelMain"))
            compare(panel.panelState.running, true)
            compare(findChild(panel, "panelPhase").text, "РАБОТА · 1-Й ПОМИДОР")
            verify(!findChild(panel, "panelSkip").visible, "no skip during work")
            Helper.advanceSeconds(61)
            Helper.tick()
            compare(panel.panelState.clockText, "23:59")
            mouseClick(findChild(panel, "panelMain"))
            tryCompare(panel.panelState, "running", false)
        }

        function test_lowPanelHidesTheTargetLine() {
            const panel = createTemporaryObject(panelComp, root, { height: 131 })
            verify(!findChild(panel, "targetLine").visible)
            panel.height = 132
            verify(findChild(panel, "targetLine").visible)
            compare(findChild(panel, "targetText").text, "Без заказа — время уйдёт в Личное")
        }

        function test_choiceGrowsTheWindowAndChoosesABlankOrder() {
            Helper.seedOrder(31, "   ")
            const panel = createTemporaryObject(panelComp, root)
            mouseClick(findChild(panel, "targetLine"))
            verify(panel.panelState.pickerOpen)
            compare(Helper.tallCalls, [true])
            tryCompare(panel.panelState, "pickerLoading", false)
            const rows = panel.panelState.pickerRows
            compare(rows[0].label, "Личное — без заказа")
            verify(rows[0].selected)
            compare(rows[1].label, "Заказ №31")
            panel.panelState.chooseTimeTarget(1)
            verify(!panel.panelState.pickerOpen)
            compare(Helper.tallCalls, [true, false])
            compare(findChild(panel, "targetText").text, "Заказ №31")
        }

        function test_unreadableOrdersShowAnEmptyChoice() {
            Helper.breakOrders(true)
            const panel = createTemporaryObject(panelComp, root)
            panel.panelState.openTimeTargetPicker()
            tryCompare(panel.panelState, "pickerLoading", false)
            Helper.breakOrders(false)
            compare(panel.panelState.pickerRows.length, 1)
            verify(panel.panelState.pickerEmpty)
            mouseClick(findChild(panel, "pickerCancel"))
            verify(!panel.panelState.pickerOpen)
        }

        function test_activityShowsOnlyWhileTheTrackerSeesAProgram() {
            const panel = createTemporaryObject(panelComp, root)
            compare(panel.panelState.activityApp, "")
            Helper.startTracker()
            Helper.look("", "без имени")
            compare(panel.panelState.activityApp, "", "a look without a program name shows nothing")
            Helper.look("/usr/lib/firefox-esr/firefox-esr", "Почта")
            compare(panel.panelState.activityApp, "firefox-esr")
            verify(findChild(panel, "activity").visible)
        }
    }

    TestCase {
        name: "TimeTrackingSettings"
        when: windowShown

        function init() { Helper.reset(); Helper.resetTracker(true) }
        function loaded(props) {
            const s = createTemporaryObject(settingsComp, root, props || {})
            tryCompare(s.screenState, "loading", false)
            return s
        }

        function test_mainColumnStartsWithTheTimeReport() {
            Helper.seedWorkSession(0, -1)
            const s = loaded()
            const card = findChild(s, "timeReportCard")
            compare(findChild(s, "mainColumn").children[0], card)
            tryCompare(card.reportState, "loading", false)
            verify(card.height > 0)
            verify(findChild(card, "timeReportEmpty").visible)
            verify(!findChild(card, "timeReportTiles").visible)
        }

        function test_timeReportShowsTheOrdersTime() {
            Helper.seedOrder(7, "Лендинг")
            Helper.seedWorkSession(7, 5400)
            const s = loaded()
            const card = findChild(s, "timeReportCard")
            tryCompare(card.reportState, "loading", false)
            verify(!findChild(card, "timeReportEmpty").visible)
            compare(findChild(card, "timeReportTotal").text, "1 ч 30 мин")
            compare(findChild(card, "timeReportNote_rate").text, "нужен час учёта")
            compare(findChild(card, "timeReportOrderTitle0").text, "Лендинг")
            compare(findChild(card, "timeReportBar0").width, findChild(card, "timeReportBar0").parent.width)
            Helper.seedWorkSession(0, -1)
        }

        function test_offHasNoTodayCardHoweverWide() {
            const s = loaded()
            verify(!findChild(s, "todayCard").visible)
            compare(findChild(s, "trackerStatus").text, "Выключено")
            verify(!s.screenState.twoColumns(5000))
        }

        function test_twoColumnsFrom1120_data() {
            return [{ tag: "1119", w: 1119, beside: false }, { tag: "1120", w: 1120, beside: true }]
        }
        function test_twoColumnsFrom1120(data) {
            Helper.startTracker()
            const s = loaded({ width: data.w + 2 * 20 })
            compare(s.twoColumns, data.beside)
            const card = findChild(s, "todayCard")
            verify(card.visible)
            compare(card.y > 0, !data.beside)
        }

        function test_switchStartsTheTrackerAndShowsTheCurrentProgram() {
            const s = loaded()
            mouseClick(findChild(s, "trackerSwitch"))
            tryCompare(s.screenState, "enabled", true)
            compare(findChild(s, "trackerStatus").text, "Слежка идёт")
            Helper.look("kate", "notes.txt")
            compare(findChild(s, "trackerCurrent").text, "сейчас: kate")
            verify(!findChild(s, "waylandNote").visible)
        }

        function test_unavailableSessionSaysSo() {
            Helper.resetTracker(false)
            Helper.startTracker()
            const s = loaded()
            compare(findChild(s, "trackerStatus").text, "Недоступно в этом сеансе")
            verify(findChild(s, "waylandNote").visible)
            compare(findChild(s, "trackerCurrent").text, "")
        }

        function test_exclusions() {
            const s = loaded()
            s.screenState.addTrackerExclusion("   ")
            compare(Helper.storedSecrets(), [])
            s.screenState.addTrackerExclusion(" банк ")
            tryCompare(s.screenState, "exclusions", ["банк"])
            s.screenState.addTrackerExclusion("банк")
            tryCompare(s.screenState, "exclusions", ["банк", "банк"])
            s.screenState.removeTrackerExclusion("банк") // the chip's close does this
            tryCompare(s.screenState, "exclusions", [])
            compare(Helper.storedSecrets(), [])
        }

        function test_exclusionDialogTakesEnter() {
            const s = loaded()
            mouseClick(findChild(s, "addExclusion"))
            const dialog = findChild(s, "exclusionDialog")
            tryCompare(dialog, "opened", true)
            const field = findChild(s, "exclusionField")
            tryVerify(() => field.activeFocus)
            keyClick("T"); keyClick("g")
            keyClick(Qt.Key_Return)
            tryCompare(s.screenState, "exclusions", ["Tg"])
            verify(!dialog.visible)
        }

        function test_todayCardShowsEightRowsAndTotalsAll() {
            Helper.startTracker()
            for (let i = 0; i < 9; ++i)
                Helper.seedSpan("app" + i, 10 + i, 600 + 60 * i)
            const s = loaded()
            compare(s.screenState.todayRows.length, 8)
            compare(s.screenState.todayRows[0].label, "app8")
            // 9 spans: 600..1080 s, 7560 s in all = 2 ч 6 мин
            compare(s.screenState.todayText, "Отслежено 2 ч 6 мин. Простой и сон машины в счёт не идут.")
        }

        function test_noSpansToday() {
            Helper.startTracker()
            const s = loaded()
            compare(s.screenState.todayText, "Пока ничего не отслежено. Первый чекпоинт запишется через 10 минут работы.")
            compare(s.screenState.todayRows.length, 0)
        }

        function test_eraseTakesThirtyDaysAndSaysHowMany() {
            Helper.startTracker()
            Helper.seedSpan("recent", 60, 120)
            Helper.seedSpan("old", 31 * 24 * 60, 120)
            const s = loaded()
            mouseClick(findChild(s, "eraseButton"))
            tryCompare(findChild(s, "eraseDialog"), "opened", true)
            mouseClick(findChild(s, "eraseConfirm"))
            tryCompare(Overlay, "snackText", "Удалено записей: 1")
            compare(Helper.spanCount(), 1)
            s.screenState.eraseTrackerHistory()
            tryCompare(Overlay, "snackText", "Удалено записей: 0")
        }

        function test_steppersStopAtTheirEnds() {
            const s = loaded()
            const series = () => s.screenState.steppers[3]
            for (let i = 0; i < 10; ++i)
                s.screenState.changePomodoroDuration("series", 1)
            tryCompare(series(), "value", 12)
            compare(series().canPlus, false)
            s.screenState.changePomodoroDuration("series", 1)
            tryCompare(series(), "value", 12)
            for (let i = 0; i < 12; ++i)
                s.screenState.changePomodoroDuration("series", -1)
            tryCompare(series(), "value", 1)
            compare(series().canMinus, false)
            for (let i = 0; i < 70; ++i)
                s.screenState.changePomodoroDuration("work", 1)
            tryCompare(s.screenState.steppers[0], "value", 90)
            compare(s.screenState.steppers[0].canPlus, false)
        }
    }

    TestCase {
        name: "Screensaver"
        when: windowShown

        function init() { Helper.reset() }

        function test_armsAfter600msThenWakes() {
            const saver = createTemporaryObject(saverComp, root, { active: true })
            wakeSpy.clear(); wakeSpy.target = saver
            tryVerify(() => saver.showing)
            mouseMove(root, 200, 200)
            mousePress(root, 210, 210)
            mouseRelease(root, 210, 210)
            compare(wakeSpy.count, 0, "nothing counts before it is armed")
            tryCompare(saver.overlayState, "armed", true, 1500)
            mouseMove(root, 300, 300)
            verify(wakeSpy.count >= 1)
            saver.active = false
            compare(saver.overlayState.armed, false)
        }

        // A pointer resting over the window gets hovers at the same spot while
        // the overlay animates; only a real movement ends it.
        function test_aRestingPointerKeepsItShown() {
            const saver = createTemporaryObject(saverComp, root, { active: true })
            wakeSpy.clear(); wakeSpy.target = saver
            tryVerify(() => saver.showing)
            mouseMove(root, 200, 200)
            tryCompare(saver.overlayState, "armed", true, 1500)
            for (let i = 0; i < 5; ++i) {
                mouseMove(root, 200 + (i % 2), 200)
                wait(20)
            }
            compare(wakeSpy.count, 0, "hovers at the resting spot wake nothing")
            mouseMove(root, 240, 200)
            verify(wakeSpy.count >= 1)
        }

        function test_clockFollowsTheMinuteAndTheDay() {
            const saver = createTemporaryObject(saverComp, root, { active: true })
            const st = saver.overlayState
            compare(st.clockText, "09:00")
            compare(st.dateText, "суббота, 14 марта")
            Helper.advanceSeconds(30)
            st.refreshClock()
            compare(st.clockText, "09:00")
            Helper.advanceSeconds(40)
            st.refreshClock()
            compare(st.clockText, "09:01")
            // After a sleep of exactly a month and a day the minute and day match: the old time stays.
            Helper.advanceSeconds(31 * 24 * 3600)
            st.refreshClock()
            compare(st.clockText, "09:01")
        }
    }
}
