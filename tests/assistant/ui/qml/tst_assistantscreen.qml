import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Assistant
import AssistantTest

Item {
    id: top
    width: 420
    height: 800

    Component {
        id: screenComponent
        AssistantScreen { }
    }

    TestCase {
        name: "AssistantScreen"
        when: windowShown

        function init() { Helper.reset() }

        function make() {
            const s = createTemporaryObject(screenComponent, top, { width: top.width, height: top.height })
            verify(s)
            tryVerify(() => !s.model.loadingHistory, 5000)
            waitForRendering(s)
            return s
        }
        function named(s, name) { return findChild(s, name) }
        function shown(s, name) { const i = findChild(s, name); return i !== null && i.visible }
        // The row of the list's delegate for `index`, with its drawn item.
        function drawn(list, index) {
            const d = list.itemAtIndex(index)
            return d ? d.children[0].item : null
        }

        function test_enterSendsAndShiftEnterBreaksTheLine() {
            const s = make()
            const field = named(s, "assistantField")
            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            keyClick(Qt.Key_B)
            compare(field.text, "a\nb")
            compare(Helper.messages(s.model, "user"), 0)
            keyClick(Qt.Key_Return)
            // Sent as typed, and no line break left behind.
            tryCompare(field, "text", "")
            tryVerify(() => Helper.messages(s.model, "user") === 1)
            verify(s.st.inputText.indexOf("\n") < 0)
        }

        function test_enterRepeatsAndOtherKeysStayWithTheField() {
            const s = make()
            compare(s.model.keyPressed(Qt.Key_Return, Qt.NoModifier, true), false)
            compare(s.model.keyPressed(Qt.Key_A, Qt.NoModifier, false), false)
            compare(s.model.keyPressed(Qt.Key_Enter, Qt.ShiftModifier, false), false)
        }

        function test_busyOrDraftDisablesTheFieldAndSending_data() {
            return [
                { tag: "busy", draft: false, hint: "Напишите, вставьте или продиктуйте" },
                { tag: "draft", draft: true, hint: "Реши по черновику выше" },
            ]
        }
        function test_busyOrDraftDisablesTheFieldAndSending(data) {
            const s = make()
            const field = named(s, "assistantField")
            s.st.inputText = "оплата 500"
            if (data.draft)
                Helper.setDraftPending(s.model, true)
            else
                Helper.setBusy(s.model, true)
            compare(field.enabled, false)
            compare(field.placeholderText, data.hint)
            // Enter is taken (no line break) but sends nothing; nor does the button.
            compare(s.model.keyPressed(Qt.Key_Return, Qt.NoModifier, false), true)
            mouseClick(named(s, "sendButton"))
            wait(50)
            compare(Helper.messages(s.model, "user"), 0)
            compare(s.st.inputText, "оплата 500")
            tryCompare(named(s, "sendButton"), "opacity", 0.45)
            if (data.draft)
                Helper.setDraftPending(s.model, false)
            else
                Helper.setBusy(s.model, false)
            compare(field.enabled, true)
            compare(field.placeholderText, "Напишите, вставьте или продиктуйте")
        }

        function test_stripsKeepTheirOrder() {
            const s = make()
            Helper.offerUndo(s.model)
            verify(shown(s, "undoStrip"))
            Helper.askConfirmation(s.model, true)
            Helper.setCreatedOrder(s.model, "Съёмка")
            // A pending question hides the undo offer.
            verify(shown(s, "confirmationStrip"))
            verify(!shown(s, "undoStrip"))
            verify(shown(s, "createdOrderActions"))
            waitForRendering(s)
            verify(named(s, "confirmationStrip").y < named(s, "createdOrderActions").y)
            // While a message is in work only the thinking bubble shows.
            Helper.setBusy(s.model, true)
            verify(shown(s, "thinkingBubble"))
            verify(!shown(s, "confirmationStrip") && !shown(s, "undoStrip") && !shown(s, "createdOrderActions"))
            Helper.setBusy(s.model, false)
            tryVerify(() => !shown(s, "thinkingBubble"))
            // "Оставить" drops the question and brings the undo offer back, above the order's actions.
            compare(named(s, "confirmationCancel").label, "Оставить")
            tryVerify(() => named(s, "confirmationCancel").width > 0)
            mouseClick(named(s, "confirmationCancel"))
            tryVerify(() => !shown(s, "confirmationStrip"))
            compare(Helper.applied, 0)
            verify(shown(s, "undoStrip"))
            waitForRendering(s)
            verify(named(s, "undoStrip").y < named(s, "createdOrderActions").y)
            tryVerify(() => named(s, "undoButton").width > 0)
            mouseClick(named(s, "undoButton"))
            tryCompare(Helper, "undone", 1)
            verify(!shown(s, "undoStrip"))
        }

        function test_draftStripShowsTheDraft() {
            const s = make()
            Helper.setDraft(s.model, { fio: "Олег", amount: "50000", datetime: "2026-12-20T14:30:00", raw: "бриф" })
            verify(shown(s, "draftStrip"))
            compare(named(s, "draftClient").value, "Олег")
            verify(shown(s, "draftStart"))
            verify(!shown(s, "draftDeadline"))
            verify(!shown(s, "draftPrepay"))
            // The prepayment of the brief shows as the sum it comes to.
            Helper.setDraft(s.model, { fio: "Олег", amount: "50000", prepayPercent: "30", raw: "бриф" })
            tryVerify(() => shown(s, "draftPrepay"))
            compare(named(s, "draftPrepay").value, "15 000 ₽ (30%), ждём")
            Helper.setBusy(s.model, true)
            verify(!shown(s, "draftStrip"))
            Helper.setBusy(s.model, false)
            verify(shown(s, "draftStrip"))
        }

        function test_draftSheetRows() {
            const s = make()
            Helper.setDraft(s.model, { fio: "Олег", amount: "50000", fee: "30000", datetime: "2026-12-20T00:00:00",
                                       subtasks: [{ title: "Бриф", priority: "высокий", datetime: "" }], raw: "бриф" })
            const card = named(s, "draftCard")
            // The strip spans the list's width but the side insets.
            tryVerify(() => card.width === s.width - 14 - 58)
            mouseClick(card)
            const sheet = named(s, "draftSheet")
            tryVerify(() => sheet.opened)
            const list = findChild(sheet.contentItem, "draftSheetRows")
            tryVerify(() => list.count === 5)
            const rows = sheet.rows.map(r => r.label + "=" + r.value)
            compare(rows, ["Клиент=Олег", "Бюджет клиента=50 000 ₽", "Наш гонорар=30 000 ₽", "Дата начала=20.12.2026",
                           "Подзадачи=• ❗ Бриф"])
            sheet.close()
        }

        function test_editPutsTheBriefBack_data() {
            return [
                { tag: "raw", draft: { fio: "Олег", raw: "Съёмка для Олега 50000" }, text: "Съёмка для Олега 50000" },
                { tag: "no raw", draft: { fio: "Олег" }, text: "Олег" },
            ]
        }
        function test_editPutsTheBriefBack(data) {
            const s = make()
            Helper.setDraft(s.model, data.draft)
            const edit = named(s, "draftEdit")
            tryVerify(() => edit.width > 100)
            mouseClick(edit)
            tryCompare(s.st, "draftPending", false)
            compare(s.st.inputText, data.text)
            compare(named(s, "assistantField").text, data.text)
            verify(!shown(s, "draftStrip"))
        }

        function test_confirmationAppliesOnce_data() {
            return [
                { tag: "destructive", destructive: true, cancel: "Оставить", confirm: "Удалить" },
                { tag: "harmless", destructive: false, cancel: "Отмена", confirm: "Применить" },
            ]
        }
        function test_confirmationAppliesOnce(data) {
            const s = make()
            Helper.askConfirmation(s.model, data.destructive)
            waitForRendering(s)
            compare(named(s, "confirmationCancel").label, data.cancel)
            compare(named(s, "confirmationConfirm").label, data.confirm)
            const button = named(s, "confirmationConfirm")
            tryVerify(() => button.width > 0)
            mouseClick(button)
            mouseClick(button)
            tryCompare(Helper, "applied", 1)
            wait(50)
            compare(Helper.applied, 1)
            verify(!shown(s, "confirmationStrip"))
        }

        // The newest screen owns the hooks; the older one going away leaves them.
        function test_twoScreensHooks() {
            const first = make()
            verify(Helper.hooksOwnedBy(first.model))
            const second = make()
            verify(Helper.hooksOwnedBy(second.model))
            verify(!Helper.hooksOwnedBy(first.model))
            first.destroy()
            wait(0)
            verify(Helper.hooksOwnedBy(second.model))
            verify(Helper.fillInput("по заказу Съёмка расход "))
            const field = named(second, "assistantField")
            compare(field.text, "по заказу Съёмка расход ")
            compare(field.cursorPosition, field.text.length)
            tryVerify(() => field.activeFocus)
            second.destroy()
            wait(0)
            verify(!Helper.fillInput("никуда"))
        }

        function test_clearChatAsksFirst() {
            Helper.seedText("user", "привет")
            Helper.seedText("bot", "Здравствуйте!")
            const s = make()
            compare(named(s, "messageList").count, 2)
            Helper.clearChat()
            const dialog = named(s, "clearChatDialog")
            tryVerify(() => dialog.opened)
            dialog.answer(false)
            compare(Helper.storedMessages(), 2)
            Helper.clearChat()
            tryVerify(() => dialog.opened)
            dialog.answer(true)
            tryVerify(() => Helper.storedMessages() === 0)
            tryVerify(() => s.model.conversationEmpty)
        }

        // More cards than the decode cache holds: every one is still drawn as
        // its card, at either end of the list.
        function test_moreCardsThanTheCacheHolds() {
            Helper.seedCards(320)
            const s = make()
            const list = named(s, "messageList")
            compare(list.count, 320)
            wait(900) // the rows just made have settled
            const kinds = ["orderResultCard", "clientResultCard", "expenseResultCard"]
            for (const step of [0, 1, 0]) {
                if (step === 1) list.positionViewAtEnd(); else list.positionViewAtBeginning()
                wait(20)
                const index = step === 1 ? 319 : 0
                const item = drawn(list, index)
                verify(item, "row " + index + " drawn")
                // Row 0 is the newest: the 320th card, an order.
                compare(item.objectName, kinds[(319 - index) % 3])
            }
            verify(Helper.cacheSize(s.model) <= 301)
        }

        function test_unreadablePayloadsShowTheirSummary_data() {
            return [
                { tag: "list", payload: "[]" },
                { tag: "unknown card", payload: "{\"card\":\"task\"}" },
                { tag: "broken", payload: "{\"card\":" },
            ]
        }
        function test_unreadablePayloadsShowTheirSummary(data) {
            Helper.seedCard(data.payload, "Заказ «Съёмка» удалён.")
            const s = make()
            const list = named(s, "messageList")
            tryCompare(list, "count", 1)
            tryVerify(() => drawn(list, 0) !== null)
            const bubble = drawn(list, 0)
            compare(bubble.text, "Заказ «Съёмка» удалён.")
            compare(bubble.fromUser, false)
        }

        function test_longMessagesWrapInsideTheBubble_data() {
            return [ { tag: "narrow", width: 420, max: 0.8 * (420 - 28) }, { tag: "wide", width: 1800, max: 760 } ]
        }
        function test_longMessagesWrapInsideTheBubble(data) {
            Helper.seedText("bot", "Очень длинный ответ ассистента ".repeat(30))
            Helper.seedText("user", "да")
            top.width = data.width
            const s = make()
            const list = named(s, "messageList")
            tryVerify(() => drawn(list, 1) !== null)
            const longRow = drawn(list, 1)
            const bubble = findChild(longRow, "bubble")
            verify(Math.abs(bubble.width - data.max) < 1.5, "bubble " + bubble.width + " vs " + data.max)
            verify(findChild(longRow, "bubbleText").lineCount > 1)
            // A short one keeps to its text, at the right.
            const shortBubble = findChild(drawn(list, 0), "bubble")
            verify(shortBubble.width < 100)
            verify(shortBubble.x > list.width / 2)
            top.width = 420
        }

        // The support nudge names the header's "ⓘ", which no installed face
        // draws: the bubble shows the icon font's "info" there, and the rest
        // of the message stays text, markup included.
        function test_infoSignShowsAsTheIcon() {
            Helper.seedText("bot", "Кнопка в «О приложении» (значок ⓘ в шапке), <b>не жирно</b> & 2 < 3")
            const s = make()
            const list = named(s, "messageList")
            tryVerify(() => drawn(list, 0) !== null)
            const body = findChild(drawn(list, 0), "bubbleText")
            const shown = body.getText(0, body.length)
            verify(shown.indexOf("ⓘ") < 0, shown)
            verify(shown.indexOf("(значок " + Icons.glyph("info") + " в шапке)") >= 0, shown)
            verify(shown.indexOf("<b>не жирно</b> & 2 < 3") >= 0, shown)
        }

        function test_thinkingBubbleCountsFromTheFifthSecond() {
            const s = make()
            Helper.advanceSeconds(30) // counted from the bubble's start, not the screen's
            Helper.setBusy(s.model, true)
            tryVerify(() => named(s, "thinkingSeconds") !== null)
            const seconds = named(s, "thinkingSeconds")
            verify(!seconds.visible)
            Helper.advanceSeconds(4)
            wait(1100)
            verify(!seconds.visible)
            Helper.advanceSeconds(1)
            tryCompare(seconds, "text", "5 с", 1500)
            verify(seconds.visible)
        }
    }
}
