import QtQuick
import Tarvolen.Ui

// One chapter of the menu: icon, title with the done mark, subtitle.
PressScale {
    id: root
    property var chapter: ({})
    property bool hovered: hover.containsMouse
    tappable: true
    implicitHeight: content.implicitHeight + 34
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.075 : 0.045)
        border.width: root.hovered ? 1 : 0.5
        border.color: root.hovered ? Qt.rgba(0.431, 0.349, 0.941, 0.55) : Qt.rgba(1, 1, 1, 0.10)
        Behavior on color { enabled: !Motion.animationsDisabled; ColorAnimation { duration: 140 } }
    }
    MouseArea { id: hover; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
    Column {
        id: content
        x: 17; y: 17
        width: parent.width - 34
        Rectangle {
            width: 40; height: 40; radius: 12
            color: Qt.rgba(0.431, 0.349, 0.941, 0.16)
            border.width: 0.5; border.color: Qt.rgba(0.482, 0.42, 1, 0.4)
            Icon { anchors.centerIn: parent; name: root.chapter.icon || "sparkles"; size: 19; colour: "#7B6BFF" }
        }
        Item { width: 1; height: 13 }
        Row {
            width: parent.width
            spacing: 6
            KitText {
                id: title
                width: Math.min(implicitWidth, parent.width - (mark.visible ? 21 : 0))
                role: "label"; styleSize: 15; styleWeight: 700; colour: "#F2F2F7"
                text: root.chapter.title || ""
                wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
            }
            Icon { id: mark; objectName: "chapterDone"; visible: !!root.chapter.done; name: "circle-check"; size: 15; colour: "#7B6BFF"; anchors.verticalCenter: title.verticalCenter }
        }
        Item { width: 1; height: 4 }
        KitText {
            width: parent.width
            role: "caption"; colour: "#A8A8B8"
            text: root.chapter.subtitle || ""
            wrapMode: Text.Wrap; maximumLineCount: 4; elide: Text.ElideRight
        }
    }
}
