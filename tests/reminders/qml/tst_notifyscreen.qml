import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Reminders

Item {
    id: host
    width: 1280
    height: 900

    Component { id: screenComponent; NotificationSettingsScreen { height: 900 } }

    TestCase {
        name: "NotificationSettingsScreen"
        when: windowShown

        function test_columnsByWidth_data() {
            return [{ tag: "979", width: 979, twoColumns: false }, { tag: "980", width: 980, twoColumns: true }]
        }
        function test_columnsByWidth(data) {
            const screen = createTemporaryObject(screenComponent, host, { width: data.width })
            tryCompare(screen.state, "loading", false)
            waitForRendering(screen)
            const switches = findChild(screen, "switchesColumn")
            const status = findChild(screen, "statusColumn")
            const s = status.mapToItem(screen, 0, 0)
            const w = switches.mapToItem(screen, 0, 0)
            if (data.twoColumns) {
                compare(status.width, 320)
                compare(s.y, w.y)
                verify(s.x >= w.x + switches.width)
            } else {
                compare(status.width, switches.width)
                verify(s.y >= w.y + switches.height)
            }
        }

        function test_flippingASwitch() {
            const screen = createTemporaryObject(screenComponent, host, { width: 1200 })
            tryCompare(screen.state, "loading", false)
            const row = findChild(screen, "switch_notify_barge")
            const sw = findChild(row, "switch")
            compare(sw.checked, false)
            waitForRendering(screen)
            mouseClick(sw)
            compare(screen.state.switches.notify_barge, true)
            tryCompare(sw, "checked", true)
        }

        function test_statusReadsTheQueue() {
            const screen = createTemporaryObject(screenComponent, host, { width: 1200 })
            tryCompare(screen.state, "loading", false)
            compare(findChild(screen, "pendingFigure").text, "0")
            compare(findChild(screen, "pendingCaption").text, "будильников стоит")
            compare(findChild(screen, "allowButton").visible, false)
            compare(findChild(screen, "testButton").visible, true)
        }
    }
}
