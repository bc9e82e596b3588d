import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Team

Item {
    id: top
    width: 1400; height: 900

    Component { id: teamC; TeamScreen { height: 900 } }
    Component { id: contractorsC; ContractorsScreen { height: 900 } }
    Component { id: blockC; OrderTeamSection { width: 600 } }

    TestCase {
        name: "TeamViews"
        when: windowShown

        function init() { fixture.reset() }
        function cleanup() { wait(200) }

        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) { const f = find(kids[i], name); if (f) return f }
            if (item.contentItem && item.contentItem !== item) { const f = find(item.contentItem, name); if (f) return f }
            return null
        }
        function team(width) {
            const s = createTemporaryObject(teamC, top, { width: width })
            tryVerify(() => !s.state.loading, 5000)
            return s
        }
        function owedPair() {
            fixture.addMember(5, "Аня", "staff", false)
            fixture.addMember(6, "Боря", "contractor", false)
            fixture.addOrder(10, "Свадьба", "Завершено")
            fixture.addSlot(1, 10, 5, "Аня", "монтажёр", "5000")
            fixture.addSlot(2, 10, 6, "Боря", "оператор", "8000")
        }

        function test_emptyTeam() {
            const s = team(1400)
            verify(find(s, "teamEmpty").visible)
            verify(find(s, "summaryClosed").visible)
            compare(find(s, "summaryLine").text, "0 человек в деле, никому не должны")
            verify(!find(s, "staffGroup").visible)
        }

        function test_archivedOnly() {
            fixture.addMember(5, "Егор", "contractor", true)
            const s = team(1400)
            verify(!find(s, "teamEmpty").visible)
            verify(!find(s, "staffGroup").visible && !find(s, "contractorGroup").visible)
            verify(find(s, "archiveBlock").visible)
            verify(!find(s, "memberCard_5").visible, "collapsed at first")
            mouseClick(find(s, "archiveHeader"))
            tryVerify(() => find(s, "memberCard_5") !== null && find(s, "memberCard_5").visible)
        }

        function test_defaultSelectionAndThePanelAt1020() {
            owedPair()
            const wide = team(1020)
            compare(wide.state.selectedMemberId, 6)
            verify(find(wide, "memberDetail").visible)
            compare(find(wide, "detailName").text, "Боря")
            verify(find(wide, "memberCard_6").highlighted)
            const narrow = team(1019)
            compare(find(narrow, "memberDetail"), null, "the narrow layout builds no panel")
            waitForRendering(narrow)
            mouseClick(find(narrow, "memberCard_5"))
            tryVerify(() => find(narrow, "memberCard_5").highlighted)
        }

        // Below 1020 px the selected card carries "Написать", "Править" and "Удалить".
        function test_narrowSelectedCardCarriesTheMemberActions() {
            owedPair()
            const narrow = team(1019)
            const card = find(narrow, "memberCard_6")
            verify(card.highlighted)
            for (const name of ["messageMember@row", "editMember@row", "deleteMember@row"])
                verify(find(card, name).visible, name)
            const other = find(find(narrow, "memberCard_5"), "editMember@row")
            verify(other === null || !other.visible, "only the selected card")
            waitForRendering(narrow)
            mouseClick(find(card, "editMember@row"))
            const editor = findChild(narrow, "personCard")
            tryVerify(() => editor.opened)
            compare(find(editor.contentItem, "nameField").text, "Боря")
            verify(card.highlighted, "a tap on an action keeps the selection")
            editor.close()
            tryVerify(() => !editor.visible)
            mouseClick(find(card, "deleteMember@row"))
            const dialog = findChild(narrow, "deleteMemberDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.memberId, 6)
            dialog.close()
            // The wide layout keeps them in its panel, not on the card.
            const wide = team(1020)
            const inPanel = find(find(wide, "memberCard_6"), "editMember@row")
            verify(inPanel === null || !inPanel.visible)
        }

        function test_payPillShowsOnHoverAndPays() {
            owedPair()
            const s = team(1400)
            const row = find(s, "position_0")
            const pill = find(row, "payPill")
            verify(pill.visible === false || pill.opacity === 0, "hidden until hovered")
            verify(row.visible)
            mouseMove(row, 10, 10)
            wait(100)
            mouseMove(row, 20, 12)
            tryVerify(() => pill.opacity === 1)
            mouseClick(pill)
            tryVerify(() => fixture.expenseCount() === 1)
        }

        function test_noPillWithoutTheRight() {
            owedPair()
            fixture.setRole("viewer", "team")
            const s = team(1400)
            const row = find(s, "position_0")
            mouseMove(row, 10, 10)
            wait(200)
            verify(!find(row, "payPill").visible)
            fixture.setRole("owner", "team")
            tryVerify(() => find(find(s, "position_0"), "payPill").visible)
        }

        function countNamed(item, prefix) {
            if (!item) return 0
            let n = item.objectName.startsWith(prefix) && item.visible ? 1 : 0
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) n += countNamed(kids[i], prefix) // a view's content item is one of them
            return n
        }

        // A studio's thousand positions: only the rows the page shows are made, and scrolling brings the others.
        function test_manyPositionsMakeOnlyTheRowsOnScreen() {
            fixture.addMember(5, "Аня", "contractor", false)
            fixture.addDeliveredPositions(5, 600)
            const s = team(1400)
            tryVerify(() => s.state.payableRows.count === 600, 5000)
            const page = find(s, "teamPage")
            const list = find(s, "payableRows")
            compare(list.height, 600 * 60 - 8)
            tryVerify(() => find(s, "position_0") !== null)
            const made = countNamed(s, "position_")
            verify(made > 0 && made <= 20, "rows made: " + made)
            // The member's 600 slots in the panel beside: the same.
            compare(s.state.selectedMemberId, 5)
            tryVerify(() => find(s, "detailSlots") !== null && find(s, "detailSlots").count === 600)
            const slotsMade = countNamed(s, "detailSlot")
            verify(slotsMade > 0 && slotsMade <= 25, "slots made: " + slotsMade)
            // Scroll to the 400th row: it is there, inside the viewport, and the first is gone.
            const top = list.mapToItem(page.contentItem, 0, 0).y
            page.contentY = top + 400 * 60
            tryVerify(() => find(s, "position_400") !== null && find(s, "position_400").visible)
            const row = find(s, "position_400")
            const y = row.mapToItem(page, 0, 0).y
            verify(y >= -60 && y < page.height, "row 400 at " + y)
            verify(countNamed(s, "position_") <= 20)
            compare(row.row.name, "Аня")
            // Back at the top the first rows are made again.
            page.contentY = 0
            tryVerify(() => find(s, "position_0") !== null && find(s, "position_0").visible)
        }

        // Every row named `name` or `name_…` made, shown or not (a hidden panel's, a list's below the fold).
        function countMade(item, name) {
            if (!item) return 0
            let n = item.objectName === name || item.objectName.startsWith(name + "_") ? 1 : 0
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) n += countMade(kids[i], name)
            return n
        }

        // A list below the fold makes no row until the page scrolls to it, and
        // the narrow layout's hidden member panel none of the member's slots.
        function test_rowsBelowTheFoldOrHiddenAreNotMade() {
            fixture.addMember(5, "Аня", "contractor", false)
            for (let id = 6; id <= 10; ++id)
                fixture.addMember(id, "Член " + id, "contractor", false)
            fixture.addDeliveredPositions(5, 600)
            const s = createTemporaryObject(teamC, top, { width: 1019, height: 400 })
            tryVerify(() => !s.state.loading && s.state.payableRows.count === 600, 5000)
            const page = find(s, "teamPage")
            const list = find(s, "payableRows")
            waitForRendering(s)
            verify(list.mapToItem(page.contentItem, 0, 0).y > page.height, "the list starts below the fold")
            compare(countMade(s, "position"), 0)
            compare(s.state.selectedMemberId, 5)
            verify(!find(s, "memberDetail") || !find(s, "memberDetail").visible)
            compare(countMade(s, "detailSlot"), 0)
            // Its top scrolled into the lower half: the rows there, no more.
            page.contentY = list.mapToItem(page.contentItem, 0, 0).y - page.height / 2
            tryVerify(() => countMade(s, "position") > 0)
            verify(countMade(s, "position") <= Math.ceil(page.height / 2 / 60) + 1, "made " + countMade(s, "position"))
            verify(find(s, "position_0").visible)
            compare(find(s, "position_0").mapToItem(page, 0, 0).y, page.height / 2)
        }

        // The narrow layout's «Подрядчики» page lists the same thousand payable rows: only those on screen are made.
        function test_contractorsMakeOnlyThePayableRowsOnScreen() {
            fixture.addMember(5, "Аня", "contractor", false)
            fixture.addDeliveredPositions(5, 600)
            const c = createTemporaryObject(contractorsC, top, { width: 900 })
            tryVerify(() => !c.state.loading, 5000)
            tryVerify(() => find(c, "payableRows") !== null && find(c, "payableRows").count === 600, 5000)
            tryVerify(() => find(c, "position_0") !== null)
            const made = countNamed(c, "position_")
            verify(made > 0 && made <= 20, "rows made: " + made)
            const page = find(c, "contractorsPage")
            const list = find(c, "payableRows")
            page.contentY = list.mapToItem(page.contentItem, 0, 0).y + 300 * 56
            tryVerify(() => find(c, "position_300") !== null && find(c, "position_300").visible)
            verify(countNamed(c, "position_") <= 20)
        }

        function test_contractorsColumns() {
            owedPair()
            for (const [w, cols] of [[900, 1], [912, 2]]) {
                const c = createTemporaryObject(contractorsC, top, { width: w })
                tryVerify(() => !c.state.loading, 5000)
                compare(c.cols.columns, cols)
                tryVerify(() => find(c, "memberCard_5") !== null)
                compare(find(c, "memberCard_5").width, cols === 1 ? 868 : 434)
            }
        }

        function test_orderBlockRowKinds() {
            fixture.addSlot(1, 10, 0, "", "монтажёр", "")
            fixture.addSlot(2, 10, 5, "Дима", "оператор", "5000")
            fixture.addSlot(3, 10, 6, "Оля", "", "")
            const b = createTemporaryObject(blockC, top, { orderId: 10 })
            tryVerify(() => find(b, "teamRow_open_1") !== null)
            verify(find(b, "teamRow_filled_2") !== null)
            verify(find(b, "teamRow_person_3") !== null)
            verify(!find(b, "nobody").visible)
            verify(!find(find(b, "teamRow_person_3"), "slotPick").visible)
            let picked = null
            b.pickMember = (clear, handler) => { picked = clear; handler({ recordId: 7, name: "Петя" }) }
            mouseClick(find(find(b, "teamRow_open_1"), "slotPick"))
            tryVerify(() => find(b, "teamRow_filled_1") !== null)
            compare(picked, false)
        }
    }
}
