import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Reminders

Item {
    id: top
    width: 1280
    height: 800

    Component { id: layerComp; SignalPopupLayer { uiScale: 1 } }

    TestCase {
        name: "SignalStack"
        when: windowShown

        function init() { Driver.clear() }
        function cleanup() { Driver.clear() }

        function makeLayer(w, scale) {
            const l = createTemporaryObject(layerComp, top, { width: w, height: 800, uiScale: scale || 1 })
            verify(l)
            return l
        }
        // The shown cards, top to bottom.
        function cards(l) {
            const column = findChild(l, "signalColumn")
            verify(column)
            const out = []
            for (let i = 0; i < column.children.length; ++i) {
                const c = column.children[i]
                if (c.objectName.indexOf("signalCard_") === 0 && c.visible)
                    out.push(c)
            }
            out.sort((a, b) => a.y - b.y)
            return out
        }
        function titles(l) { return cards(l).map(c => c.signal_.title) }

        function test_fourSignalsKeepTheNewestThree() {
            const l = makeLayer(1280)
            for (const t of ["один", "два", "три", "четыре"])
                Driver.push(t, "тело", "deadline")
            tryCompare(SignalPopups, "count", 3)
            waitForRendering(l)
            compare(titles(l), ["четыре", "три", "два"])
            const c = cards(l)
            // Top right: 84 px down, 16 px from the right edge, 380 wide, 10 px apart.
            const first = c[0].mapToItem(l, 0, 0)
            compare(first.y, 84)
            compare(first.x + c[0].width, 1280 - 16)
            compare(c[0].width, 380)
            compare(c[1].y - (c[0].y + c[0].height), 10)
        }

        function test_eachGoesAfterItsInterval() {
            const l = makeLayer(1280)
            Driver.setDismissMs(250)
            Driver.push("первый", "", "stage")
            wait(120)
            Driver.push("второй", "", "message")
            compare(SignalPopups.count, 2)
            tryCompare(SignalPopups, "count", 1, 1000)
            compare(titles(l), ["второй"])
            tryCompare(SignalPopups, "count", 0, 1000)
            compare(cards(l).length, 0)
        }

        function test_closeRemovesTheCard() {
            const l = makeLayer(1280)
            Driver.push("закрыть меня", "тело", "system")
            tryCompare(SignalPopups, "count", 1)
            waitForRendering(l)
            const close = findChild(cards(l)[0], "signalClose")
            verify(close)
            mouseClick(close)
            tryCompare(SignalPopups, "count", 0)
            compare(cards(l).length, 0)
            // A new signal after the last one closed shows again.
            Driver.push("снова", "", "system")
            tryCompare(SignalPopups, "count", 1)
            compare(titles(l), ["снова"])
        }

        function test_bodyLessCardHidesTheBody() {
            const l = makeLayer(1280)
            Driver.push("без тела", "   ", "deadline")
            tryCompare(SignalPopups, "count", 1)
            compare(cards(l)[0].bodyText, "")
        }

        function test_widthDecidesThePlace_data() {
            return [ { tag: "899 px", w: 899, s: 1, wide: false }, { tag: "900 px", w: 900, s: 1, wide: true },
                     { tag: "1280 px at 1.25", w: 1280, s: 1.25, wide: true }, { tag: "899 px at 1.25", w: 899, s: 1.25, wide: false } ]
        }
        // The window's own width decides; the cards are drawn at the UI scale.
        function test_widthDecidesThePlace(data) {
            const l = makeLayer(data.w, data.s)
            Driver.push("один", "тело", "deadline")
            Driver.push("два", "тело", "deadline")
            tryCompare(SignalPopups, "count", 2)
            waitForRendering(l)
            const c = cards(l)
            const newest = c[0].mapToItem(l, 0, 0)
            const oldest = c[1].mapToItem(l, 0, 0)
            compare(c[0].signal_.title, "два")
            const s = data.s
            if (data.wide) {
                compare(c[0].width, 380)
                fuzzyCompare(newest.y, 84 * s, 0.01)
                fuzzyCompare(newest.x + 380 * s, data.w - 16 * s, 0.01)
            } else {
                // Full width at the bottom, 16 px from the sides and the bottom.
                fuzzyCompare(newest.x, 16 * s, 0.01)
                fuzzyCompare(c[0].width * s, data.w - 32 * s, 0.01)
                fuzzyCompare(oldest.y + c[1].height * s, 800 - 16 * s, 0.01)
            }
        }

        // The window resized across 900 px while cards show moves them.
        function test_resizeAcrossTheLimit() {
            const l = makeLayer(1280)
            Driver.push("один", "тело", "deadline")
            tryCompare(SignalPopups, "count", 1)
            waitForRendering(l)
            l.width = 600
            waitForRendering(l)
            let c = cards(l)
            compare(c[0].width, 600 - 32)
            compare(c[0].mapToItem(l, 0, 0).x, 16)
            l.width = 1000
            waitForRendering(l)
            c = cards(l)
            compare(c[0].width, 380)
            compare(c[0].mapToItem(l, 0, 0).x + 380, 1000 - 16)
            compare(c[0].mapToItem(l, 0, 0).y, 84)
        }

        function test_noOverlayNoCard() {
            Driver.push("рано", "", "system")
            compare(SignalPopups.count, 0)
        }
    }
}
