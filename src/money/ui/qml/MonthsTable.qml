import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// "ПО МЕСЯЦАМ": recognised, cash, expenses, profit and margin, with totals.
MoneyCard {
    id: card
    objectName: "monthsTable"
    property var table: ({})
    Row { spacing: 8; KitText { role: "kicker"; colour: Theme.textSecondary; text: "ПО МЕСЯЦАМ" } KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "признано против кассы, за полгода" } }
    component Cells: RowLayout {
        id: cr
        property string label
        property var cells: []
        property string margin
        property color labelColour: Theme.textSecondary
        property real size: 13
        property int weight: 600
        width: card.width - 2 * card.padding
        spacing: 6
        KitText { Layout.preferredWidth: 90; role: "label"; styleSize: cr.size; styleWeight: cr.weight; colour: cr.labelColour; text: cr.label; elide: Text.ElideRight }
        Repeater {
            model: cr.cells
            ToneText {
                required property var modelData
                Layout.fillWidth: true; Layout.preferredWidth: 1
                role: "label"; styleSize: cr.size; styleWeight: cr.weight
                tone: typeof modelData === "string" ? "secondary" : modelData.tone
                opacity: typeof modelData === "string" ? 1 : (modelData.faded ? 0.55 : 1)
                text: typeof modelData === "string" ? modelData : modelData.text
                wrapMode: Text.Wrap; maximumLineCount: 2
            }
        }
        KitText { Layout.preferredWidth: 78; role: "label"; styleSize: cr.size; colour: cr.margin === "—" ? Theme.alpha(Theme.textSecondary, 0.55) : Theme.textSecondary; text: cr.margin }
    }
    Cells { label: "Месяц"; cells: ["Признано", "Пришло", "Расходы", "Прибыль"]; margin: "Маржа"; size: 12 }
    Rectangle { width: parent.width; height: 1; color: Theme.hairline }
    KitText { visible: (card.table.skippedText || "") !== ""; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: card.table.skippedText || "" }
    Repeater {
        model: card.table.rows || []
        Cells { required property var modelData; label: modelData.label; cells: modelData.cells; margin: modelData.margin; labelColour: modelData.current ? Theme.textPrimary : Theme.textSecondary }
    }
    Rectangle { width: parent.width; height: 1; color: Theme.hairline }
    Cells { objectName: "totalRow"; label: "Итого"; cells: card.table.total ? card.table.total.cells : []; margin: card.table.total ? card.table.total.margin : ""; labelColour: Theme.textPrimary; size: 14; weight: 800 }
    Cells { visible: card.table.averageShown === true; label: "В среднем"; cells: card.table.average ? card.table.average.cells : []; margin: card.table.average ? card.table.average.margin : ""; weight: 400 }
}
