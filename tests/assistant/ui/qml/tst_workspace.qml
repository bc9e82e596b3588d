import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Assistant
import AssistantTest

Item {
    id: top
    width: 1900
    height: 800

    Component { id: workspaceC; AssistantWorkspace { } }

    TestCase {
        name: "AssistantWorkspace"
        when: windowShown

        function init() { Helper.reset() }

        // The conversation lays itself out for the pane, at most 1180 px, centred.
        function test_chatPaneWidth_data() {
            return [{ tag: "1500", pane: 1500, chat: 1180, x: 160 }, { tag: "900", pane: 900, chat: 900, x: 0 }]
        }
        function test_chatPaneWidth(data) {
            const w = createTemporaryObject(workspaceC, top, { width: data.pane + 341, height: 800 })
            verify(w)
            const pane = findChild(w, "chatPane")
            const chat = findChild(w, "workspaceChat")
            compare(pane.width, data.pane)
            compare(chat.width, data.chat)
            compare(chat.x, data.x)
            const column = findChild(w, "sideColumn")
            compare(column.width, 340)
            compare(column.x, data.pane + 1)
            tryVerify(() => w.side.loaded, 5000)
        }

        function test_emptyBusinessShowsTheEmptyTexts() {
            const w = createTemporaryObject(workspaceC, top, { width: 1400, height: 800 })
            tryVerify(() => w.side.loaded, 5000)
            compare(w.side.orders.length, 0)
            compare(w.side.clients.length, 0)
            verify(findChild(w, "sideAllClear").visible)
        }
    }
}
