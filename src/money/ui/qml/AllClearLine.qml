import QtQuick
import Tarvolen.Ui
import Tarvolen.Money

// The line that stands for an empty list of findings; a failed check says so
// instead. A host that ran the check itself (fromHost) gives its outcome.
Row {
    id: root
    property bool desktop: false
    property bool fromHost: false
    property bool failedGiven: false
    property alias state: vm
    AllClearState { id: vm; autoLoad: !root.fromHost }
    readonly property bool failed: fromHost ? failedGiven : vm.failed
    visible: fromHost || (vm.ready && (vm.failed || vm.count === 0))
    spacing: 8
    Icon { name: root.failed ? "triangle-alert" : "check"; size: root.desktop ? 14 : 15; colour: root.failed ? "#F5A623" : "#23C98C"; anchors.verticalCenter: parent.verticalCenter }
    KitText { objectName: "allClearText"; width: root.width - 24; role: root.desktop ? "captionLarge" : "caption"; colour: Theme.textSecondary
              text: root.fromHost ? vm.textFor(root.failedGiven) : vm.text; elide: Text.ElideRight; wrapMode: Text.Wrap; maximumLineCount: 2 }
}
