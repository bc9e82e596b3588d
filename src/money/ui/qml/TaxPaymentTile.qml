import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// One tax payment: date badge, title, amount, countdown and the closing bar.
Rectangle {
    id: t
    property var tile: ({})
    readonly property color urgency: Tones.of(tile.tone)
    implicitHeight: col.implicitHeight + 24
    radius: 14
    color: Theme.inputFill
    border.width: 1; border.color: Theme.glassEdge
    RowLayout {
        id: col
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 12
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignTop
            width: 52; height: 56; radius: 12
            color: Theme.alpha(t.urgency, 0.12)
            Column { anchors.centerIn: parent
                KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "heading"; styleSize: 20; styleWeight: 800; colour: t.urgency; text: t.tile.day }
                KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "caption"; colour: t.urgency; text: t.tile.month } }
        }
        Column {
            Layout.fillWidth: true; spacing: 6
            RowLayout { width: parent.width
                KitText { Layout.fillWidth: true; text: t.tile.title || ""; elide: Text.ElideRight; maximumLineCount: 1 }
                KitText { role: "label"; styleSize: 15; styleWeight: 800; text: t.tile.amountText || "" } }
            KitText { role: "caption"; colour: t.urgency; text: t.tile.countdown || "" }
            FillBar { width: parent.width; height: 4; fill: t.tile.fill || 0; fillColour: t.urgency; fillOpacity: 0.75; color: Theme.alpha(Theme.glassEdge, 0.35) }
            KitText { visible: (t.tile.note || "") !== ""; width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 3; role: "caption"; colour: Theme.textSecondary; text: t.tile.note || "" }
        }
    }
}
