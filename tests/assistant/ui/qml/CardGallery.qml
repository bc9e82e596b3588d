import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Assistant

// Every result card and decision view, with the edge cases a person checks by eye.
Flickable {
    id: root
    contentHeight: column.implicitHeight + 40
    clip: true
    readonly property real cardWidth: Math.min(width - 28, 480)
    ColumnLayout {
        id: column
        x: 14; y: 20
        width: root.cardWidth
        spacing: 10
        OrderResultCard {
            Layout.fillWidth: true
            client: "НеоСфера"; title: "Съёмка каталога весенней коллекции для маркетплейса"; amount: "50 000 ₽"
            status: "В работе"; start: "2026-12-20T14:30:00"; deadline: "2026-12-25T18:00:00"; code: "ORD-000123"
            tappable: true
        }
        OrderResultCard { Layout.fillWidth: true; amount: "0 ₽"; status: "Новые"; code: "ORD-000124" }
        OrderResultCard { Layout.fillWidth: true; client: "Анна"; amount: "12 000 ₽"; status: "Завершено"; start: "2026-12-20T00:00:00" }
        ClientResultCard { Layout.fillWidth: true; name: "Анна Смирнова"; subtitle: "ООО «Ромашка»"; phone: "+7 900 123-45-67"; code: "CLI-000042"; tappable: true }
        ClientResultCard { Layout.fillWidth: true; name: "" }
        ExpenseResultCard {
            Layout.fillWidth: true
            orderTitle: "Съёмка"; total: "3 200 ₽"; profit: "46 800 ₽"; profitPositive: true
            lines: [{ title: "Такси", amount: "800 ₽" }, { title: "", amount: "2 400 ₽" }]
        }
        ExpenseResultCard {
            Layout.fillWidth: true
            orderTitle: "Баннер"; total: "7 000 ₽"; profit: "−2 000 ₽"; profitPositive: false
            lines: [{ title: "Печать баннера 3×6 м на виниле с люверсами", amount: "7 000 ₽" }]
        }
        ExpenseResultCard { Layout.fillWidth: true; total: "500 ₽"; lines: [{ title: "Курьер", amount: "500 ₽" }] }
        DraftOrderCard { Layout.fillWidth: true; client: "НеоСфера"; start: "2026-12-20T14:30:00"; deadline: "2026-12-25T00:00:00"; amount: "50 000 ₽" }
        DraftDecisionRow { Layout.fillWidth: true }
        DraftOrderCard { Layout.fillWidth: true; amount: "0 ₽" }
        ConfirmationCard { Layout.fillWidth: true; question: "Удалить заказ «Съёмка»?"; details: "Заказ уйдёт в корзину, его можно будет вернуть."; confirmLabel: "Удалить"; destructive: true }
        ConfirmationCard { Layout.fillWidth: true; question: "Поменять сумму заказа на 60 000 ₽?"; confirmLabel: "Применить"; destructive: false }
        ThinkingBubble { }
        UndoStrip { Layout.fillWidth: true; text: "Внесено расходов: 2. Если ошибся — можно отменить одним нажатием, пока не отправил новое сообщение." }
        CreatedOrderActions { Layout.fillWidth: true }
    }
}
