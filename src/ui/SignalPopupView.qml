import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// One in-app signal card: kind icon, title, body, close.
// signal_: {title, body, kind, loud}; a tap on the card is `activated`, the cross `close`.
Item {
    id: root
    property var signal_: ({})
    property bool wide: true
    signal close()
    signal activated()
    readonly property string kind: signal_.kind || ""
    readonly property string iconName: kind === "deadline" ? "alarm-clock" : kind === "stage" ? "list-checks"
                                      : kind === "message" ? "message-circle" : kind === "system" ? "check" : "bell"
    readonly property color kindColour: (kind === "deadline" || kind === "stage") ? Theme.warningColor
                                      : kind === "system" ? Theme.successColor : Theme.accentBright
    readonly property string bodyText: (signal_.body || "").trim()
    property real t: Motion.active ? 0 : 1
    width: wide ? 380 : (parent ? parent.width : 380)
    implicitHeight: card.height
    opacity: t
    transform: Translate { x: root.wide ? (1 - root.t) * root.width / 4 : 0; y: root.wide ? 0 : (1 - root.t) * root.height / 4 }
    NumberAnimation on t { id: entrance; running: false; from: 0; to: 1; duration: 320; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase }
    Component.onCompleted: if (t < 1) entrance.start()

    PressScale {
        id: card
        width: root.width
        height: content.implicitHeight + 24
        tappable: true
        onTapped: root.activated()
        RaisedCard { anchors.fill: parent; radius: 20 }
        RowLayout {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 10; topMargin: 12 }
            spacing: 0
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 34; implicitHeight: 34; radius: 14
                color: Theme.alpha(root.kindColour, 0.16)
                Icon { anchors.centerIn: parent; name: root.iconName; size: 18; colour: root.kindColour }
            }
            Item { implicitWidth: 12 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                KitText { Layout.fillWidth: true; role: "label"; text: root.signal_.title || ""; wrapMode: Text.Wrap; maximumLineCount: 2 }
                KitText { Layout.fillWidth: true; visible: root.bodyText.length > 0; role: "caption"; colour: Theme.textSecondary
                          text: root.signal_.body || ""; wrapMode: Text.Wrap; maximumLineCount: 3 }
            }
            Item { implicitWidth: 6 }
            RoundIconButton { objectName: "signalClose"; z: 200; Layout.alignment: Qt.AlignTop; diameter: 30; icon: "x"; onTapped: root.close() }
        }
    }
}
