import QtQuick
import Tarvolen.Ui

// One row inside a group card of the tabbed page: the dot, one or two lines
// and a text at the right.
PressScale {
    id: root
    property color dotColour: "#F5A623"
    property bool dotFilled: false
    property string first
    property int firstWeight: 600
    property real firstSize: 13
    property string second
    property int secondLines: 2
    property string sideText
    property color rightColour: Theme.alpha(Theme.textSecondary, 0.55)
    property int rightWeight: 400
    // A hairline above every row but the first of its card.
    property bool divider: false
    tappable: true
    implicitHeight: Math.max(lines.implicitHeight, 20) + 20
    Rectangle { visible: root.divider; x: 8; width: parent.width - 16; height: 0.6; color: Theme.hairline }
    StatusDot {
        id: dot
        x: 12; y: 10 + 5
        colour: root.dotColour; filled: root.dotFilled
    }
    Column {
        id: lines
        anchors { left: dot.right; leftMargin: 12; right: rightText.left; rightMargin: 10; top: parent.top; topMargin: 10 }
        spacing: 3
        KitText {
            objectName: "rowFirst"
            width: parent.width; maximumLineCount: 1; elide: Text.ElideRight
            role: "label"; styleSize: root.firstSize; styleWeight: root.firstWeight; text: root.first
        }
        KitText {
            visible: root.second !== ""
            width: parent.width; maximumLineCount: root.secondLines; wrapMode: Text.Wrap; elide: Text.ElideRight
            role: "caption"; colour: Theme.textSecondary; text: root.second
        }
    }
    KitText {
        id: rightText
        objectName: "rowRight"
        anchors { right: parent.right; rightMargin: 12; top: parent.top; topMargin: 11 }
        role: "caption"; styleWeight: root.rightWeight; colour: root.rightColour; text: root.sideText
    }
}
