import QtQuick
import Tarvolen.Ui

// A change in percent: green up, red down; the fallback text when there is none.
Item {
    id: root
    property var delta: undefined
    property string fallback: ""
    readonly property bool hasDelta: delta !== undefined && delta !== null && !isNaN(delta)
    readonly property color colour: !hasDelta ? Theme.textSecondary : (delta >= 0 ? Theme.successColor : Theme.dangerColor)
    implicitWidth: hasDelta ? pill.width : plainText.implicitWidth
    implicitHeight: hasDelta ? pill.height : plainText.implicitHeight
    KitText { id: plainText; visible: !root.hasDelta; role: "caption"; colour: Theme.textSecondary; text: root.fallback.length ? root.fallback : "—" }
    Rectangle {
        id: pill
        visible: root.hasDelta
        width: row.implicitWidth + 18; height: row.implicitHeight + 8
        radius: height / 2
        color: Theme.alpha(root.colour, 0.12)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            Icon { name: root.hasDelta && root.delta >= 0 ? "arrow-up" : "arrow-down"; size: 11; colour: root.colour; anchors.verticalCenter: parent.verticalCenter }
            Figure { text: root.hasDelta ? Fmt.delta(root.delta) : ""; size: 12; weight: 700; colour: root.colour; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
