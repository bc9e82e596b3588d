import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Voice

// The assistant menu's voice-call row; its tap closes the menu with "wake".
Item {
    id: root
    signal tapped()
    implicitHeight: 60
    readonly property color stateColour: WakeMode.wakeModeOn ? Theme.accentColor : Theme.textSecondary
    HoverRow {
        anchors.fill: parent
        anchors.leftMargin: 6; anchors.rightMargin: 6
        tappable: true
        onTapped: root.tapped()
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12; anchors.rightMargin: 12
            spacing: 14
            Icon { objectName: "wakeIcon"; name: WakeMode.wakeModeOn ? "mic" : "mic-off"; size: 20; colour: root.stateColour }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText { objectName: "wakeTitle"; Layout.fillWidth: true; role: "body"; elide: Text.ElideRight; text: "Голосовой вызов" }
                KitText {
                    objectName: "wakeSubtitle"
                    Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; elide: Text.ElideRight
                    text: WakeMode.wakeModeOn ? "Слушаю обращение «Тарволен»" : "Включить отклик на имя"
                }
            }
            KitText { objectName: "wakeState"; role: "label"; colour: root.stateColour; text: WakeMode.wakeModeOn ? "Вкл" : "Выкл" }
        }
    }
}
