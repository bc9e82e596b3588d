import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Clients
import Tarvolen.Shell

Item {
    id: top
    width: 1280; height: 800

    Component { id: boardComponent; WorkBoard { width: 1280; height: 800 } }
    Component { id: cardComponent; OrderCard { width: 1280; height: 800 } }
    Component { id: clientsComponent; ClientsScreen { width: 1280; height: 800 } }
    Component { id: clientsPageComponent; ClientsPage { width: 800; height: 700 } }
    Component { id: ordersTabComponent; OrdersTab { width: 800; height: 700 } }
    Component { id: listPageComponent; OrderListPage { width: 800; height: 700 } }
    Component { id: statusPanelComponent; StatusStatsPanel { width: 800; height: 700 } }
    // The board as the desktop shell hosts it: inside the scaled host, at the
    // room a 1280 × 800 window leaves at 125 % beside the side panel.
    Component {
        id: scaledBoardComponent
        UiScaleHost {
            property alias board: hosted
            width: 1280; height: 800
            WorkBoard { id: hosted; x: 250; y: 94; width: 1024 - 250; height: 640 - 94 }
        }
    }
    Component { id: narrowBoardComponent; WorkBoard { width: 774; height: 546 } }
    Component { id: paymentPromptComponent; OrderPaymentPrompt { width: 380 } }
    Component { id: clientCardComponent; ClientCardPage { width: 1280; height: 800 } }
    Component { id: clientEditorComponent; ClientEditor { width: 480 } }

    TestCase {
        name: "WorkBoard"
        when: windowShown

        function init() { fixture.reset() }

        function loadedBoard() {
            const board = createTemporaryObject(boardComponent, top)
            tryVerify(() => !board.state.loading)
            return board
        }

        function test_dragToColumnStoresStatusAndSurvivesReload() {
            const id = fixture.addOrder("Логотип", "Новые", "20000")
            const board = loadedBoard()
            let card = null
            tryVerify(() => (card = findChild(board, "card_" + id)) !== null)
            const target = findChild(board, "column_2")
            const to = target.mapFromItem(card, 0, 0)
            // From the card's middle to the middle of the third column.
            mouseDrag(card, card.width / 2, 20, target.width / 2 - to.x - card.width / 2, target.height / 2 - to.y - 20)
            tryVerify(() => fixture.storedStatus(id) === "На проверке")
            tryVerify(() => board.state.columns[2].count === 1)
            compare(board.state.columns[0].count, 0)
            // A fresh board reads it from the database in its new column.
            const again = loadedBoard()
            compare(again.state.columns[2].count, 1)
            tryVerify(() => findChild(again, "card_" + id) !== null)
        }

        function test_dropOnOwnColumnKeepsStoredText() {
            const id = fixture.addOrder("Старый", "активна", "")
            const board = loadedBoard()
            let card = null
            tryVerify(() => (card = findChild(board, "card_" + id)) !== null)
            mouseDrag(card, 20, 20, 30, 60)
            wait(50)
            compare(fixture.storedStatus(id), "активна")
            compare(board.state.columns[1].count, 1)
        }
    }

    TestCase {
        name: "WorkBoardFits"
        when: windowShown

        function init() { fixture.reset() }

        // Every item under `item` (list contents included) whose objectName starts with `prefix`.
        function collect(item, prefix, out) {
            if (!item) return out
            if (item.visible && item.objectName.startsWith(prefix)) out.push(item)
            const kids = item.children || []
            let contentSeen = false
            for (let i = 0; i < kids.length; ++i) {
                if (kids[i] === item.contentItem) contentSeen = true
                collect(kids[i], prefix, out)
            }
            if (item.contentItem && item.contentItem !== item && !contentSeen)
                collect(item.contentItem, prefix, out)
            return out
        }
        function one(item, name) { return collect(item, name, []).filter(i => i.objectName === name)[0] }

        // No figure runs past its box, no total is cut or sits on the count,
        // no chip leaves its card, no payment line is cut.
        function verifyFits(board) {
            const values = collect(one(board, "summaryRow"), "value", [])
            compare(values.length, 4)
            for (const v of values)
                verify(v.implicitWidth <= v.maxWidth + 0.5, v.text + " is " + v.implicitWidth + " wide in " + v.maxWidth)
            for (let c = 0; c < 4; ++c) {
                const column = one(board, "column_" + c)
                const head = one(column, "columnHead")
                const badge = one(head, "countBadge")
                const inline = collect(head, "total", []).filter(t => t.objectName === "total")[0]
                const ownLine = collect(head, "totalOwnLine", [])[0]
                if (board.state.columns[c].totalText === "") continue
                verify(!!inline !== !!ownLine, "the total shows once")
                const total = inline || ownLine
                compare(total.text, board.state.columns[c].totalText)
                verify(!total.truncated && total.implicitWidth <= total.width + 0.5, "column " + c + " total " + total.text + " is cut")
                const right = total.mapToItem(head, total.width, 0).x
                if (inline)
                    verify(right <= badge.x + 0.5, "column " + c + " total runs onto the count")
                verify(right <= head.width + 0.5, "column " + c + " total leaves the column")
            }
            const cards = collect(board, "card_", [])
            verify(cards.length > 8)
            for (const card of cards) {
                for (const name of ["income", "due"]) {
                    const t = one(card, name)
                    if (!t || !t.parent.visible) continue
                    const r = t.parent.mapToItem(card, t.parent.width, 0).x
                    verify(r <= card.width - 12 + 0.5, card.objectName + " " + t.text + " leaves the card at " + r + " of " + card.width)
                }
                const p = one(card, "progressText")
                if (p)
                    verify(!p.truncated, card.objectName + ": " + p.text + " is cut")
            }
        }

        function test_figuresChipsAndTotalsFitAt125Percent_data() {
            return [ { tag: "as loaded" }, { tag: "after a card moved", move: true } ]
        }
        function test_figuresChipsAndTotalsFitAt125Percent(data) {
            fixture.fillBusiness(40, 15)
            const board = createTemporaryObject(narrowBoardComponent, top)
            tryVerify(() => !board.state.loading)
            tryVerify(() => collect(board, "card_", []).length > 8)
            if (data.move) {
                // The first new order goes to "В работе", which then holds a larger total.
                const before = board.state.columns[1].totalText
                const card = collect(one(board, "column_0"), "card_", [])[0]
                board.state.moveOrder(card.recordId, "В работе")
                tryVerify(() => board.state.columns[1].totalText !== before)
                wait(50)
            }
            verifyFits(board)
        }
    }

    TestCase {
        name: "WorkBoardContextMenu"
        when: windowShown

        function init() { fixture.reset() }
        function cleanup() { Overlay.closeMenu() }

        // The menu opens where the pointer is, at any UI scale.
        function test_menuOpensAtThePointer_data() {
            return [ { tag: "scale 1", scale: 1 }, { tag: "scale 1.25", scale: 1.25 } ]
        }
        function test_menuOpensAtThePointer(data) {
            const id = fixture.addOrder("Логотип", "Новые", "20000")
            const host = createTemporaryObject(scaledBoardComponent, top, { uiScale: data.scale })
            const board = host.board
            tryVerify(() => !board.state.loading)
            let card = null
            tryVerify(() => (card = findChild(board, "card_" + id)) !== null)
            mouseClick(card, 30, 20, Qt.RightButton)
            const menu = findChild(host, "contextMenu")
            verify(menu.visible)
            const expected = card.mapToItem(board.parent, 30, 20)
            fuzzyCompare(menu.x, expected.x, 0.5)
            fuzzyCompare(menu.y, expected.y, 0.5)
            // On the window, too, the menu's corner is under the pointer.
            const pointer = card.mapToItem(null, 30, 20)
            const corner = menu.mapToItem(null, 0, 0)
            fuzzyCompare(corner.x, pointer.x, 0.5)
            fuzzyCompare(corner.y, pointer.y, 0.5)
        }
    }

    TestCase {
        name: "OrderCardPayments"
        when: windowShown

        function init() { fixture.reset() }

        function openCard(id) {
            const card = createTemporaryObject(cardComponent, top, { order: fixture.orderRow(id) })
            tryVerify(() => !card.state.loading)
            return card
        }
        function save(card, amountText) {
            const editor = findChild(card, "paymentEditor")
            tryVerify(() => editor.opened, 3000, "editor opens for " + amountText)
            const field = findChild(editor, "amountField")
            field.text = amountText
            mouseClick(findChild(editor, "editorSave"))
            return editor
        }

        function test_addEditDeletePaymentMovesTheRemainder() {
            const id = fixture.addOrder("Съёмка", "В работе", "30000")
            const card = openCard(id)
            // New payment of 10 000: 20 000 is left.
            mouseClick(findChild(card, "addPayment"))
            let editor = save(card, "10000")
            tryVerify(() => !editor.visible)
            tryCompare(card.state.paymentRows, "count", 1)
            compare(fixture.payments(id).length, 1)
            compare(card.state.payments.leftFigure, Fmt.money(20000))

            // Edit it to the whole fee: nothing is left.
            const row = findChild(card, "payment_0")
            verify(row)
            tryVerify(() => row.width > 0)
            mouseClick(row)
            editor = save(card, "30000")
            tryVerify(() => !editor.visible)
            tryVerify(() => card.state.payments.leftDone === true)
            compare(fixture.payments(id).length, 1)

            // Delete through the confirmation.
            const again = findChild(card, "payment_0")
            tryVerify(() => again.width > 0)
            mouseClick(again)
            editor = findChild(card, "paymentEditor")
            tryVerify(() => editor.opened)
            mouseClick(findChild(editor, "editorDelete"))
            const confirm = findChild(card, "paymentDeleteDialog")
            tryVerify(() => confirm.opened)
            mouseClick(findChild(confirm, "confirmButton"))
            tryCompare(card.state.paymentRows, "count", 0)
            compare(fixture.payments(id).length, 0)
            compare(card.state.payments.leftFigure, Fmt.money(30000))
        }

        // The day is picked, not typed: a received payment up to today, an expected one two years ahead.
        function test_paymentDayIsPickedWithinItsRange() {
            const id = fixture.addOrder("Съёмка", "В работе", "30000")
            const card = openCard(id)
            mouseClick(findChild(card, "addPayment"))
            const editor = findChild(card, "paymentEditor")
            tryVerify(() => editor.opened)
            compare(findChild(editor, "dayText").text, "Получен: 14 марта")
            verify(findChild(editor, "kindHint").visible)
            compare(findChild(editor, "kindHint").text, "Не выбран — определим по сумме")
            compare(findChild(editor, "noteField").placeholderText, "наличными, на карту…")
            const picker = findChild(editor, "paymentDayPicker")
            mouseClick(findChild(editor, "dayLine"))
            tryVerify(() => picker.opened)
            compare(Qt.formatDate(picker.pickState.last, "yyyy-MM-dd"), "2026-03-14")
            verify(!picker.pickState.isSelectable(2026, 3, 15), "no day after today for money received")
            picker.choose(2026, 3, 10)
            tryVerify(() => !picker.opened)
            compare(findChild(editor, "dayText").text, "Получен: 10 марта")
            mouseClick(findChild(editor, "chipExpected"))
            compare(findChild(editor, "dayText").text, "Ждём к: 21 марта")
            mouseClick(findChild(editor, "dayLine"))
            tryVerify(() => picker.opened)
            compare(Qt.formatDate(picker.pickState.last, "yyyy-MM-dd"), "2028-03-13")
            picker.choose(2026, 4, 2)
            tryVerify(() => !picker.opened)
            findChild(editor, "amountField").text = "10000"
            mouseClick(findChild(editor, "editorSave"))
            tryCompare(card.state.paymentRows, "count", 1)
            compare(fixture.payments(id)[0].plannedAt, "2026-04-02T00:00:00.000")
        }

        // A chosen kind stays chosen: a second tap does not go back to "not chosen".
        function test_paymentKindOnceChosenStaysChosen() {
            const id = fixture.addOrder("Съёмка", "В работе", "30000")
            const card = openCard(id)
            mouseClick(findChild(card, "addPayment"))
            const editor = findChild(card, "paymentEditor")
            tryVerify(() => editor.opened)
            const chips = findChild(editor, "kindChips")
            const chip = chips.itemAt(1)
            compare(chip.objectName, "kind_milestone")
            mouseClick(chip)
            verify(chip.selected)
            verify(!findChild(editor, "kindHint").visible)
            mouseClick(chip)
            verify(chip.selected, "the same chip again keeps its kind")
            verify(!findChild(editor, "kindHint").visible)
            mouseClick(chips.itemAt(3))
            verify(!chip.selected)
            verify(chips.itemAt(3).selected)
            findChild(editor, "amountField").text = "5000"
            mouseClick(findChild(editor, "editorSave"))
            tryCompare(card.state.paymentRows, "count", 1)
            compare(fixture.payments(id)[0].kind, "final")
        }

        function test_unreadableAmountIsRefusedAndNothingStored() {
            const id = fixture.addOrder("Меню", "В работе", "30000")
            const card = openCard(id)
            mouseClick(findChild(card, "addPayment"))
            const editor = save(card, "пятьдесят")
            tryVerify(() => findChild(editor, "editorError").visible)
            verify(editor.visible)
            compare(fixture.payments(id).length, 0)
            editor.close()
        }
    }

    // Without the finance right a tap on the sum, the fee line, the no-fee
    // notice or the tax row answers with the notice and opens no editor.
    TestCase {
        name: "OrderCardMoneyRight"
        when: windowShown

        function init() { fixture.reset() }

        SignalSpy { id: snacks; signalName: "snack" }

        function test_moneyTapsSayWhyAndOpenNothing_data() {
            return [{ tag: "sum", item: "amountText", fee: "" }, { tag: "no-fee notice", item: "feeNotice", fee: "" },
                    { tag: "fee line", item: "feeLine", fee: "20000" }, { tag: "tax row", item: "detail_edit:taxPercent", fee: "" }]
        }
        function test_moneyTapsSayWhyAndOpenNothing(data) {
            const id = fixture.addOrder("Съёмка", "В работе", data.fee)
            fixture.setFields(id, { amount: "30000" })
            const card = createTemporaryObject(cardComponent, top, { order: fixture.orderRow(id) })
            tryVerify(() => !card.state.loading)
            card.state.canEditFinances = false
            snacks.target = card.state
            snacks.clear()
            const target = findChild(card, data.item)
            tryVerify(() => target.visible)
            mouseClick(target)
            tryCompare(snacks, "count", 1)
            compare(snacks.signalArguments[0][0], "Финансы правит только владелец базы")
            wait(50)
            verify(!findChild(card, "textEditor").opened)
            // With the right the same tap opens the editor.
            card.state.canEditFinances = true
            mouseClick(target)
            tryVerify(() => findChild(card, "textEditor").opened)
            findChild(card, "textEditor").close()
        }
    }

    TestCase {
        name: "ClientsSearch"
        when: windowShown

        function init() { fixture.reset() }

        function test_searchAndClear() {
            fixture.addClient("Студия Лайм", "+7 912 000-11-22")
            fixture.addClient("Анна Смирнова", "+7 903 555-44-33")
            fixture.addClient("Игорь Петров", "")
            const screen = createTemporaryObject(clientsComponent, top)
            tryVerify(() => !screen.state.loading)
            tryCompare(screen.state.shown, "count", 3)
            // A few clients: the rankings below them are made with the screen.
            tryVerify(() => findChild(screen, "earnersRanking") !== null)
            const field = findChild(screen, "searchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_L); // a Latin letter matches nobody
            tryCompare(screen.state.shown, "count", 0)
            verify(findChild(screen, "nothingFound").visible)
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            // By phone digits.
            field.insert(0, "555")
            // insert does not emit textEdited; the screen reads the query it is given.
            screen.state.query = field.text
            tryCompare(screen.state.shown, "count", 1)
            compare(screen.state.shown.get(0).row.name, "Анна Смирнова")
            const clear = findChild(screen, "clearSearch")
            tryVerify(() => clear.visible && clear.width > 0)
            mouseClick(clear)
            tryCompare(screen.state.shown, "count", 3)
            compare(field.text, "")
        }

        function test_detailPaneSaysWhenFeeIsNotSet() {
            const client = fixture.addClient("Студия Лайм", "+7 912 000-11-22")
            const order = fixture.addOrder("Сайт", "В работе", "")
            fixture.setFields(order, { clientId: client, clientName: "Студия Лайм", amount: "40000" })
            const screen = createTemporaryObject(clientsComponent, top)
            tryVerify(() => !screen.state.loading)
            let note = null
            tryVerify(() => (note = findChild(screen, "paneFeeMissing")) !== null && note.visible)
            compare(note.text, "В части заказов гонорар не выделен — доходом считается вся сумма клиента")
            fixture.setFields(order, { fee: "30000" })
            fixture.notifyChanged()
            tryVerify(() => !note.visible)
        }
    }

    TestCase {
        name: "OrderCardDates"
        when: windowShown

        function init() { fixture.reset() }

        // Tall enough that the dates block shows whole, and lifted so it lies in the window.
        function openCard(id) {
            const card = createTemporaryObject(cardComponent, top, { order: fixture.orderRow(id), y: -400, height: 1200 })
            tryVerify(() => !card.state.loading)
            return card
        }

        // The start's day is marked by a tap and taken by «Готово», keeping
        // the start's hour; «Отмена» keeps the stored day.
        function test_startDayIsConfirmedWithItsButton() {
            const id = fixture.addOrder("Съёмка", "В работе", "20000")
            fixture.setFields(id, { datetime: "2026-03-20T15:30:00.000" })
            const card = openCard(id)
            mouseClick(findChild(card, "startLine"))
            const picker = findChild(card, "dayPicker")
            tryVerify(() => picker.opened)
            compare(findChild(picker, "pickHelp").text, "Выберите дату")
            compare(findChild(picker, "pickCancel").label, "Отмена")
            picker.choose(2026, 3, 25)
            verify(picker.opened, "a tap only marks the day")
            compare(fixture.orderRow(id).datetime, "2026-03-20T15:30:00.000")
            mouseClick(findChild(picker, "pickConfirm"))
            tryVerify(() => fixture.orderRow(id).datetime === "2026-03-25T15:30:00.000")
            verify(!picker.opened)
            mouseClick(findChild(card, "startLine"))
            tryVerify(() => picker.opened)
            picker.choose(2026, 3, 27)
            mouseClick(findChild(picker, "pickCancel"))
            tryVerify(() => !picker.opened)
            compare(fixture.orderRow(id).datetime, "2026-03-25T15:30:00.000")
        }

        function test_startTimeIsPickedOnItsChip() {
            const id = fixture.addOrder("Съёмка", "В работе", "20000")
            fixture.setFields(id, { datetime: "2026-03-20T12:00:00.000" })
            const card = openCard(id)
            const chip = findChild(card, "startTimeChip")
            verify(chip.visible)
            compare(chip.label, "12:00")
            verify(chip.mapToItem(top, 0, 0).y + chip.height < top.height, "the chip is on screen")
            mouseClick(chip)
            const picker = findChild(card, "timePicker")
            tryVerify(() => picker.opened)
            compare(findChild(picker, "timeHelp").text, "Выберите время")
            compare(findChild(card, "startLine").label, "Начало")
            compare(findChild(picker, "startHours").currentIndex, 12)
            compare(findChild(picker, "startMinutes").currentIndex, 0)
            findChild(picker, "startHours").currentIndex = 9
            findChild(picker, "startMinutes").currentIndex = 30
            mouseClick(findChild(picker, "timeDone"))
            tryVerify(() => fixture.orderRow(id).datetime === "2026-03-20T09:30:00.000")
            tryCompare(chip, "label", "09:30")
            verify(!picker.opened)
            // The day picked later keeps that time.
            card.state.startDay(new Date(2026, 2, 22))
            tryVerify(() => fixture.orderRow(id).datetime === "2026-03-22T09:30:00.000")
        }

        // "Убрать" beside each set date clears it.
        function test_clearingTheStartAndTheDelivery() {
            const id = fixture.addOrder("Съёмка", "В работе", "20000")
            fixture.setFields(id, { datetime: "2026-03-20T12:00:00.000", deadline: "2026-03-28T00:00:00.000" })
            const card = openCard(id)
            compare(findChild(card, "datesExplanation").text,
                    "Доход признаётся с начала до сдачи по месяцам. От сдачи считается обратный календарь этапов и будильник.")
            mouseClick(findChild(card, "startClear"))
            tryVerify(() => fixture.orderRow(id).datetime === "")
            tryVerify(() => !findChild(card, "startClear").visible)
            mouseClick(findChild(card, "deadlineClear"))
            tryVerify(() => fixture.orderRow(id).deadline === "")
            tryVerify(() => !findChild(card, "deadlineClear").visible)
        }

        function test_linksStartEmptyAndAreAddedThroughThePrompt() {
            const id = fixture.addOrder("Съёмка", "В работе", "20000")
            const card = openCard(id)
            const block = findChild(card, "linksBlock")
            compare(findChild(block, "noLinks").text, "Ссылок пока нет")
            verify(findChild(block, "noLinks").visible)
            mouseClick(findChild(block, "addPill"))
            const editor = findChild(card, "textEditor")
            tryVerify(() => editor.opened)
            compare(findChild(editor, "editorField").placeholderText, "https://...")
            findChild(editor, "editorField").text = "example.com/brief"
            mouseClick(findChild(editor, "editorSave"))
            tryVerify(() => fixture.orderRow(id).links === "example.com/brief")
            tryVerify(() => !findChild(block, "noLinks").visible)
        }

        function test_trashDialogSaysWhatGoes() {
            const card = openCard(fixture.addOrder("Съёмка", "В работе", "20000"))
            mouseClick(findChild(card, "trashButton"))
            const dialog = findChild(card, "trashDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.text, "Заказ со всеми расходами и командой переедет в Корзину. Оттуда его можно вернуть в любой момент.")
            dialog.close()
        }

        function test_noStartNoTimeChip() {
            const card = openCard(fixture.addOrder("Съёмка", "В работе", "20000"))
            verify(!findChild(card, "startTimeChip").visible)
        }
    }

    TestCase {
        name: "OrderCardPickers"
        when: windowShown

        function init() { fixture.reset() }

        // The details row opens its sheet; a tap on an option stores it and closes the sheet.
        function test_pickerSheetStoresTheChoice_data() {
            return [ { tag: "priority", column: "priority", title: "Приоритет", initial: "обычный", choice: "высокий" },
                     { tag: "source", column: "source", title: "Источник", initial: "Avito", choice: "Telegram" } ]
        }
        function test_pickerSheetStoresTheChoice(data) {
            const id = fixture.addOrder("Сайт", "Новые", "20000")
            const fields = {}
            fields[data.column] = data.initial
            fixture.setFields(id, fields)
            const card = createTemporaryObject(cardComponent, top, { order: fixture.orderRow(id), height: 1600 })
            tryVerify(() => !card.state.loading)
            const row = findChild(card, "detail_" + data.column)
            verify(row)
            const y = row.mapToItem(top, 0, 0).y
            if (y + row.height > top.height)
                card.y = top.height - 80 - (y - card.y)
            waitForRendering(card)
            mouseClick(row)
            const sheet = findChild(card, "optionSheet")
            tryVerify(() => sheet.opened)
            compare(findChild(sheet.contentItem, "optionSheetTitle").text, data.title)
            const option = findChild(sheet.contentItem, "option_" + data.choice)
            verify(option)
            waitForRendering(sheet.contentItem)
            mouseClick(option)
            tryVerify(() => !sheet.visible)
            tryCompare(card.state.order, data.column, data.choice)
            compare(fixture.orderRow(id)[data.column], data.choice)
        }
        // The priority row shows a tag in the priority's colour; plain rows show their text.
        function test_priorityRowIsATag() {
            const id = fixture.addOrder("Сайт", "Новые", "20000")
            fixture.setFields(id, { priority: "высокий", source: "Avito" })
            const card = createTemporaryObject(cardComponent, top, { order: fixture.orderRow(id), height: 1600 })
            tryVerify(() => !card.state.loading)
            const priority = findChild(card, "detail_priority")
            verify(findChild(priority, "detailTag").visible)
            compare(findChild(priority, "detailTag").text, "высокий")
            verify(findChild(priority, "detailTag").dot)
            verify(!findChild(priority, "detailValue").visible)
            const source = findChild(card, "detail_source")
            verify(!findChild(source, "detailTag").visible)
            compare(findChild(source, "detailValue").text, "Avito")
        }

        // On an order with a client the type row explains itself at the tap and opens no sheet.
        function test_typeRowOfAClientOrderOpensNoSheet() {
            const id = fixture.addOrder("Сайт", "Новые", "20000")
            fixture.setFields(id, { type: "задача", clientId: 3, clientName: "Ольга" })
            const card = createTemporaryObject(cardComponent, top, { order: fixture.orderRow(id), height: 1600 })
            tryVerify(() => !card.state.loading)
            const snacks = snackSpy.createObject(card, { target: card.state })
            const row = findChild(card, "detail_type")
            const y = row.mapToItem(top, 0, 0).y
            if (y + row.height > top.height)
                card.y = top.height - 80 - (y - card.y)
            waitForRendering(card)
            mouseClick(row)
            compare(snacks.count, 1)
            compare(snacks.signalArguments[0][0],
                    "У заказа с клиентом тип всегда «задача». Тип переключается у внутренних записей без клиента.")
            wait(50)
            verify(!findChild(card, "optionSheet").opened)
            compare(fixture.orderRow(id).type, "задача")
        }
        Component { id: snackSpy; SignalSpy { signalName: "snack" } }
    }

    TestCase {
        name: "OrderCardStages"
        when: windowShown

        function init() { fixture.reset() }

        function openCard(id) {
            const card = createTemporaryObject(cardComponent, top, { order: fixture.orderRow(id) })
            tryVerify(() => !card.state.loading)
            return card
        }
        function stageRow(card, i) {
            // Rows are rebuilt after each write; let the old ones go first.
            wait(20)
            let row = null
            tryVerify(() => (row = findChild(card, "stage_" + i)) !== null, 3000, "stage row " + i)
            return row
        }
        function texts(list) { return list.map((s) => s.text) }
        function threeStages() {
            const id = fixture.addOrder("Сайт", "В работе", "40000")
            fixture.setChecklist(id, JSON.stringify([
                { text: "Бриф", done: false, priority: "обычный" },
                { text: "Макет", done: false },
                { text: "Вёрстка", done: true } ]))
            return id
        }

        function test_toggleIsStoredAndReadBack() {
            const id = threeStages()
            const card = openCard(id)
            mouseClick(findChild(stageRow(card, 1), "stageToggle"))
            tryVerify(() => fixture.storedStages(id)[1].done === true)
            mouseClick(findChild(stageRow(card, 2), "stageToggle"))
            tryVerify(() => fixture.storedStages(id)[2].done === false)
            const stored = fixture.storedStages(id)
            compare(texts(stored), ["Бриф", "Макет", "Вёрстка"])
            compare(stored[0].done, false)
            // Keys the card does not show stay as they were.
            compare(stored[0].priority, "обычный")
            const again = openCard(id)
            compare(again.state.stages.map((s) => s.done), [false, true, false])
        }

        function test_removingMovesLaterStagesUp() {
            const id = threeStages()
            const card = openCard(id)
            mouseClick(findChild(stageRow(card, 0), "stageRemove"))
            tryVerify(() => fixture.storedStages(id).length === 2)
            compare(texts(fixture.storedStages(id)), ["Макет", "Вёрстка"])
            // The former second stage is number 0 now, and toggles as such.
            mouseClick(findChild(stageRow(card, 0), "stageToggle"))
            tryVerify(() => fixture.storedStages(id)[0].done === true)
            const again = openCard(id)
            compare(texts(again.state.stages), ["Макет", "Вёрстка"])
            compare(again.state.stages[0].done, true)
        }

        function test_addThenToggleKeepsWhatWasWrittenMeanwhile() {
            const id = threeStages()
            const card = openCard(id)
            // Another screen adds a stage while the card is open.
            const outside = fixture.storedStages(id)
            outside.push({ text: "Сдача", done: false })
            fixture.setChecklist(id, JSON.stringify(outside))
            const field = findChild(card, "stageField")
            field.text = "Правки"
            field.accepted()
            tryVerify(() => fixture.storedStages(id).length === 5)
            compare(texts(fixture.storedStages(id)), ["Бриф", "Макет", "Вёрстка", "Сдача", "Правки"])
            compare(Object.keys(fixture.storedStages(id)[4]).sort(), ["done", "text"])
            mouseClick(findChild(stageRow(card, 4), "stageToggle"))
            tryVerify(() => fixture.storedStages(id)[4].done === true)
            compare(fixture.storedStages(id).length, 5)
        }

        function test_rescheduleStoresTheDayAtTen() {
            const id = threeStages()
            const card = openCard(id)
            mouseClick(findChild(stageRow(card, 1), "stageReschedule"))
            const picker = findChild(card, "dayPicker")
            tryVerify(() => picker.opened)
            picker.choose(2026, 3, 5)
            tryVerify(() => fixture.storedStages(id)[1].datetime !== undefined)
            const s = fixture.storedStages(id)[1]
            compare(s.title, "Макет")
            compare(s.datetime, "2026-03-05T10:00:00.000")
            compare(s.offsetDays, null)
            compare(s.text, "Макет — до 05.03")
            // Opening the picker again starts on the stored day.
            const again = openCard(id)
            compare(Qt.formatDate(again.state.stages[1].dueDay, "dd.MM.yyyy"), "05.03.2026")
        }

        function test_assignAndClearTheResponsibleMember() {
            const id = threeStages()
            const anna = fixture.addMember("Анна", "дизайнер")
            fixture.addMember("борис", "")
            const card = openCard(id)
            const sheet = findChild(card, "memberSheet")
            mouseClick(findChild(stageRow(card, 0), "stageAssign"))
            tryVerify(() => sheet.opened)
            // Sorted by name whatever the case; nobody to take off yet.
            compare(sheet.members.map((m) => m.name), ["Анна", "борис"])
            compare(sheet.allowClear, false)
            sheet.choose(anna, "Анна")
            tryVerify(() => fixture.storedStages(id)[0].memberName === "Анна")
            compare(fixture.storedStages(id)[0].memberId, anna)
            tryVerify(() => card.state.stages[0].hasMember)
            mouseClick(findChild(stageRow(card, 0), "stageAssign"))
            tryVerify(() => sheet.opened && sheet.allowClear)
            sheet.choose(0, "")
            tryVerify(() => fixture.storedStages(id)[0].memberId === undefined)
            compare(fixture.storedStages(id)[0].memberName, undefined)
            compare(fixture.storedStages(id)[0].priority, "обычный")
        }

        function test_noTeamMembersOpensNoSheet() {
            const id = threeStages()
            const card = openCard(id)
            const snack = signalSpy.createObject(top, { target: card.state, signalName: "snack" })
            mouseClick(findChild(stageRow(card, 0), "stageAssign"))
            tryVerify(() => snack.count === 1)
            compare(snack.signalArguments[0][0], "Сначала добавьте участников в разделе Команда (меню вверху).")
            verify(!findChild(card, "memberSheet").opened)
            snack.destroy()
        }

        Component { id: signalSpy; SignalSpy { } }
    }

    TestCase {
        name: "ClientsGrid"
        when: windowShown

        function init() { fixture.reset() }

        function tilesIn(item) {
            let n = String(item.objectName).startsWith("client_") ? 1 : 0
            for (let i = 0; i < item.children.length; ++i)
                n += tilesIn(item.children[i])
            return n
        }

        // A large base: only the tiles in view are made, and the last client
        // is reached by scrolling.
        function test_aLargeBaseMakesOnlyTheTilesInView() {
            fixture.fillBusiness(20, 2000)
            const screen = createTemporaryObject(clientsComponent, top)
            tryVerify(() => !screen.state.loading, 20000)
            verify(screen.state.shown.count >= 2000)
            const scroll = findChild(screen, "scroll")
            waitForRendering(screen)
            const made = tilesIn(scroll)
            verify(made > 0)
            verify(made < 100, "tiles made: " + made)
            // The rankings far below the tiles wait until the end comes near.
            compare(findChild(scroll, "earnersRanking"), null)

            const last = screen.state.shown.get(screen.state.shown.count - 1).recordId
            let tile = null
            tryVerify(() => {
                scroll.contentY = scroll.originY + scroll.contentHeight - scroll.height
                tile = findChild(scroll, "client_" + last)
                if (tile === null)
                    return false
                const y = tile.mapToItem(scroll, 0, 0).y
                return y < scroll.height && y + tile.height > 0
            }, 5000)
            verify(tilesIn(scroll) < 100, "tiles made at the end: " + tilesIn(scroll))
            verify(findChild(scroll, "earnersRanking") !== null)
        }

        function tilesOf(item, out) {
            if (String(item.objectName).startsWith("client_"))
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                tilesOf(item.children[i], out)
            return out
        }

        function named(item, name, out) {
            if (item.objectName === name)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                named(item.children[i], name, out)
            return out
        }

        // New figures reach the summary tiles already made: the figures of
        // the first read come into them instead of new tiles being made.
        function test_newFiguresReachTheSummaryTilesMade() {
            const client = fixture.addClient("Студия Лайм", "+7 912 000-11-22")
            const order = fixture.addOrder("Сайт", "В работе", "30000")
            fixture.setFields(order, { clientId: client, clientName: "Студия Лайм" })
            const screen = createTemporaryObject(clientsComponent, top)
            tryVerify(() => !screen.state.loading)
            let values = []
            tryVerify(() => (values = named(screen, "tileValue", [])).length === 4)
            compare(values.map(v => v.text), ["1", "1", "30 000 ₽", "30 000 ₽"])
            fixture.setFields(order, { fee: "50000" })
            fixture.notifyChanged()
            tryVerify(() => values[2] !== null && values[2].text === "50 000 ₽")
            compare(values.map(v => v.text), ["1", "1", "50 000 ₽", "50 000 ₽"])
            compare(named(screen, "tileValue", []), values)
        }

        // A tile is named from its client's view, not by walking its texts:
        // the name is still what those texts read, whichever parts it shows.
        function test_aTileIsNamedByTheTextsItShows() {
            fixture.fillBusiness(20, 60)
            const screen = createTemporaryObject(clientsComponent, top)
            tryVerify(() => !screen.state.loading, 20000)
            const scroll = findChild(screen, "scroll")
            waitForRendering(screen)
            const kinds = {}
            for (let page = 0; page < 6; ++page) {
                for (const tile of tilesOf(scroll, [])) {
                    kinds[tile.view.rightKind + (tile.view.owesText !== "" ? " owes" : "") + (tile.view.contactKind === "" ? " no contact" : "")] = true
                    verify(tile.accessibleName !== "")
                    compare(tile.accessibleName, KitAccess.textOf(tile), tile.objectName)
                }
                scroll.contentY += scroll.height
                waitForRendering(screen)
            }
            verify(Object.keys(kinds).length > 2, JSON.stringify(kinds))
        }
    }

    TestCase {
        name: "ClientDeleteWithUndo"
        when: windowShown

        function init() { fixture.reset() }

        function test_deleteUndoDeleteAgain_data() {
            return [ { tag: "clients section", component: clientsComponent },
                     { tag: "clients page", component: clientsPageComponent } ]
        }
        // Asked as the menu and the long press ask; confirmed, undone from the
        // snack bar, and deleted a second time.
        function test_deleteUndoDeleteAgain(data) {
            const id = fixture.addClient("Ольга", "+7 900 111-22-33")
            fixture.addClient("Борис", "")
            const view = createTemporaryObject(data.component, top)
            tryVerify(() => !view.state.loading)
            tryCompare(view.state.shown, "count", 2)
            for (let round = 0; round < 2; ++round) {
                view.askTrash(id)
                const confirm = findChild(view, "trashDialog")
                tryVerify(() => confirm.opened)
                mouseClick(findChild(confirm, "confirmButton"))
                tryCompare(view.state.shown, "count", 1)
                compare(view.state.shown.get(0).row.name, "Борис")
                tryCompare(Overlay, "snackText", "Клиент «Ольга» удалён")
                if (round === 1)
                    break
                Overlay.triggerSnackAction()
                tryCompare(view.state.shown, "count", 2)
            }
            Overlay.hideSnack()
        }
    }

    TestCase {
        name: "ClientCard"
        when: windowShown

        function init() { fixture.reset() }

        function card(client, width) {
            const id = fixture.addClient(client.name, client.phone || "")
            const row = Object.assign({ id: id }, client)
            const page = createTemporaryObject(clientCardComponent, top, { client: row, width: width || 1280 })
            waitForRendering(page)
            return page
        }

        function test_aClientWithoutContactsOrOrders() {
            const page = card({ name: "Иван" })
            verify(findChild(page, "noContacts").visible)
            compare(findChild(page, "noContacts").text, "Контактов пока нет")
            verify(findChild(page, "noOrders").visible)
            compare(findChild(page, "noOrders").text, "Заказов пока нет")
            tryCompare(findChild(page, "orderCountValue"), "text", "0")
            compare(findChild(page, "incomeText").text, page.state.money.incomeText)
        }

        // Below 1000 px the money comes right after the missing-data card, before
        // the contacts and the dossier; from 1000 px it heads the right column.
        function test_moneyFollowsTheMissingDataCard_data() {
            return [{ tag: "narrow", width: 900, narrow: true }, { tag: "wide", width: 1280, narrow: false }]
        }
        function test_moneyFollowsTheMissingDataCard(data) {
            const page = card({ name: "Иван", email: "ivan@example.ru" }, data.width)
            const money = findChild(page, "moneyCard")
            const missing = findChild(page, "missingCard")
            const contacts = findChild(page, "noContacts")
            verify(money && missing && contacts)
            tryVerify(() => money.height > 0)
            const y = (item) => item.mapToItem(page, 0, 0).y
            const x = (item) => item.mapToItem(page, 0, 0).x
            if (data.narrow) {
                verify(y(money) > y(missing), "after the missing-data card")
                verify(y(money) < y(contacts), "before the contacts")
            } else {
                verify(x(money) > x(contacts), "in the right column")
                verify(y(money) < y(missing) + missing.height, "at its top")
            }
        }

        function test_notesAloneAreAContact() {
            const page = card({ name: "Иван", notes: "дизайнер из студии" })
            verify(!findChild(page, "noContacts").visible)
        }

        function test_missingDataLineOpensTheEditor() {
            const page = card({ name: "Иван", email: "ivan@example.ru" })
            const missing = findChild(page, "missingCard")
            verify(missing.visible)
            compare(findChild(page, "missingText").text, "Не хватает: телефон, краткая выжимка (кто это / что за проект)")
            compare(findChild(page, "fillAction").text, "Заполнить")
            mouseClick(missing)
            tryVerify(() => findChild(page, "editPopup").opened)
        }

        function test_aCompleteClientHasNoMissingLine() {
            const page = card({ name: "Иван", phone: "+7 900 000-00-00", email: "ivan@example.ru", notes: "фотограф" })
            verify(!findChild(page, "missingCard").visible)
        }

        function test_twoColumnsFromAThousandPixels_data() {
            return [ { tag: "1000 px", width: 1000, columns: 2 }, { tag: "999 px", width: 999, columns: 1 } ]
        }
        function test_twoColumnsFromAThousandPixels(data) {
            const page = card({ name: "Иван" }, data.width)
            compare(findChild(page, "cardBody").columns, data.columns)
        }
    }

    TestCase {
        name: "ClientEditor"
        when: windowShown

        function test_titleHintsAndMarks() {
            const editor = createTemporaryObject(clientEditorComponent, top, { client: { id: 1, name: "Иван" } })
            compare(findChild(editor, "editorTitle").text, "Редактирование клиента")
            compare(findChild(editor, "nameField").hint, "Имя человека или название компании")
            compare(findChild(editor, "notesField").hint, "Кто это, что за проект")
            compare(findChild(editor, "companyField").hint, "Необязательно")
            compare(findChild(editor, "notesField").maxLines, 3)
            for (const f of ["nameField", "phoneField", "emailField", "notesField"])
                verify(findChild(editor, f).required, f)
            verify(!findChild(editor, "companyField").required)
        }

        // In a dialog lower than the form (1280 × 800 at 125 %: 640 px) the
        // fields scroll and «Сохранить» stays inside the given height.
        function test_saveStaysInSightInALowDialog() {
            const editor = createTemporaryObject(clientEditorComponent, top, { client: { id: 1, name: "Иван" }, maxHeight: 360 })
            const save = findChild(editor, "saveButton")
            verify(save && save.visible)
            const fields = findChild(editor, "editorFields")
            // Laid out: the five fields are far taller than the room left for them.
            tryVerify(() => fields.contentHeight > 300, 2000, "fields laid out: " + fields.contentHeight)
            editor.height = editor.implicitHeight
            verify(editor.implicitHeight <= 360 + 1, "the editor keeps to its height: " + editor.implicitHeight)
            const bottom = save.mapToItem(editor, 0, save.height).y
            verify(bottom <= 360 + 1, "«Сохранить» ends at " + bottom)
            verify(fields.contentHeight > fields.height, "the fields scroll: " + fields.contentHeight + " in " + fields.height + ", editor " + editor.implicitHeight)
        }
    }

    TestCase {
        name: "NarrowClientsPage"
        when: windowShown

        function init() { fixture.reset() }

        function loadedPage() {
            const page = createTemporaryObject(clientsPageComponent, top)
            tryVerify(() => !page.state.loading)
            return page
        }

        function test_noClientsShowsTheInvitationEvenWithOrders() {
            fixture.addOrder("Без заказчика", "Новые", "5000")
            const page = loadedPage()
            verify(findChild(page, "emptyState").visible)
            verify(!findChild(page, "clientList").visible)
        }

        function test_filterWithNobodyInWork() {
            fixture.addClient("Ольга", "+7 900 111-22-33")
            fixture.addOrder("Без заказчика", "Новые", "5000")
            const page = loadedPage()
            let card = null
            tryVerify(() => (card = findChild(page, "withoutClientCard")) !== null && card.visible)
            page.state.filter = 1
            const line = findChild(page, "emptyResult")
            tryVerify(() => line.visible)
            compare(line.text, "Ни у кого нет активных заказов.")
            compare(findChild(page, "sectionLabel").title, "С активными заказами")
            compare(findChild(page, "sectionLabel").badge, "0")
            tryVerify(() => !findChild(page, "withoutClientCard").visible)
        }

        function test_rowOpensTheClientCard() {
            const id = fixture.addClient("Ольга", "+7 900 111-22-33")
            const page = loadedPage()
            const opened = pageSpy.createObject(top, { target: page, signalName: "openClient" })
            let row = null
            tryVerify(() => (row = findChild(page, "client_" + id)) !== null)
            compare(findChild(row, "subtitle").text.split("  ·  ")[0], "+7 900 111-22-33")
            mouseClick(row)
            tryVerify(() => opened.count === 1)
            compare(opened.signalArguments[0][0].name, "Ольга")
            opened.destroy()
        }

        function test_orderListWithNothingSaysEmptyAndStillSorts() {
            const page = createTemporaryObject(listPageComponent, top, { title: "Новые", orders: [] })
            verify(findChild(page, "emptyText").visible)
            compare(findChild(page, "pageHeader").title, "Новые")
            page.state.sortLabel = "Сумма по убыванию"
            compare(page.state.sorted.count, 0)
            verify(findChild(page, "emptyText").visible)
        }

        // In the desktop shell's side panel the bar carries title and back:
        // the page keeps only its sort button and names itself to the bar.
        function test_orderListEmbeddedShowsOnlyItsActions() {
            const page = createTemporaryObject(listPageComponent, top, { title: "Заказы без гонорара", orders: [], embedded: true })
            compare(page.pageTitle, "Заказы без гонорара")
            const header = findChild(page, "pageHeader")
            verify(header.embedded)
            verify(!findChild(header, "pageTitle").visible)
            verify(findChild(page, "sortMenu").visible)
        }

        function test_orderListShowsStoredStatusAndOpensTheCard() {
            fixture.reset()
            const small = fixture.addOrder("Лендинг", "активна", "5000")
            const big = fixture.addOrder("Сайт", "Новые", "12000")
            const none = fixture.addOrder("Черновик", "Новые", "")
            const rows = [fixture.orderRow(small), fixture.orderRow(big), fixture.orderRow(none)]
            const page = createTemporaryObject(listPageComponent, top, { title: "Заказы без гонорара", orders: rows })
            verify(!findChild(page, "emptyText").visible)
            mouseClick(findChild(page, "sortMenu"))
            tryVerify(() => Overlay.menuOpen)
            compare(Overlay.menuItems.map(i => i.label), ["Сначала новые", "Сначала старые", "Сумма по убыванию", "Сумма по возрастанию"])
            Overlay.chooseMenuItem(2)
            tryVerify(() => !Overlay.menuOpen)
            compare(page.state.sortLabel, "Сумма по убыванию")
            const ids = () => { const out = []; for (let i = 0; i < page.state.sorted.count; ++i) out.push(page.state.sorted.get(i).recordId); return out }
            compare(ids(), [big, small, none])
            page.state.sortLabel = "Сумма по возрастанию"
            compare(ids(), [none, small, big])
            // The tag keeps the stored text and its colour, not the canonical status.
            const v = page.state.sorted.get(1).view
            compare(v.status, "активна")
            compare(String(v.statusColour).toUpperCase(), "#F5A623")
            const opened = pageSpy.createObject(top, { target: Screens, signalName: "pageRequested" })
            let row = null
            tryVerify(() => (row = findChild(page, "orderRow_0")) !== null)
            mouseClick(row)
            tryVerify(() => opened.count === 1)
            compare(opened.signalArguments[0][0], "orderCard")
            compare(opened.signalArguments[0][1].order.id, none)
            opened.destroy()
        }

        function test_statusPanelWithoutOrdersReadsNoData() {
            fixture.reset()
            const panel = createTemporaryObject(statusPanelComponent, top)
            tryVerify(() => !panel.state.loading)
            compare(findChild(panel, "totalText").text, "Всего 0")
            verify(findChild(panel, "pieEmpty").visible)
            compare(findChild(panel, "pieEmpty").text, "Нет данных")
            verify(!findChild(panel, "pieTotal").visible)
            // The legend lists all four, zeros too.
            for (const key of ["new", "progress", "review", "done"])
                compare(findChild(findChild(panel, "legend_" + key), "legendCount").text, "0")
        }

        function test_statusCounterOpensItsOrders() {
            fixture.reset()
            fixture.addOrder("Лендинг", "активна", "5000")
            fixture.addOrder("Сайт", "В работе", "12000")
            fixture.addOrder("Отменили", "Отменено", "12000")
            fixture.addOrder("Логотип", "Новые", "")
            const panel = createTemporaryObject(statusPanelComponent, top)
            tryVerify(() => !panel.state.loading)
            compare(findChild(panel, "totalText").text, "Всего 3")
            const opened = pageSpy.createObject(top, { target: Screens, signalName: "pageRequested" })
            const counter = findChild(panel, "counter_progress")
            waitForRendering(panel)
            mouseClick(counter)
            tryVerify(() => opened.count === 1)
            compare(opened.signalArguments[0][0], "orderList")
            compare(opened.signalArguments[0][1].title, "В работе")
            compare(opened.signalArguments[0][1].orders.length, 2)
            opened.destroy()
            // The clients card opens the clients page.
            const clients = pageSpy.createObject(top, { target: Screens, signalName: "pageRequested" })
            const flick = findChild(panel, "statusScroll")
            flick.contentY = Math.max(0, flick.contentHeight - flick.height)
            waitForRendering(panel)
            mouseClick(findChild(panel, "clientsCard"))
            tryVerify(() => clients.count === 1)
            compare(clients.signalArguments[0][0], "clients")
            clients.destroy()
            verify(findChild(panel, "statusPie").visible)
            compare(findChild(panel, "pieTotal").text, "3")
            verify(!findChild(panel, "pieEmpty").visible)
            // A new order reaches the open panel.
            fixture.addOrder("Визитки", "Новые", "")
            fixture.notifyChanged()
            tryVerify(() => findChild(panel, "totalText").text === "Всего 4")
        }

        function test_nearestDeliveryShowsItsCaptionAndTheOtherOverdue() {
            fixture.reset()
            fixture.fillBusiness(40, 15)
            const tab = createTemporaryObject(ordersTabComponent, top)
            tryVerify(() => !tab.state.loading)
            const hero = tab.state.hero
            verify(hero.kind === "order", "the fixture has deadlines")
            // A full list opens on the card, in view.
            const card = findChild(tab, "hero")
            waitForRendering(tab)
            verify(card.mapToItem(tab, 0, 0).y >= findChild(tab, "orderList").mapToItem(tab, 0, 0).y - 1, "the card is in view")
            compare(findChild(tab, "heroCaption").text, hero.caption)
            verify(hero.caption !== "")
            compare(findChild(tab, "heroMoreOverdue").visible, hero.moreOverdueText !== "")
        }

        // The nearest delivery heads the "Все" list, under the top row and the
        // status tabs; being an item of the list, it leaves no empty text.
        function test_nearestDeliveryHeadsTheListAndIsNotEmpty() {
            fixture.reset()
            const id = fixture.addOrder("Сайт", "В работе", "")
            fixture.setFields(id, { deadline: "2026-03-16T12:00:00.000" })
            const tab = createTemporaryObject(ordersTabComponent, top)
            tryVerify(() => !tab.state.loading)
            let hero = null
            tryVerify(() => (hero = findChild(tab, "hero")) !== null && hero.visible)
            compare(tab.state.heroOrderId, id)
            compare(tab.state.statusList.count, 0)
            verify(!findChild(tab, "emptyState").visible, "the card is an item of the list")
            const list = findChild(tab, "orderList")
            const heroY = hero.mapToItem(tab, 0, 0).y
            verify(heroY > findChild(tab, "viewTabs").mapToItem(tab, 0, 0).y, "under the top row")
            const strip = findChild(tab, "statusTabs")
            verify(heroY >= strip.mapToItem(tab, 0, strip.height).y, "under the status tabs")
            verify(heroY >= list.mapToItem(tab, 0, 0).y - 1, "inside the list")
            // Another tab has no card, and its empty list says so.
            tab.state.statusFilter = "Завершено"
            tryVerify(() => findChild(tab, "emptyState").visible)
            compare(findChild(tab, "emptyText").text, "В статусе «Завершено» пусто")
            tab.state.statusFilter = "Все"
            // The date view shows no card and has its own row.
            tab.state.viewMode = 1
            tryVerify(() => !hero.visible)
            verify(!findChild(tab, "emptyState").visible)
            tryVerify(() => findChild(tab, "row_" + id) !== null)
        }

        // Card and rows of the first load: the list opens on the card, in view, above the rows.
        function test_nearestDeliveryIsInViewOverTheRows() {
            fixture.reset()
            const id = fixture.addOrder("Сайт", "В работе", "")
            fixture.setFields(id, { deadline: "2026-03-16T12:00:00.000" })
            const other = fixture.addOrder("Лого", "Новые", "")
            const tab = createTemporaryObject(ordersTabComponent, top)
            tryVerify(() => !tab.state.loading)
            let hero = null, row = null
            tryVerify(() => (hero = findChild(tab, "hero")) !== null && hero.visible)
            tryVerify(() => (row = findChild(tab, "row_" + other)) !== null)
            waitForRendering(tab)
            const list = findChild(tab, "orderList")
            tryVerify(() => hero.mapToItem(tab, 0, 0).y >= list.mapToItem(tab, 0, 0).y - 1, 1000, "the card is in view")
            verify(hero.mapToItem(tab, 0, 0).y + hero.height <= row.mapToItem(tab, 0, 0).y, "the card comes first")
        }

        // A tap on a status tab selects it: filled and written in its colour, the others plain.
        function test_statusTabSelectsAndTakesItsColour() {
            fixture.reset()
            fixture.addOrder("Сайт", "В работе", "")
            fixture.addOrder("Лого", "В работе", "")
            fixture.addOrder("Отменили", "Отменено", "")
            const tab = createTemporaryObject(ordersTabComponent, top)
            tryVerify(() => !tab.state.loading)
            let work = null
            tryVerify(() => (work = findChild(tab, "statusTab_В работе")) !== null && work.width > 0)
            compare(findChild(work, "tabCount").text, "2")
            compare(findChild(findChild(tab, "statusTab_Все"), "tabCount").text, "2")
            verify(findChild(tab, "statusTab_Отменено") !== null, "a cancelled order brings its tab")
            waitForRendering(tab)
            mouseClick(work)
            compare(tab.state.statusFilter, "В работе")
            // The look changes in a short animation.
            tryVerify(() => Qt.colorEqual(findChild(work, "tabLabel").colour, "#F5A623"))
            tryVerify(() => Qt.colorEqual(work.border.color, Qt.rgba(0xF5 / 255, 0xA6 / 255, 0x23 / 255, 0.5)))
            const all = findChild(tab, "statusTab_Все")
            tryVerify(() => Qt.colorEqual(findChild(all, "tabLabel").colour, Theme.textPrimary))
            compare(tab.state.statusList.count, 2)
        }

        function test_dateBucketsShowTheirCountOverdueInRed() {
            fixture.reset()
            const late = fixture.addOrder("Сайт", "В работе", "")
            fixture.setFields(late, { deadline: "2026-03-10T00:00:00.000" })
            const later = fixture.addOrder("Лого", "Новые", "")
            fixture.setFields(later, { deadline: "2026-03-12T00:00:00.000" })
            const today = fixture.addOrder("Баннер", "Новые", "")
            fixture.setFields(today, { deadline: "2026-03-14T00:05:00.000" })
            const done = fixture.addOrder("Сдан", "Завершено", "")
            fixture.setFields(done, { deadline: "2026-03-11T00:00:00.000" })
            const tab = createTemporaryObject(ordersTabComponent, top)
            tryVerify(() => !tab.state.loading)
            tab.state.viewMode = 1
            let overdue = null, now = null
            tryVerify(() => (overdue = findChild(tab, "bucket_Просрочено")) !== null)
            tryVerify(() => (now = findChild(tab, "bucket_Сегодня")) !== null)
            compare(findChild(overdue, "bucketName").text, "Просрочено")
            compare(findChild(overdue, "bucketCount").text, "2")
            verify(Qt.colorEqual(findChild(overdue, "bucketName").colour, "#FF5A6A"))
            compare(findChild(now, "bucketCount").text, "1")
            verify(!Qt.colorEqual(findChild(now, "bucketName").colour, "#FF5A6A"))
            // An overdue card's due line is red too.
            let row = null
            tryVerify(() => (row = findChild(tab, "row_" + late)) !== null)
            verify(Qt.colorEqual(findChild(row, "dateLine").colour, "#FF5A6A"))
        }

        // A long title takes up to four lines on a date card, a long due line two.
        function test_dateCardWrapsTitleAndLine() {
            fixture.reset()
            const id = fixture.addOrder("Большой проект: сайт, логотип, фирменный стиль, упаковка, буклеты, "
                                        + "презентация для инвесторов, съёмка продукта, монтаж ролика, "
                                        + "баннеры для соцсетей и наружная реклама на весь город", "В работе", "")
            fixture.setFields(id, { deadline: "2026-03-10T00:00:00.000",
                                    clientName: "Общество с ограниченной ответственностью «Восход и партнёры, "
                                                + "строительство и ремонт по всей области»" })
            const tab = createTemporaryObject(ordersTabComponent, top)
            tab.width = 300
            tryVerify(() => !tab.state.loading)
            tab.state.viewMode = 1
            let row = null
            tryVerify(() => (row = findChild(tab, "row_" + id)) !== null)
            const title = findChild(row, "dateTitle")
            const line = findChild(row, "dateLine")
            tryVerify(() => title.lineCount > 2)
            verify(title.lineCount <= 4)
            verify(title.truncated, "the rest is cut")
            compare(line.lineCount, 2)
            verify(line.truncated)
            verify(row.height >= title.height + line.height, "the card grows with its text")
        }

        function test_moveSheetIsTitledAndMoves() {
            const id = fixture.addOrder("Сайт", "Новые", "")
            const tab = createTemporaryObject(ordersTabComponent, top)
            tryVerify(() => !tab.state.loading)
            tab.moveSheet(null, id)
            const sheet = findChild(tab, "moveSheet")
            tryVerify(() => sheet.opened)
            compare(findChild(sheet, "moveSheetTitle").text, "Переместить в статус")
            // The rows follow the board's statuses: "В работе" is the second.
            const rows = Array.from(sheet.contentItem.children).filter(c => c.objectName === "move_1")
            compare(rows.length, 1)
            tryVerify(() => rows[0].width > 0)
            mouseClick(rows[0])
            tryVerify(() => fixture.storedStatus(id) === "В работе")
            verify(!sheet.opened)
        }

        function test_statusCardShowsPriorityMoneyCaptionAndSource() {
            const urgent = fixture.addOrder("Сайт", "В работе", "")
            fixture.setFields(urgent, { priority: "высокий", amount: "40000" })
            const bare = fixture.addOrder("Идея", "Новые", "")
            const sourced = fixture.addOrder("Баннер", "Новые", "")
            fixture.setFields(sourced, { source: "Avito", clientName: "Ольга" })
            const tab = createTemporaryObject(ordersTabComponent, top)
            tryVerify(() => !tab.state.loading)
            let row = null
            tryVerify(() => (row = findChild(tab, "row_" + urgent)) !== null)
            verify(findChild(row, "priorityIcon").visible)
            compare(findChild(row, "incomeCaption").text, "сумма клиента")
            verify(findChild(row, "incomeCaption").visible)
            verify(!findChild(row, "noMoney").visible)
            tryVerify(() => (row = findChild(tab, "row_" + bare)) !== null)
            verify(!findChild(row, "priorityIcon").visible)
            compare(findChild(row, "noMoney").text, "без суммы · без срока")
            verify(findChild(row, "noMoney").visible)
            tryVerify(() => (row = findChild(tab, "row_" + sourced)) !== null)
            verify(!findChild(row, "noMoney").visible, "a client name leaves the money place empty")
            compare(findChild(row, "sourceTag").text, "Avito")
            verify(findChild(row, "sourceTag").visible)
            verify(!findChild(row, "dueTag").visible)
        }

        function test_quickAddFromTheEmptyTabAndThePlusButton() {
            fixture.reset()
            const tab = createTemporaryObject(ordersTabComponent, top)
            tryVerify(() => !tab.state.loading)
            verify(findChild(tab, "emptyCreate").visible, "an empty list invites to create")
            mouseClick(findChild(tab, "emptyCreate"))
            const sheet = findChild(tab, "quickSheet")
            tryVerify(() => sheet.opened)
            const field = findChild(sheet.contentItem, "quickField")
            field.text = "  Монтаж ролика  "
            mouseClick(findChild(sheet.contentItem, "quickCreate"))
            tryVerify(() => !sheet.visible)
            tryVerify(() => tab.state.statusList.count === 1)
            compare(tab.state.statusList.get(0).row.title, "Монтаж ролика")
            // "Отмена" writes nothing.
            mouseClick(findChild(tab, "newOrderButton"))
            tryVerify(() => sheet.opened)
            findChild(sheet.contentItem, "quickField").text = "Не надо"
            mouseClick(findChild(sheet.contentItem, "quickCancel"))
            tryVerify(() => !sheet.visible)
            wait(100)
            compare(tab.state.statusList.count, 1)
        }

        Component { id: pageSpy; SignalSpy { } }
    }

    TestCase {
        name: "OrderPaymentPrompt"
        when: windowShown

        function prompt(rest, income) {
            return createTemporaryObject(paymentPromptComponent, top, { title: "Свадьба", rest: rest, income: income })
        }
        function typeAmount(p, text) {
            mouseClick(findChild(p, "partButton"))
            const field = findChild(p, "amountField")
            tryVerify(() => field.visible && field.activeFocus)
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of text)
                keyClick(c)
            return field
        }

        // The part amount: a short entry means thousands while it fits the income.
        function test_partAmount_data() {
            return [
                { tag: "25 of income 40 000", rest: 30000, income: 40000, text: "25", amount: 25000, hint: "Запишу 25 000 ₽", can: true },
                { tag: "50 is above the rest", rest: 30000, income: 40000, text: "50", amount: 50000,
                  hint: "Больше остатка 30 000 ₽ — для полной оплаты жми «Оплачен целиком»", can: false },
                { tag: "income 10 000 keeps 50", rest: 30000, income: 10000, text: "50", amount: 50, hint: "", can: true },
                { tag: "no income keeps 50", rest: 30000, income: 0, text: "50", amount: 50, hint: "", can: true },
                { tag: "999 of 700 000", rest: 1000000, income: 700000, text: "999", amount: 999000, hint: "Запишу 999 000 ₽", can: true },
                { tag: "1000 never grows", rest: 1000000, income: 700000, text: "1000", amount: 1000, hint: "", can: true },
                { tag: "the whole rest", rest: 30000, income: 40000, text: "30000", amount: 30000, hint: "", can: true },
                { tag: "no number", rest: 30000, income: 40000, text: "xy", amount: 0, hint: "", can: false },
            ]
        }
        function test_partAmount(data) {
            const p = prompt(data.rest, data.income)
            const spy = createTemporaryObject(partialSpyComponent, top, { target: p })
            typeAmount(p, data.text)
            compare(p.promptState.effectiveAmount, data.amount)
            const hint = findChild(p, "amountHint")
            compare(hint.visible, data.hint.length > 0)
            compare(hint.text, data.hint)
            mouseClick(findChild(p, "submitPartButton"))
            keyClick(Qt.Key_Return)
            // Both the button and the done key hand over the amount, or neither does.
            compare(spy.count, data.can ? 2 : 0)
            if (data.can)
                compare(spy.signalArguments[0][0], data.amount)
        }

        function test_choiceStepAndBack() {
            const p = prompt(30000, 40000)
            compare(findChild(p, "paymentPromptRest").text, "30 000 ₽")
            const paid = createTemporaryObject(paidSpyComponent, top, { target: p, signalName: "paidFull" })
            const later = createTemporaryObject(paidSpyComponent, top, { target: p, signalName: "later" })
            mouseClick(findChild(p, "paidFullButton"))
            mouseClick(findChild(p, "laterButton"))
            compare(paid.count, 1)
            compare(later.count, 1)
            typeAmount(p, "25")
            mouseClick(findChild(p, "backButton"))
            tryVerify(() => findChild(p, "paidFullButton").visible)
            // The typed text stays for the next try.
            compare(p.promptState.amountText, "25")
        }
    }
    Component { id: partialSpyComponent; SignalSpy { signalName: "partial" } }
    Component { id: paidSpyComponent; SignalSpy {} }
}
