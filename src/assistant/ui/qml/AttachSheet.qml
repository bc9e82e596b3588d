import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui

// What to read: a photo, pictures from the disk, or a file.
Popup {
    id: sheet
    signal chosen(string kind)
    parent: T.Overlay.overlay
    modal: true
    width: Math.min(460, parent ? parent.width - 16 : 460)
    x: ((parent ? parent.width : width) - width) / 2
    y: (parent ? parent.height : height) - height - 8
    padding: 12
    background: Rectangle { radius: 26; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
    contentItem: Column {
        spacing: 6
        KitText {
            width: parent.width; wrapMode: Text.Wrap
            bottomPadding: 6; leftPadding: 4; rightPadding: 4
            role: "caption"; colour: Theme.textSecondary
            text: "Прочитаю текст с фото или файла — заказ, переписку, накладную, договор. Разбираю на этом компьютере, оригинал никуда не уходит."
        }
        Repeater {
            model: [{ kind: "camera", icon: "camera", label: "Сфотографировать" },
                    { kind: "gallery", icon: "image", label: "Выбрать из галереи" },
                    { kind: "file", icon: "file-text", label: "Выбрать файл" }]
            PressScale {
                required property var modelData
                objectName: "attach_" + modelData.kind
                width: parent.width; height: 52
                tappable: true
                onTapped: { sheet.close(); sheet.chosen(modelData.kind) }
                Rectangle { anchors.fill: parent; radius: 14; color: "transparent"; border.width: 1; border.color: Theme.glassEdge }
                Row {
                    x: 14; anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: modelData.icon; size: 20; colour: Theme.accentBright }
                    KitText { anchors.verticalCenter: parent.verticalCenter; role: "label"; text: modelData.label }
                }
            }
        }
    }
}
