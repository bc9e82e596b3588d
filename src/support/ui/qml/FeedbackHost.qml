import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Support

// The feedback form over the window: a dialog from 900 px, a bottom sheet
// below, over a black backdrop at 55 %.
Item {
    id: root
    objectName: "feedbackHost"
    property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool asSheet: windowWidth < 900
    property alias form: form
    signal closed()
    anchors.fill: parent
    focus: true
    Keys.onEscapePressed: if (!form.state.sending) root.closed()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.55)
        MouseArea { anchors.fill: parent; Accessible.ignored: true; onClicked: if (!form.state.sending) root.closed() }
    }
    Flickable {
        id: sheetScroll
        anchors.fill: parent
        contentHeight: Math.max(height, form.height + (root.asSheet ? 0 : 48))
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        FeedbackForm {
            id: form
            asSheet: root.asSheet
            wideWindow: !root.asSheet
            width: root.asSheet ? root.width : Math.min(470, root.width - 32)
            height: implicitHeight
            x: (root.width - width) / 2
            // A sheet stands on the bottom edge, lifted over an on-screen keyboard.
            y: root.asSheet ? sheetScroll.contentHeight - height - Qt.inputMethod.keyboardRectangle.height
                            : (sheetScroll.contentHeight - height) / 2
            onCloseRequested: root.closed()
            MouseArea { anchors.fill: parent; z: -1 } // taps on the card stay on it
        }
    }
    Component.onCompleted: form.field.forceActiveFocus()
}
