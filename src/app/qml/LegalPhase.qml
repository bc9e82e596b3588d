import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Documents
import Tarvolen.Onboarding

// The legal notice phase: the notice on a stack of its own, the documents over it.
GateBackdrop {
    id: phase
    signal done()
    readonly property alias stack: stack
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: LegalUpdateNotice {
            objectName: "gateLegalNotice"
            focus: true
            onAccepted: phase.done()
            onOpenDocument: (key) => stack.push(viewer, { documentKey: key })
        }
    }
    Component {
        id: viewer
        LegalDocumentScreen { embedded: false; canGoBack: true; onBack: stack.pop() }
    }
}
