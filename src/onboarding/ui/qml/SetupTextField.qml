import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// A field of the setup: rounded box, icon and border turning to the accent with the focus.
Item {
    id: root
    property alias text: input.text
    property string label
    property string icon
    property bool obscure: false
    property Component trailing: null
    property alias input: input
    signal edited(string text)
    signal submitted()
    readonly property color tone: input.activeFocus ? "#6E59F0" : Theme.alpha(Theme.textSecondary, 0.55)
    implicitHeight: 52
    // A screen reader drops the name of a password field: the box around it carries it.
    Accessible.role: obscure ? Accessible.Grouping : Accessible.NoRole
    Accessible.name: obscure ? label : ""
    Accessible.ignored: !obscure
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.dark ? Theme.inputFill : Theme.alpha(Theme.textPrimary, 0.04)
        border.width: 1
        border.color: input.activeFocus ? "#6E59F0" : Theme.glassEdge
        Behavior on border.color { enabled: Motion.active; ColorAnimation { duration: 140; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] } }
    }
    Icon {
        id: glyph
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon; size: 18; colour: root.tone
        Behavior on colour { enabled: Motion.active; ColorAnimation { duration: 140 } }
    }
    TextField {
        id: input
        objectName: root.objectName + "_input"
        anchors { left: glyph.right; leftMargin: 10; right: trail.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        background: null
        padding: 0
        color: Theme.textPrimary
        font: TextStyles.font("body")
        placeholderText: root.label
        Accessible.name: root.label
        Accessible.description: root.label
        placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.55)
        echoMode: root.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        selectByMouse: true
        onTextEdited: root.edited(text)
        onAccepted: root.submitted()
    }
    Loader {
        id: trail
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        sourceComponent: root.trailing
    }
}
