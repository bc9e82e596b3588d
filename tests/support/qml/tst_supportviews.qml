import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Support
import Tarvolen.Documents

Item {
    id: top
    width: 1400; height: 900

    Component { id: chatC; SupportThreadScreen {} }
    Component { id: feedbackC; FeedbackHost {} }
    Component { id: aboutC; AboutScreen {} }
    Component { id: templatesC; MessageTemplatesScreen {} }

    function findAll(item, name, out) {
        if (!item || out.visited.indexOf(item) >= 0) return out
        out.visited.push(item)
        if (item.objectName === name && item.visible) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out)
        if (item.contentItem && item.contentItem !== item) findAll(item.contentItem, name, out)
        return out
    }
    function find(item, name) { const out = []; out.visited = []; return findAll(item, name, out)[0] || null }
    function count(item, name) { const out = []; out.visited = []; return findAll(item, name, out).length }

    TestCase {
        name: "SupportChat"
        when: windowShown

        function chat(w) {
            const c = createTemporaryObject(chatC, top, { width: w, height: 800 })
            tryVerify(() => !c.state.loading, 5000)
            return c
        }

        function test_failedLoadShowsTheIntroductionWithAComposer() {
            const c = chat(920)
            verify(find(c, "introduction") !== null)
            verify(find(c, "composerField") !== null)
            compare(find(c, "offlinePlaceholder"), null)
        }

        function test_threadBubbles() {
            const c = chat(920)
            fixture.fillThread(c.state, 3)
            waitForRendering(c)
            compare(find(c, "introduction"), null)
            compare(count(c, "ownBubble"), 2)
            compare(count(c, "replyBubble"), 1)
            compare(count(c, "attachmentRow"), 2)
            compare(find(c, "bubbleTime").text, "09:05") // an earlier day shows only its time
        }

        function test_enterSendsShiftEnterBreaksTheLine() {
            const c = chat(920)
            const field = find(c, "composerField")
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(field.text, "")           // nothing to send, no line break
            verify(!c.state.sending)
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(field.text, "\n")
            field.text = "Не открывается"
            keyClick(Qt.Key_Enter)
            compare(field.text, "Не открывается") // sending: the text stays until it went through
            tryVerify(() => !c.state.sending, 5000)
            compare(field.text, "Не открывается") // failed: the text is kept
        }

        function test_chipsAndTheirCross() {
            const c = chat(920)
            c.state.attachDiagnostics()
            c.state.attachDiagnostics()
            waitForRendering(c)
            compare(count(c, "pendingChip"), 2)
            mouseClick(find(c, "removeChip"))
            compare(c.state.pending.length, 1)
        }
    }

    TestCase {
        name: "Feedback"
        when: windowShown

        function test_dialogOrSheet_data() {
            return [{ tag: "dialog", w: 1280, sheet: false }, { tag: "sheet", w: 420, sheet: true }]
        }
        function test_dialogOrSheet(d) {
            const host = createTemporaryObject(feedbackC, top, { windowWidth: d.w })
            const form = find(host, "feedbackForm")
            compare(form.asSheet, d.sheet)
            if (d.sheet)
                compare(form.width, top.width)
            else
                verify(form.width <= 470)
            verify(find(host, "feedbackSend") !== null)
        }

        function test_blankTextIsRefusedUnderTheField() {
            const host = createTemporaryObject(feedbackC, top, { windowWidth: 1280 })
            const closed = createTemporaryObject(spyC, top, { target: host, signalName: "closed" })
            find(host, "feedbackField").text = "   "
            mouseClick(find(host, "feedbackSend"))
            tryVerify(() => find(host, "feedbackError") !== null, 5000)
            // The cloud stand-in here is unreachable but switched on: the text is checked first.
            compare(find(host, "feedbackError").text, "Напиши хотя бы пару слов.")
            compare(closed.count, 0)
            mouseClick(find(host, "feedbackCancel"))
            compare(closed.count, 1)
        }
    }
    Component { id: spyC; SignalSpy {} }

    TestCase {
        name: "About"
        when: windowShown

        function test_columnsByWidth_data() {
            return [{ tag: "1100", w: 1100, two: true }, { tag: "1099", w: 1099, two: false }, { tag: "420", w: 420, two: false }]
        }
        function test_columnsByWidth(d) {
            const a = createTemporaryObject(aboutC, top, { width: d.w, height: 860 })
            tryVerify(() => !a.state.localLoading, 5000)
            tryVerify(() => !a.state.publicLoading, 5000)
            compare(find(a, "twoColumns") !== null, d.two)
            compare(find(a, "oneColumn") !== null, !d.two)
            verify(find(a, "offlineLine") !== null)
            compare(find(a, "liveStatus").text, "нет сети")
            compare(find(a, "tutorialButton"), null) // no tour hook in this build yet
            verify(find(a, "testNotificationButton") !== null)
            compare(find(a, "donationCard"), null)    // empty build settings hide their cards
            compare(count(a, "documentRow"), 2)
        }
    }

    TestCase {
        name: "Templates"
        when: windowShown

        function test_picker_data() {
            return [
                { tag: "none", n: 0, w: 420, picker: false, search: false, chips: 0, more: false },
                { tag: "5 orders", n: 5, w: 420, picker: true, search: false, chips: 5, more: false },
                { tag: "6 orders", n: 6, w: 420, picker: true, search: true, chips: 6, more: false },
                { tag: "8 narrow", n: 8, w: 420, picker: true, search: true, chips: 6, more: true },
                { tag: "8 wide", n: 8, w: 1280, picker: true, search: true, chips: 8, more: false },
            ]
        }
        function test_picker(d) {
            const t = createTemporaryObject(templatesC, top, { width: d.w, height: 860 })
            fixture.fillOrders(t.state, d.n)
            waitForRendering(t)
            compare(find(t, "orderPicker") !== null, d.picker)
            if (!d.picker)
                return
            compare(find(t, "orderSearch") !== null, d.search)
            compare(count(t, "orderChip"), d.chips)
            verify(find(t, "noOrderChip") !== null)
            compare(find(t, "moreOrders") !== null, d.more)
            if (d.more)
                compare(find(t, "moreOrders").text, "Ещё 2 — найдите поиском выше")
        }

        function test_typingAQueryShowsEveryMatch() {
            const t = createTemporaryObject(templatesC, top, { width: 420, height: 860 })
            fixture.fillOrders(t.state, 8)
            find(t, "orderSearchField").text = "кофейни"
            waitForRendering(t)
            compare(count(t, "orderChip"), 8)
            compare(find(t, "noOrderChip"), null)
            find(t, "orderSearchField").text = "нет такого"
            waitForRendering(t)
            verify(find(t, "nothingFound") !== null)
        }

        // The kind tapped at the foot of the body (one column), or the body
        // scrolled down past the result (two columns): the text that comes
        // back is in sight, its top first.
        function test_composedTextComesIntoSight_data() {
            return [{ tag: "one column", w: 420, h: 860 }, { tag: "two columns", w: 1280, h: 520 }]
        }
        function test_composedTextComesIntoSight(d) {
            const t = createTemporaryObject(templatesC, top, { width: d.w, height: d.h })
            fixture.fillOrders(t.state, 8)
            waitForRendering(t)
            const scroll = find(t, "templatesScroll")
            const card = find(t, "kindCard_thanks")
            scroll.contentY = Math.max(0, card.mapToItem(scroll.contentItem, 0, card.height).y - scroll.height)
            verify(scroll.contentY > 0)
            mouseClick(card)
            // No model answers here: the error text stands in the card like a composed one.
            tryVerify(() => t.state.composedText.length > 0 && !t.state.composing, 10000)
            const result = find(t, "resultCard")
            // The card fits the view here: all of it shows, the copy button included.
            tryVerify(() => {
                const cardTop = result.mapToItem(scroll, 0, 0).y
                return cardTop >= 0 && cardTop + result.height <= scroll.height
            }, 3000, "the result card stands at " + result.mapToItem(scroll, 0, 0).y + ".." + (result.mapToItem(scroll, 0, 0).y + result.height) + " of " + scroll.height)
            verify(find(result, "copyButton") !== null)
        }

        function test_chipSelects() {
            const t = createTemporaryObject(templatesC, top, { width: 1280, height: 860 })
            fixture.fillOrders(t.state, 2)
            waitForRendering(t)
            verify(find(t, "noOrderMark") !== null)
            const chip = find(t, "orderChip")
            verify(chip !== null)
            mouseClick(chip)
            verify(t.state.hasSelectedOrder)
            compare(find(t, "noOrderMark"), null)
            verify(find(t, "preview") !== null)
        }
    }
}
