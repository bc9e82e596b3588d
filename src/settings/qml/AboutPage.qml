import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// "О приложении" opened as a page of its own (palette, narrow menu): the same
// screen as in the hub, with the log opening over it.
StackView {
    id: stack
    objectName: "aboutPage"
    clip: true
    initialItem: AboutScreen { onOpenLog: stack.push(logView) }
    Component { id: logView; LogViewer { canGoBack: true; onBack: stack.pop() } }
}
