import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Voice

// The assistant menu's voice-call row; its tap closes the menu with "wake".
Item {
    id: root
    signal tapped()
    implicitHeight: 60
    HoverRow {
        anchors.fill: parent
        anchors.leftMargin: 6; anchors.rightMargin: 6
        tappable: true
        onTapped: root.tapped()
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12; anchors.rightMargin: 12
            spacing: 14
            Icon { name: WakeMode.wakeModeOn ? "audio-lines" : "ear"; size: 20; colour: WakeMode.wakeModeOn ? Theme.accentBright : Theme.textSecondary }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText { Layout.fillWidth: true; role: "body"; elide: Text.ElideRight; text: WakeMode.wakeModeOn ? "Выключить голосовой вызов" : "Голосовой вызов" }
                KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; elide: Text.ElideRight; text: "скажите «Тарволен» с любого экрана" }
            }
        }
    }
}
