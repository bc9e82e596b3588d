import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Account

Item {
    id: top
    width: 480; height: 800

    Component {
        id: lockComp
        LockScreen { width: 480; height: 800; inputReadyMs: 150; collapseMs: 5000; countdownTickMs: 40 }
    }
    SignalSpy { id: unlockedSpy; signalName: "unlocked" }

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            const hit = find(kids[i], name)
            if (hit)
                return hit
        }
        return null
    }
    function texts(item, out) {
        if (item.text !== undefined && typeof item.text === "string" && item.visible)
            out.push(item.text)
        if (item.placeholderText !== undefined)
            out.push(item.placeholderText)
        for (let i = 0; i < item.children.length; ++i)
            texts(item.children[i], out)
        return out
    }

    TestCase {
        name: "LockScreen"
        when: windowShown

        function init() { fixture.reset() }

        function make(props) {
            const screen = createTemporaryObject(lockComp, top, props || {})
            verify(screen)
            unlockedSpy.clear()
            unlockedSpy.target = screen
            return screen
        }
        function openPanel(screen) {
            tryCompare(screen.lock, "inputReady", true, 2000)
            mouseClick(screen, 240, 700)
            compare(screen.lock.panelShown, true)
            tryVerify(() => find(screen, "passwordField").activeFocus, 1000)
            wait(screen.switchMs + 80) // the block's height and the panel's slide settle
        }
        function type(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_clicksBeforeTheInputDelayDoNothing() {
            const screen = make()
            mouseClick(screen, 240, 700)
            keyClick(Qt.Key_Space)
            compare(screen.lock.panelShown, false)
            verify(find(screen, "lockHint").visible)
            tryCompare(screen.lock, "inputReady", true, 2000)
            mouseClick(screen, 240, 700)
            compare(screen.lock.panelShown, true)
        }

        function test_aKeyOpensThePanelAndTheFieldTakesTheFocus() {
            const screen = make()
            tryCompare(screen.lock, "inputReady", true, 2000)
            keyClick(Qt.Key_Shift)
            compare(screen.lock.panelExpanded, true)
            tryVerify(() => find(screen, "passwordField").activeFocus, 1000)
        }

        function test_anEmptyPanelCollapsesATypedOneStays() {
            const screen = make({ collapseMs: 1000 })
            openPanel(screen)
            tryCompare(screen.lock, "panelExpanded", false, 3000)
            verify(!find(screen, "passwordField").activeFocus)
            openPanel(screen)
            keyClick("a")
            wait(1500)
            compare(screen.lock.panelExpanded, true)
        }

        function test_aThrottleFromAnEarlierRunCountsDown() {
            fixture.setThrottle(5, 42000)
            const screen = make({ countdownTickMs: 100 })
            tryCompare(screen.lock, "panelShown", true, 1000)
            compare(screen.lock.panelExpanded, false)
            const line = find(screen, "lockMessageText")
            const button = find(screen, "lockSubmitText")
            compare(line.text, "Слишком много попыток. Подождите 42 с")
            compare(button.text, "Подождите 42 с")
            verify(!find(screen, "lockSubmit").tappable)
            tryCompare(button, "text", "Подождите 41 с", 1000)
            compare(line.text, "Слишком много попыток. Подождите 41 с")
            // Typing during the countdown keeps the line.
            find(screen, "passwordField").forceActiveFocus()
            keyClick("x")
            verify(line.text.startsWith("Слишком много попыток"))
            tryCompare(screen.lock, "panelShown", false, 8000)
            compare(screen.lock.message, "")
            tryVerify(() => find(screen, "lockHint").visible, 1000)
        }

        function test_enterChecksAndTypingClearsTheMessage() {
            fixture.setPassword("right-one")
            const screen = make()
            openPanel(screen)
            type("wrong-one")
            keyClick(Qt.Key_Return)
            tryCompare(screen.lock, "message", "Неверный пароль", 3000)
            compare(find(screen, "lockSubmitText").text, "Войти")
            compare(find(screen, "passwordField").text, "wrong-one")
            keyClick(Qt.Key_Backspace)
            compare(screen.lock.message, "")
            find(screen, "passwordField").clear()
            type("right-one")
            keyClick(Qt.Key_Enter)
            tryCompare(screen.lock, "unlocking", true, 3000)
            tryCompare(unlockedSpy, "count", 1, 2000)
            compare(fixture.secret("tarvolen_lock_throttle_v1"), "")
        }

        function test_theFifthMissStartsTheWait() {
            fixture.setPassword("right-one")
            fixture.setThrottle(4, 0)
            const screen = make({ countdownTickMs: 60000 })
            openPanel(screen)
            type("no")
            mouseClick(find(screen, "lockSubmit"))
            tryCompare(find(screen, "lockSubmitText"), "text", "Подождите 15 с", 3000)
            compare(screen.lock.message, "Слишком много попыток. Подождите 15 с")
            compare(screen.lock.checking, false)
        }

        function test_aLockedKeyringSaysSoAndCountsNothing() {
            fixture.setPassword("right-one")
            const screen = make()
            openPanel(screen)
            fixture.setStoreLocked(true)
            type("right-one")
            keyClick(Qt.Key_Return)
            tryCompare(screen.lock, "message", "Хранилище ключей недоступно — откройте его и повторите", 3000)
            compare(screen.lock.checking, false)
            compare(find(screen, "lockSubmitText").text, "Войти")
            compare(unlockedSpy.count, 0)
            fixture.setStoreLocked(false)
            compare(fixture.secret("tarvolen_lock_throttle_v1"), "")
            keyClick(Qt.Key_Return)
            tryCompare(unlockedSpy, "count", 1, 3000)
        }

        function test_reducedMotionUnlocksAtOnceAndNothingMoves() {
            fixture.setReducedMotion(true)
            fixture.setPassword("right-one")
            const screen = make()
            compare(screen.b, 0)
            compare(screen.pulse, 1)
            compare(screen.switchMs, 0)
            openPanel(screen)
            type("right-one")
            keyClick(Qt.Key_Return)
            tryCompare(unlockedSpy, "count", 1, 3000)
            compare(screen.lock.unlocking, false)
        }

        function test_theTogglePasswordShowsWhatWasTyped() {
            const screen = make()
            openPanel(screen)
            const field = find(screen, "passwordField")
            compare(field.echoMode, TextInput.Password)
            mouseClick(find(screen, "revealToggle"))
            compare(field.echoMode, TextInput.Normal)
        }

        function test_noWindowsHelloAnywhere() {
            fixture.setThrottle(5, 42000)
            const screen = make()
            tryCompare(screen.lock, "panelShown", true, 1000)
            compare(screen.lock.biometricAvailable, false)
            const all = texts(screen, []).join("\n")
            verify(all.indexOf("Пароль приложения") >= 0)
            verify(all.indexOf("Windows Hello") < 0, all)
            verify(all.indexOf("или паролем") < 0, all)
            verify(all.indexOf("Биометрия") < 0, all)
            compare(fixture.pref("biometric_unlock_enabled"), undefined)
        }
    }
}
