import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Shell

Item {
    id: top
    width: 200; height: 200
    Component { id: buttonC; ImportantButton { x: 50; y: 50 } }

    function find(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) { const f = find(kids[i], name); if (f) return f }
        return null
    }

    TestCase {
        name: "ImportantButton"
        when: windowShown

        function cleanup() { Motion.setDisabledForTest(true) }

        function test_badge_data() {
            return [
                { tag: "nothing", unseen: 0, urgent: 0, visible: false, text: "", hot: false },
                { tag: "99 unseen", unseen: 99, urgent: 0, visible: true, text: "99", hot: false },
                { tag: "98 and 3 urgent", unseen: 98, urgent: 3, visible: true, text: "99+", hot: true },
                { tag: "100 unseen", unseen: 100, urgent: 0, visible: true, text: "99+", hot: false },
                { tag: "urgent only", unseen: 0, urgent: 1, visible: true, text: "1", hot: true },
            ]
        }
        function test_badge(data) {
            business.setBadgeCounts(data.unseen, data.urgent)
            const b = createTemporaryObject(buttonC, top)
            const badge = find(b, "importantBadge")
            tryCompare(b.state, "unseen", data.unseen)
            compare(b.state.urgent, data.urgent)
            compare(badge.visible, data.visible)
            compare(find(b, "importantBadgeText").text, data.text)
            compare(badge.hot, data.hot)
        }

        function test_pulsesOnlyWhileUrgentAndMotionAllowed() {
            Motion.setDisabledForTest(false)
            business.setBadgeCounts(2, 1)
            const b = createTemporaryObject(buttonC, top)
            const badge = find(b, "importantBadge")
            tryVerify(() => badge.hot)
            tryVerify(() => badge.pulsing)
            // Reduced motion: it stands still at its rest size.
            Motion.setDisabledForTest(true)
            tryVerify(() => !badge.pulsing)
            compare(badge.scale, 1.0)
            Motion.setDisabledForTest(false)
            tryVerify(() => badge.pulsing)
            // The urgent part gone: the pulse stops, the badge stays violet.
            business.setBadgeCounts(2, 0)
            b.state.refreshImportantBadge()
            tryVerify(() => !badge.pulsing)
            compare(badge.scale, 1.0)
            compare(find(b, "importantBadgeText").text, "2")
        }

        function test_recountsOnADataChange() {
            business.setBadgeCounts(0, 0)
            const b = createTemporaryObject(buttonC, top)
            wait(50)
            verify(!find(b, "importantBadge").visible)
            business.setBadgeCounts(4, 0)
            business.resetSeenMarker() // any write that tells a change
            business.dropEvent("nothing by this name")
            tryCompare(find(b, "importantBadgeText"), "text", "4")
        }
    }
}
