import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Chats

Item {
    id: top
    width: 1280; height: 800

    Component { id: roomC; ChatRoomPage { width: 900; height: 700 } }
    Component { id: paneC; ChatListPane { width: 420; height: 800 } }
    Component { id: sheetC; NewChatSheet { } }
    Component { id: menuC; MessageActionsPopup { } }

    TestCase {
        name: "ChatViews"
        when: windowShown

        function init() { fixture.reset() }
        function cleanup() { wait(50) }

        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) { const f = find(kids[i], name); if (f) return f }
            if (item.contentItem && item.contentItem !== item) { const f = find(item.contentItem, name); if (f) return f }
            return null
        }
        function findAll(item, name, out) {
            if (!item) return out
            if (item.objectName === name && out.indexOf(item) < 0) out.push(item)
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out)
            if (item.contentItem && item.contentItem !== item) findAll(item.contentItem, name, out)
            return out
        }
        function room(props) {
            const r = createTemporaryObject(roomC, top, props)
            tryVerify(() => !r.room.loading, 3000)
            return r
        }
        function typeInto(field, text) {
            field.forceActiveFocus()
            field.text = text
            field.cursorPosition = field.length
        }

        function test_enterSendsInTheMessagesScreen() {
            const chat = fixture.openDirect(7, "Ольга")
            const r = room({ chatId: chat, conversationPane: true })
            const field = find(r, "composerField")
            typeInto(field, "первое")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(field.text, "первое\n")
            compare(fixture.messageCount(), 0)
            keyClick(Qt.Key_Return)
            tryCompare(field, "text", "")
            compare(fixture.messageCount(), 1)
            compare(r.room.messageCount, 1)
        }

        function test_enterBreaksTheLineOnItsOwn() {
            const chat = fixture.openDirect(7, "Ольга")
            const r = room({ chatId: chat })
            const field = find(r, "composerField")
            typeInto(field, "строка")
            keyClick(Qt.Key_Return)
            compare(field.text, "строка\n")
            compare(fixture.messageCount(), 0)
            mouseClick(find(r, "sendButton"))
            tryCompare(field, "text", "")
            compare(fixture.messageCount(), 1)
        }

        function test_aSyncedRowIsScrolledTo() {
            const chat = fixture.openDirect(7, "Ольга")
            for (let i = 0; i < 30; ++i)
                fixture.say(chat, "m-7", "сообщение " + i, "")
            const r = room({ chatId: chat })
            const list = find(r, "messageList")
            tryVerify(() => list.atYEnd, 3000)
            fixture.say(chat, "m-7", "новое", "")
            tryCompare(r.room, "messageCount", 31)
            tryVerify(() => list.atYEnd, 3000)
        }

        // A pane narrower than the widest bubble wraps a long message inside it.
        function test_longMessageWrapsInsideANarrowPane() {
            const chat = fixture.openDirect(7, "Ольга")
            fixture.say(chat, "m-7", "Клиент просит сдвинуть презентацию на пятницу, потому что у них переезд офиса и половина команды в отпуске", "")
            const r = room({ chatId: chat, conversationPane: true, width: 460 })
            tryCompare(r.room, "messageCount", 1)
            const list = find(r, "messageList")
            const text = find(r, "bubbleText")
            tryVerify(() => text.lineCount > 1, 3000)
            const right = text.mapToItem(list, text.width, 0).x
            verify(right <= list.width, "text ends at " + right + " of " + list.width)
        }

        function test_mentionButton() {
            const chat = fixture.openDirect(7, "Ольга")
            const r = room({ chatId: chat })
            const field = find(r, "composerField")
            mouseClick(find(r, "mentionButton"))
            compare(field.text, "@ассистент ")
            compare(field.cursorPosition, field.length)
            verify(field.activeFocus)
        }

        function test_reactionPillsAndTheirLabels() {
            const chat = fixture.openDirect(7, "Ольга")
            fixture.say(chat, "m-7", "привет", '{"🔥":["a","owner","b"],"👍":["a"]}')
            fixture.say(chat, "m-7", "без реакций", '["👍"]')
            const r = room({ chatId: chat })
            tryCompare(r.room, "messageCount", 2)
            const labels = findAll(r, "reactionLabel", []).map(l => l.text)
            compare(labels, ["🔥 3", "👍"])
        }

        function test_newChatSheetWithoutMembers() {
            const s = createTemporaryObject(sheetC, top, { members: [] })
            s.open()
            tryCompare(s, "opened", true)
            verify(find(s.contentItem, "noMembersNote").visible)
            verify(!find(s.contentItem, "memberList").visible)
            verify(find(s.contentItem, "teamChatEntry").visible)
        }

        function test_newChatSheetWithSixMembers() {
            const people = ["Анна", "Борис", "Вера", "Глеб", "Дина", "Егор"].map((n, i) => ({ id: i + 1, name: n }))
            const s = createTemporaryObject(sheetC, top, { members: people })
            s.open()
            tryCompare(s, "opened", true)
            const list = find(s.contentItem, "memberList")
            verify(list.visible)
            compare(list.height, 4 * 56)
            verify(list.contentHeight > list.height, "the list scrolls")
            verify(!find(s.contentItem, "noMembersNote").visible)
        }

        // Right click and holding need a pointer: from the keyboard a message opens
        // the pane's menu where it has one, else the sheet holding opens.
        function test_bubbleKeysOpenTheMessageActions_data() {
            return [
                { tag: "menu key in the pane", pane: true, key: Qt.Key_Menu, mods: Qt.NoModifier },
                { tag: "shift+F10 in the pane", pane: true, key: Qt.Key_F10, mods: Qt.ShiftModifier },
                { tag: "enter in the pane", pane: true, key: Qt.Key_Return, mods: Qt.NoModifier },
                { tag: "menu key alone", pane: false, key: Qt.Key_Menu, mods: Qt.NoModifier },
                { tag: "space alone", pane: false, key: Qt.Key_Space, mods: Qt.NoModifier },
            ]
        }
        function test_bubbleKeysOpenTheMessageActions(data) {
            const chat = fixture.openDirect(7, "Ольга")
            fixture.say(chat, "m-7", "привет", "")
            const r = room({ chatId: chat, conversationPane: data.pane, hasMessageMenu: data.pane })
            tryCompare(r.room, "messageCount", 1)
            let asked = null
            r.messageMenuRequested.connect((at, m) => { asked = m })
            const body = find(r, "bubbleBody")
            tryVerify(() => body !== null && body.visible, 3000)
            verify(body.activeFocusOnTab)
            compare(body.Accessible.name, "привет")
            body.forceActiveFocus()
            keyClick(data.key, data.mods)
            if (data.pane) {
                verify(asked !== null, "the pane's menu was asked for")
                compare(asked.content, "привет")
            } else {
                let sheet = null
                for (let i = 0; i < r.data.length; ++i)
                    if (r.data[i].objectName === "messageSheet") sheet = r.data[i]
                tryCompare(sheet, "opened", true)
            }
        }

        // Holding a row asks to delete the chat; the menu key and Shift+F10 ask the same.
        function test_paneRowMenuKeyAsksToDelete_data() {
            return [{ tag: "menu key", key: Qt.Key_Menu, mods: Qt.NoModifier }, { tag: "shift+F10", key: Qt.Key_F10, mods: Qt.ShiftModifier }]
        }
        function test_paneRowMenuKeyAsksToDelete(data) {
            fixture.openDirect(7, "Ольга")
            const p = createTemporaryObject(paneC, top)
            tryVerify(() => !p.state.loading && p.state.chatCount === 1, 3000)
            const list = find(p, "paneList")
            list.forceLayout()
            const row = findAll(list, "paneRow", [])[0]
            const card = find(row, "paneCard")
            verify(card.activeFocusOnTab)
            compare(card.Accessible.name, "Ольга")
            card.forceActiveFocus()
            let dialog = null
            for (let i = 0; i < p.data.length; ++i)
                if (p.data[i].objectName === "deleteChatDialog") dialog = p.data[i]
            keyClick(Qt.Key_F10)
            verify(!dialog.opened)
            keyClick(data.key, data.mods)
            tryCompare(dialog, "opened", true)
        }

        function test_messageMenuKeepsInsideNearTheCorner() {
            const m = createTemporaryObject(menuC, top)
            m.showAt(Qt.point(top.width - 5, top.height - 5), { id: 1, content: "x" })
            tryCompare(m, "opened", true)
            verify(m.x + 268 <= m.parent.width - 8 + 0.5)
            verify(m.y + 112 <= m.parent.height - 8 + 0.5)
            verify(m.x >= 8 && m.y >= 8)
        }

        function test_onlyTheFirstEightRowsAnimate() {
            for (let i = 0; i < 10; ++i) {
                fixture.addMember(10 + i, "Участник " + i)
                fixture.openDirect(10 + i, "Участник " + i)
            }
            const p = createTemporaryObject(paneC, top)
            tryVerify(() => !p.state.loading && p.state.chatCount === 10, 3000)
            const list = find(p, "paneList")
            list.forceLayout()
            const rows = findAll(list, "paneRow", [])
            verify(rows.length >= 9)
            for (const row of rows)
                compare(row.animated, row.index < 8)
            compare(find(rows[0], "panePreview").text, "Личный чат")
        }
    }
}
