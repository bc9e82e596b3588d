import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings
import Tarvolen.Support

// "О приложении" as a page or a hub section: the screen, with the debug log
// opening over it.
StackView {
    id: stack
    objectName: "aboutPage"
    property bool embedded: false
    clip: true
    initialItem: Item {
        AboutScreen {
            anchors.fill: parent
            // 16 px on a narrow page, as the profile's pages; 20 on the desktop.
            readonly property real side: stack.width < 700 ? 16 : 20
            anchors.leftMargin: side; anchors.rightMargin: side
            embedded: stack.embedded
            showHeader: false
            onOpenLog: stack.push(logView)
        }
    }
    Component { id: logView; LogViewer { canGoBack: true; onBack: stack.pop() } }
}
