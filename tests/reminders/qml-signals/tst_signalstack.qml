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

        function makeLayer(w) {
            const l = createTemporaryObject(layerComp, top, { width: w, height: 800 })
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
            return [ { tag: "899 px", w: 899, wide: false }, { tag: "900 px", w: 900, wide: true } ]
        }
        function test_widthDecidesThePlace(data) {
            const l = makeLayer(data.w)
            Driver.push("один", "тело", "deadline")
            Driver.push("два", "тело", "deadline")
            tryCompare(SignalPopups, "count", 2)
            waitForRendering(l)
            const c = cards(l)
            const newest = c[0].mapToItem(l, 0, 0)
            const oldest = c[1].mapToItem(l, 0, 0)
            compare(c[0].signal_.title, "два")
            if (data.wide) {
                compare(c[0].width, 380)
                compare(newest.y, 84)
            } else {
                // Full width at the bottom, 16 px from the sides and the bottom.
                compare(newest.x, 16)
                compare(c[0].width, data.w - 32)
                compare(oldest.y + c[1].height, 800 - 16)
            }
        }

        function test_noOverlayNoCard() {
            Driver.push("рано", "", "system")
            compare(SignalPopups.count, 0)
        }
    }
}
