import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Personal
import PersonalTest

Item {
    id: root
    width: 1400; height: 900

    Component { id: wideComp; PersonalScreen { width: 1400; height: 900 } }
    Component { id: narrowComp; PersonalTab { width: 420; height: 800 } }
    Component { id: trashComp; TrashScreen { width: 900; height: 800 } }
    Component {
        id: pairComp
        TwoCardRow {
            Rectangle { implicitHeight: 100 }
            Rectangle { implicitHeight: 60 }
        }
    }

    TestCase {
        name: "PersonalSection"
        when: windowShown
        function init() { Helper.reset() }
        function loaded(page) {
            tryVerify(() => !page.screenState.loading)
            wait(50)
            return page
        }

        function test_emptyStateAndQuickChip() {
            const page = loaded(createTemporaryObject(wideComp, root))
            verify(findChild(page, "emptyState").visible)
            compare(findChild(page, "filterChips").visible, false)
            compare(findChild(page, "openCount").text, "0")
            const chip = findChild(page, "quick_Купить")
            verify(chip.visible)
            mouseClick(chip)
            const editor = findChild(page, "personalEditor")
            tryVerify(() => editor.opened)
            compare(editor.editor.title, "Купить ")
            compare(editor.editor.heading, "Новое дело")
            compare(editor.editor.category, "личное")
            compare(editor.editor.dueChip, "none")
            compare(editor.editor.showDelete, false)
        }

        function test_narrowHeaderBadgeOnlyAboveZero() {
            const page = loaded(createTemporaryObject(narrowComp, root))
            compare(findChild(page, "narrowHeader").badge, "")
            Helper.seed("Позвонить", 0)
            page.screenState.reload()
            tryCompare(findChild(page, "narrowHeader"), "badge", "1")
        }

        function test_onlyDoneItems() {
            Helper.seed("Купить хлеб", -1, true)
            const page = loaded(createTemporaryObject(wideComp, root))
            compare(findChild(page, "filterChips").visible, false)
            compare(findChild(page, "emptyState").visible, false)
            const toggle = findChild(page, "doneToggleArea")
            verify(toggle.visible)
            compare(page.screenState.doneExpanded, false)
            mouseClick(toggle)
            compare(page.screenState.doneExpanded, true)
        }

        function test_filterOnAnEmptyCategory() {
            Helper.seed("Позвонить маме", 2, false, "личное")
            const page = loaded(createTemporaryObject(wideComp, root))
            verify(findChild(page, "filterChips").visible)
            page.screenState.filter = "бытовое"
            verify(findChild(page, "categoryEmpty").visible)
        }

        function test_editorStoresTodayAtTen() {
            const page = loaded(createTemporaryObject(wideComp, root))
            mouseClick(findChild(page, "addButton"))
            const editor = findChild(page, "personalEditor")
            tryVerify(() => editor.opened)
            editor.editor.title = "  купить хлеб  "
            mouseClick(findChild(editor.contentItem, "due_today"))
            compare(editor.editor.dueChip, "today")
            compare(editor.editor.dueIso, "2026-03-10T10:00:00.000")
            mouseClick(findChild(editor.contentItem, "editorStore"))
            tryCompare(page.screenState, "openTaskCount", 1)
            compare(Helper.count("title = 'купить хлеб' AND datetime = '2026-03-10T10:00:00.000'"), 1)
        }

        function test_narrowEditorOffersDeleteForAnExistingItem() {
            const id = Helper.seed("Маникюр", 3)
            const page = loaded(createTemporaryObject(narrowComp, root))
            page.edit(id, "")
            const editor = findChild(page, "personalEditor")
            tryVerify(() => editor.opened)
            verify(findChild(editor.contentItem, "editorDelete").visible)
            compare(editor.editor.dueChip, "date")
            compare(editor.editor.dateChipLabel, "13 мар")
            compare(findChild(editor.contentItem, "dueHint").text, "Напомним в этот день.")
            mouseClick(findChild(editor.contentItem, "editorDelete"))
            tryCompare(page.screenState, "openTaskCount", 0)
            compare(Helper.count("deletedAt IS NOT NULL"), 1)
        }

        function test_energyPickerAndEditIcon() {
            const page = loaded(createTemporaryObject(wideComp, root))
            compare(findChild(page, "energyQuestion").text, "Как энергия сегодня?")
            compare(findChild(page, "energyEdit").visible, false)
            mouseClick(findChild(page, "energySegment2"))
            tryCompare(findChild(page, "energyQuestion"), "text", "Энергия · средняя")
            compare(findChild(page, "energyAdvice").text, "Держи ровный темп: чередуй задачи и короткие паузы.")
            verify(findChild(page, "energyEdit").visible)
            mouseClick(findChild(page, "energyEdit"))
            compare(findChild(page, "energyQuestion").text, "Как энергия сегодня?")
            compare(findChild(page, "energyAdvice").visible, false)
        }

        function test_todayRowsAndMore() {
            for (let i = 1; i <= 7; ++i)
                Helper.seed("Долг " + i, -i)
            const page = loaded(createTemporaryObject(wideComp, root))
            compare(findChild(page, "todayFigure").text, "7")
            compare(findChild(page, "todaySummary").text, "7 дел ждут ответа, из них 7 просрочено")
            compare(findChild(page, "todayMore").text, "и ещё 1 ниже в списке")
            const narrow = loaded(createTemporaryObject(narrowComp, root))
            compare(findChild(narrow, "todayMore").text, "и ещё 3 ниже в списке")
        }

        function test_twoCardRowAt899And900_data() {
            return [{ tag: "899", width: 899, side: false }, { tag: "900", width: 900, side: true }]
        }
        function test_twoCardRowAt899And900(data) {
            const row = createTemporaryObject(pairComp, root, { width: data.width })
            compare(row.sideBySide, data.side)
            const second = row.children[1]
            compare(second.y > 0, !data.side)
            compare(row.implicitHeight, data.side ? 100 : 176)
            if (data.side)
                compare(second.x, (900 - 16) * 3 / 5 + 16)
        }

        function test_rhythmNoMarks() {
            const page = loaded(createTemporaryObject(wideComp, root))
            compare(findChild(page, "rhythmFigure").text, "0 сек")
            verify(findChild(page, "noMarks").visible)
            verify(findChild(page, "noTime").visible)
        }
    }

    TestCase {
        name: "TrashPage"
        when: windowShown
        function init() { Helper.reset() }
        function loaded(page) {
            tryVerify(() => !page.screenState.loading)
            wait(50)
            return page
        }

        function test_emptyTrash() {
            const page = loaded(createTemporaryObject(trashComp, root))
            verify(findChild(page, "trashEmpty").visible)
            compare(findChild(page, "emptyTrash").visible, false)
        }

        function test_onlyAClientAndTheEmptyConfirmation() {
            Helper.seedTrashedClient("Семён")
            const page = loaded(createTemporaryObject(trashComp, root))
            verify(findChild(page, "emptyTrash").visible)
            compare(findChild(page, "orderGrid").visible, false)
            verify(findChild(page, "clientGrid").visible)
            mouseClick(findChild(page, "emptyTrash"))
            const dlg = findChild(page, "trashConfirm")
            tryVerify(() => dlg.opened)
            compare(dlg.heading, "Очистить корзину?")
            compare(dlg.text, "Все записи в корзине будут стёрты навсегда. Вернуть их будет нельзя.")
            mouseClick(findChild(dlg.contentItem, "confirmButton"))
            tryVerify(() => page.screenState.empty)
        }

        // An item deleted in the personal section is listed here; the erase asks with its name.
        function test_eraseAsksWithTheName() {
            const id = Helper.seed("Свадьба", 999)
            const page = createTemporaryObject(trashComp, root)
            // Trash the item through the personal section's own delete.
            const section = loaded(createTemporaryObject(wideComp, root))
            section.screenState.deleteItem(id)
            tryCompare(section.screenState, "openTaskCount", 0)
            page.screenState.reload()
            tryCompare(page.screenState.orders, "length", 1)
            page.askErase(false, id)
            const dlg = findChild(page, "trashConfirm")
            tryVerify(() => dlg.opened)
            compare(dlg.text, "«Свадьба» исчезнет без возможности вернуть. Это действие необратимо.")
            mouseClick(findChild(dlg.contentItem, "confirmCancel"))
            tryVerify(() => !dlg.opened)
            compare(page.screenState.orders.length, 1)
        }
    }
}
