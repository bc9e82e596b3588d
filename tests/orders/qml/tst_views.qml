import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Clients

Item {
    id: top
    width: 1280; height: 800

    Component { id: boardComponent; WorkBoard { width: 1280; height: 800 } }
    Component { id: cardComponent; OrderCard { width: 1280; height: 800 } }
    Component { id: clientsComponent; ClientsScreen { width: 1280; height: 800 } }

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
    }
}
