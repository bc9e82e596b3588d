import QtQuick
import QtQuick.Layouts
import QtQuick.Dialogs
import Tarvolen.Ui
import Tarvolen.Voice

// Diagnostics: where the speech model lives and whether it is there.
PanelCard {
    id: root
    padding: 14
    SpeechModelRowState {
        id: row
        objectName: "speechModelState"
        onMessage: (text) => Overlay.showFloatingToast(text, false)
    }
    ColumnLayout {
        width: parent.width
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle { implicitWidth: 36; implicitHeight: 36; radius: 10; color: Theme.alpha(Theme.accentColor, 0.12); Icon { anchors.centerIn: parent; name: "mic"; size: 18; colour: Theme.accentColor } }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText { Layout.fillWidth: true; role: "body"; styleWeight: 600; text: "Распознавание речи" }
                KitText { objectName: "speechModelStateText"; Layout.fillWidth: true; role: "caption"; colour: row.ready ? Theme.successInk : Theme.textSecondary; wrapMode: Text.Wrap; text: row.stateText }
            }
        }
        KitText { objectName: "speechModelFolder"; Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; elide: Text.ElideMiddle; text: (row.usesDefault ? "Папка по умолчанию: " : "Папка: ") + row.folder }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            OutlineActionButton { objectName: "speechModelChoose"; icon: "folder-open"; label: "Выбрать папку…"; onTapped: picker.open() }
            OutlineActionButton { objectName: "speechModelDefault"; icon: "rotate-ccw"; label: "По умолчанию"; tappable: !row.usesDefault; opacity: tappable ? 1 : 0.45; onTapped: row.useDefault() }
            OutlineActionButton { objectName: "speechModelDownload"; icon: "download"; label: "Скачать"; tappable: !row.ready && !row.downloading; opacity: tappable ? 1 : 0.45; onTapped: row.download() }
        }
    }
    FolderDialog {
        id: picker
        title: "Папка с моделью распознавания"
        onAccepted: row.chooseFolder(selectedFolder.toString())
    }
}
