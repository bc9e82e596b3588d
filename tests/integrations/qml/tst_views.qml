import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Integrations

Item {
    id: host
    width: 1280
    height: 900

    Component { id: panelComponent; LeadInboxPanel { width: 1280; height: 900 } }
    Component { id: screenComponent; IntegrationsScreen { height: 1200 } }

    SignalSpy { id: snackSpy; signalName: "snackRequested" }

    TestCase {
        name: "LeadInboxPanel"
        when: windowShown

        function find(root, name) { return findChild(root, name) }

        function test_switchNeedsAddressAndToken() {
            const panel = createTemporaryObject(panelComponent, host)
            const sw = find(panel, "intakeSwitch")
            verify(sw)
            compare(find(panel, "leadsHint").text, "Включи «Получать лиды», чтобы видеть обращения.")
            snackSpy.target = panel.state
            waitForRendering(panel)
            mouseClick(sw)
            tryCompare(snackSpy, "count", 1)
            compare(snackSpy.signalArguments[0][0], "Сначала адрес моста и токен")
            compare(snackSpy.signalArguments[0][1], 4000)
            compare(Overlay.snackText, "Сначала адрес моста и токен")
            tryCompare(sw, "checked", false)
            compare(panel.state.leadsEnabled, false)
        }

        function test_clearButtonsEmptyTheFields() {
            const panel = createTemporaryObject(panelComponent, host)
            panel.state.bridgeUrl = "bridge.local"
            panel.state.bridgeToken = "tok"
            compare(find(panel, "tokenField").text, "tok")
            mouseClick(find(panel, "clearToken"))
            compare(panel.state.bridgeToken, "")
            compare(find(panel, "tokenField").text, "")
            compare(panel.state.bridgeUrl, "bridge.local")
            mouseClick(find(panel, "clearUrl"))
            compare(panel.state.bridgeUrl, "")
        }

        function test_checkShowsTheNormalisedAddress() {
            const panel = createTemporaryObject(panelComponent, host)
            const field = find(panel, "urlField")
            field.text = "   "
            mouseClick(find(panel, "checkButton"))
            tryCompare(find(panel, "statusLine"), "text", "Не указан адрес моста")
        }
    }

    TestCase {
        name: "IntegrationsScreen"
        when: windowShown

        function tileX(screen, key) { return findChild(screen, "tile_" + key).mapToItem(screen, 0, 0).x }

        function test_columnsByWidth_data() {
            return [{ tag: "999", width: 999, twoColumns: false }, { tag: "1000", width: 1000, twoColumns: true }]
        }
        function test_columnsByWidth(data) {
            const screen = createTemporaryObject(screenComponent, host, { width: data.width })
            tryCompare(screen.state, "loading", false)
            const live = findChild(screen, "liveGroup")
            compare(live.visible, false)
            waitForRendering(screen)
            const vk = tileX(screen, "signin-vk")
            const yandex = tileX(screen, "signin-yandex")
            if (data.twoColumns)
                verify(yandex > vk + 400)
            else
                compare(yandex, vk)
        }

        function test_avitoTileOpensThePanel() {
            const screen = createTemporaryObject(screenComponent, host, { width: 1280 })
            tryCompare(screen.state, "loading", false)
            const avito = findChild(screen, "tile_avito")
            compare(findChild(avito, "chip").children[0].text, "нужно действие")
            let opened = ""
            screen.openPage.connect(t => opened = t)
            mouseClick(findChild(avito, "action"))
            compare(opened, "leadInbox")
        }
    }
}
