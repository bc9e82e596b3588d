import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// Above the input bar while a recording runs: the bars, the time, the words
// so far, and once pinned "Отмена" and "Готово".
Rectangle {
    id: root
    property var voice: null
    readonly property bool pinned: voice ? voice.dictationPinned : false
    readonly property real pin: voice ? voice.pinProgress : 0
    readonly property string live: voice ? voice.liveText : ""
    implicitHeight: column.implicitHeight + 28
    radius: 20
    color: Theme.surfaceRaised
    border.color: Theme.alpha(Theme.accentColor, 0.3 + 0.4 * pin)
    border.width: 1 + pin
    Behavior on border.width { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }

    ColumnLayout {
        id: column
        x: 16; y: 14; width: parent.width - 32
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            DictationBars { Layout.preferredHeight: 22 }
            KitText {
                objectName: "panelTitle"
                Layout.fillWidth: true
                role: "heading"; elide: Text.ElideRight
                text: root.pinned ? "Запись, говорите" : "Слушаю"
            }
            KitText { objectName: "panelElapsed"; role: "body"; styleWeight: 700; text: root.voice ? root.voice.elapsedText : "00:00" }
        }
        Flickable {
            id: liveArea
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(150, liveText.implicitHeight)
            contentHeight: liveText.implicitHeight
            clip: true
            interactive: contentHeight > height
            onContentHeightChanged: contentY = Math.max(0, contentHeight - height)
            KitText {
                id: liveText
                objectName: "panelLiveText"
                width: liveArea.width
                role: "body"; wrapMode: Text.Wrap
                colour: root.live.trim().length > 0 ? Theme.textPrimary : Theme.textSecondary
                text: root.live.trim().length > 0 ? root.live.trim()
                    : "Говорите — текст появится здесь и останется на экране, ничего не потеряется"
            }
        }
        RowLayout {
            objectName: "panelHint"
            visible: !root.pinned
            Layout.fillWidth: true
            spacing: 8
            Icon { name: root.pin >= 1 ? "pin" : "chevrons-up"; size: 16; colour: Theme.textSecondary }
            KitText {
                Layout.fillWidth: true
                role: "caption"; colour: Theme.textSecondary
                wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                text: root.pin >= 1 ? "Запись закреплена" : "Отпустите — вставить · свайп вверх — закрепить"
            }
        }
        RowLayout {
            objectName: "panelButtons"
            visible: root.pinned
            Layout.fillWidth: true
            spacing: 10
            PressScale {
                objectName: "panelCancel"
                accessibleName: "Отмена"
                Layout.fillWidth: true; implicitHeight: 44
                tappable: true
                onTapped: root.voice.panelCancel()
                Rectangle { anchors.fill: parent; radius: 14; color: Theme.alpha(Theme.textPrimary, 0.06); border.width: 1; border.color: Theme.glassEdge }
                KitText { anchors.centerIn: parent; role: "label"; text: "Отмена" }
            }
            PressScale {
                objectName: "panelDone"
                accessibleName: "Готово"
                Layout.fillWidth: true; implicitHeight: 44
                tappable: true
                onTapped: root.voice.panelDone()
                Rectangle {
                    anchors.fill: parent; radius: 14
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#6457F5" }
                        GradientStop { position: 1; color: "#9A5CF6" }
                    }
                }
                KitText { anchors.centerIn: parent; role: "label"; colour: "white"; text: "Готово" }
            }
        }
    }
}
