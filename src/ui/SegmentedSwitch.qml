import QtQuick
import Tarvolen.Ui

// Choose one of a few options: the thumb slides to the chosen one.
// options: [{value, label, icon}]
Rectangle {
    id: root
    property var options: []
    property var value
    signal changed(var value)
    readonly property int selectedIndex: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === value) return i
        return 0
    }
    readonly property real share: options.length > 0 ? (width - 8) / options.length : 0
    implicitWidth: 320
    implicitHeight: 46
    radius: 20
    color: Theme.glassFill
    border.width: 1; border.color: Theme.glassEdge
    clip: true

    Rectangle {
        id: thumb
        objectName: "thumb"
        y: 4; height: parent.height - 8
        width: root.share
        x: 4 + root.selectedIndex * root.share
        radius: 14
        color: Theme.alpha(Theme.accentColor, 0.14)
        border.width: 1; border.color: Theme.alpha(Theme.accentColor, 0.32)
        Behavior on x { enabled: Motion.active; NumberAnimation { duration: 260; easing.type: Easing.Bezier; easing.bezierCurve: Theme.softEase } }
    }
    Row {
        x: 4; y: 4
        Repeater {
            model: root.options
            Item {
                width: root.share; height: root.height - 8
                objectName: "option_" + modelData.value
                readonly property bool selected: index === root.selectedIndex
                property real radius: 14
                activeFocusOnTab: root.enabled
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.focusable: true
                Accessible.onPressAction: root.changed(modelData.value)
                Keys.onPressed: (event) => { if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { event.accepted = true; root.changed(modelData.value) } }
                FocusRing { outset: 0 }
                readonly property color tone: selected ? (Theme.dark ? Theme.accentBright : Theme.accentColor) : Theme.textSecondary
                Row {
                    id: segment
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { id: segmentIcon; visible: !!modelData.icon; name: modelData.icon || ""; size: 17; colour: tone; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        // A label longer than its share is elided inside the share.
                        width: Math.min(implicitWidth, segment.parent.width - 8 - (segmentIcon.visible ? segmentIcon.width + segment.spacing : 0))
                        text: modelData.label; color: tone
                        font.family: "Inter"; font.pixelSize: 14; font.letterSpacing: -0.2
                        font.weight: selected ? 700 : 500
                        elide: Text.ElideRight; maximumLineCount: 1
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.changed(modelData.value) }
            }
        }
    }
}
