import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Account

Item {
    id: top
    width: 1400; height: 900

    Component { id: screenComp; LoginSecurityScreen { width: 900; height: 900 } }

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
    function shownAt(item) {
        for (let p = item; p; p = p.parent)
            if (!p.visible)
                return false
        return true
    }

    TestCase {
        name: "LoginSecurityScreen"
        when: windowShown

        function init() { fixture.reset() }
        function make(width) {
            const screen = createTemporaryObject(screenComp, top, { width: width || 900 })
            verify(screen)
            return screen
        }
        function toggle(screen, rowName) {
            const sw = find(find(screen, rowName), "switch")
            verify(sw)
            mouseClick(sw)
        }

        function test_switchingAutoLockOffHidesTheMinutesAndOnKeepsTheChoice() {
            fixture.setAutoLock(true, 15)
            const screen = make()
            const minutes = find(screen, "autoLockMinutes")
            verify(shownAt(minutes))
            verify(find(screen, "lockChip_15").selected)
            toggle(screen, "autoLockRow")
            compare(fixture.autoLockEnabled(), false)
            compare(fixture.pref("auto_lock_enabled"), false)
            verify(!minutes.visible)
            toggle(screen, "autoLockRow")
            compare(fixture.autoLockEnabled(), true)
            verify(minutes.visible)
            verify(find(screen, "lockChip_15").selected)
        }

        function test_aChipTakesEffectAtOnce() {
            const screen = make()
            verify(find(screen, "lockChip_10").selected)
            mouseClick(find(screen, "lockChip_3"))
            compare(fixture.autoLockMinutes(), 3)
            compare(Number(fixture.pref("auto_lock_minutes")), 3)
            verify(find(screen, "lockChip_3").selected)
            verify(!find(screen, "lockChip_10").selected)
        }

        function test_aStoredSevenSelectsNoChip() {
            fixture.setAutoLock(true, 7)
            const screen = make()
            for (const m of [3, 5, 10, 15, 30])
                verify(!find(screen, "lockChip_" + m).selected, "chip " + m)
            compare(screen.screen.autoLockMinutes, 7)
        }

        function test_columnsFromAThousandPixels_data() {
            return [
                { tag: "999 px", width: 999, columns: 1 },
                { tag: "1000 px", width: 1000, columns: 2 },
            ]
        }
        function test_columnsFromAThousandPixels(data) {
            const screen = make(data.width)
            const lockSection = find(screen, "appLockSection")
            const saver = find(screen, "screensaverSection")
            if (data.columns === 2) {
                compare(saver.y, lockSection.y)
                verify(saver.x >= lockSection.x + lockSection.width + 18 - 0.5)
                compare(saver.leadingGap, false)
            } else {
                compare(saver.x, lockSection.x)
                verify(saver.y >= lockSection.y + lockSection.height)
                compare(saver.leadingGap, true)
            }
            const db = find(screen, "databaseSection")
            verify(db.y >= saver.y + saver.height - 0.5)
        }

        function test_theWarningWhenTheLockComesFirst_data() {
            return [
                { tag: "equal minutes", lock: true, lockMin: 5, saver: true, saverMin: 5, warning: true },
                { tag: "saver later", lock: true, lockMin: 3, saver: true, saverMin: 10, warning: true },
                { tag: "saver sooner", lock: true, lockMin: 10, saver: true, saverMin: 3, warning: false },
                { tag: "auto-lock off", lock: false, lockMin: 5, saver: true, saverMin: 5, warning: false },
                { tag: "screensaver off", lock: true, lockMin: 5, saver: false, saverMin: 5, warning: false },
            ]
        }
        function test_theWarningWhenTheLockComesFirst(data) {
            fixture.setAutoLock(data.lock, data.lockMin)
            fixture.setScreensaver(data.saver, data.saverMin)
            const screen = make()
            const warning = find(screen, "screensaverWarning")
            compare(shownAt(warning), data.warning)
            compare(shownAt(find(screen, "screensaverMinutes")), data.saver)
            if (data.warning)
                compare(screen.screen.screensaverWarningText,
                        "Авто-блокировка наступает раньше (" + data.lockMin + " мин), поэтому заставка не успеет показаться. Дай ей время меньше.")
        }

        function test_theScreensaverSectionStoresItsChoices() {
            const screen = make()
            verify(find(screen, "saverChip_3").selected)
            mouseClick(find(screen, "saverChip_10"))
            compare(fixture.screensaverMinutes(), 10)
            tryCompare(screen.screen, "screensaverWarning", true)
            toggle(screen, "screensaverRow")
            compare(fixture.screensaverEnabled(), false)
            compare(fixture.pref("idle_screensaver_enabled"), false)
            verify(!find(screen, "screensaverMinutes").visible)
        }
    }
}
