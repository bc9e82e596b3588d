import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// One expense of the slice; the end group shows while the row is hovered.
HoverRow {
    id: r
    property var row: ({})
    signal open()
    signal remove()
    tappable: row.opensOrder === true
    onTapped: if (row.opensOrder) open()
    implicitHeight: 52
    RowLayout {
        width: parent.width; spacing: 10
        Rectangle {
            width: 34; height: 34; radius: 10
            color: Theme.alpha(r.row.clientPaid ? Theme.textSecondary : "#FF5A6A", 0.14)
            Icon { anchors.centerIn: parent; size: 16; name: r.row.business ? "building-2" : "receipt"; colour: r.row.clientPaid ? Theme.textSecondary : "#FF5A6A" }
        }
        Column {
            Layout.fillWidth: true
            KitText { width: parent.width; text: r.row.title || ""; elide: Text.ElideRight; maximumLineCount: 1 }
            KitText { width: parent.width; role: "caption"; colour: Theme.textSecondary; text: r.row.subtitle || ""; elide: Text.ElideRight; maximumLineCount: 1 }
        }
        ColorTag { visible: r.row.clientPaid === true; text: "платит клиент"; colour: Theme.textSecondary }
        ToneText { role: "label"; styleWeight: 700; tone: r.row.tone || "red"; text: r.row.amountText || "" }
        Row {
            opacity: r.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 140 } }
            spacing: 4
            Item { width: 16; height: 16; Icon { visible: r.row.opensOrder === true; name: "chevron-right"; size: 16; colour: Theme.textSecondary } }
            RoundIconButton { objectName: "deleteExpense"; enabled: r.hovered; diameter: 28; icon: "trash-2"; tooltip: "Удалить"; onTapped: r.remove() }
        }
    }
}
