import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// "О приложении" opened as a page of its own (palette, narrow menu): the same
// screen as in the hub, inside the margins of the other settings pages, with
// the log opening over it.
StackView {
    id: stack
    objectName: "aboutPage"
    clip: true
    initialItem: Item {
        AboutScreen {
            objectName: "aboutScreen"
            anchors.fill: parent
            // 16 px on a narrow page, as the profile's pages; 20 on the desktop.
            readonly property real side: stack.width < 700 ? 16 : 20
            anchors.leftMargin: side; anchors.rightMargin: side; anchors.topMargin: 12
            onOpenLog: stack.push(logView)
        }
    }
    Component { id: logView; LogViewer { canGoBack: true; onBack: stack.pop() } }
}
