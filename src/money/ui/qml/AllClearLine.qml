import QtQuick
import Tarvolen.Ui
import Tarvolen.Money

// The assistant's line when the check found nothing; a failed check says so instead.
Row {
    id: root
    property bool desktop: false
    property alias state: vm
    AllClearState { id: vm }
    visible: vm.ready && (vm.failed || vm.count === 0)
    spacing: 8
    Icon { name: vm.failed ? "triangle-alert" : "check"; size: root.desktop ? 14 : 15; colour: vm.failed ? "#F5A623" : "#23C98C"; anchors.verticalCenter: parent.verticalCenter }
    KitText { objectName: "allClearText"; width: root.width - 24; role: root.desktop ? "captionLarge" : "caption"; colour: Theme.textSecondary; text: vm.text; elide: Text.ElideRight }
}
