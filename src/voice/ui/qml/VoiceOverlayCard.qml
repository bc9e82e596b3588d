import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The voice overlay's look: the dimmed backdrop and the card of one mode
// ("listening", "processing", "result").
Item {
    id: root
    property string mode: "listening"
    property string live: ""
    property string result: ""
    signal cancelTapped()
    signal finishTapped()
    signal backdropTapped()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        MouseArea { objectName: "overlayBackdrop"; anchors.fill: parent; Accessible.ignored: true; onClicked: root.backdropTapped() }
    }
    Rectangle {
        id: card
        objectName: "overlayCard"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        height: content.implicitHeight + 36
        radius: 26
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(1, 1, 1, 0.92)
        border.width: 1; border.color: Theme.glassEdge
        Rectangle { z: -1; anchors.fill: parent; anchors.margins: -2; radius: 28; color: "transparent"; border.width: 2; border.color: Theme.alpha(Theme.accentColor, 0.18) }
        Rectangle { z: -2; anchors.fill: parent; radius: 26; color: Theme.surfaceRaised; opacity: Theme.dark ? 0.92 : 0 }
        MouseArea { anchors.fill: parent } // taps on the card never reach the backdrop
        ColumnLayout {
            id: content
            x: 18; y: 18; width: parent.width - 36
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    implicitWidth: 40; implicitHeight: 40; radius: 20
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#6457F5" }
                        GradientStop { position: 1; color: "#9A5CF6" }
                    }
                    Icon {
                        id: badgeIcon
                        anchors.centerIn: parent
                        size: 20; colour: "white"
                        name: root.mode === "processing" ? "loader-circle" : root.mode === "result" ? "check" : "mic"
                        RotationAnimation on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: root.mode === "processing" && Motion.active }
                    }
                }
                KitText {
                    objectName: "overlayTitle"
                    role: "heading"
                    text: root.mode === "processing" ? "Обрабатываю…" : root.mode === "result" ? "Готово" : "Слушаю…"
                }
                OverlayBars { visible: root.mode === "listening" }
                Item { Layout.fillWidth: true }
            }
            Flickable {
                id: textArea
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(160, overlayText.implicitHeight)
                contentHeight: overlayText.implicitHeight
                clip: true
                interactive: contentHeight > height
                onContentHeightChanged: contentY = Math.max(0, contentHeight - height)
                KitText {
                    id: overlayText
                    objectName: "overlayText"
                    width: textArea.width
                    role: "body"; wrapMode: Text.Wrap
                    readonly property bool placeholder: root.mode !== "result" && root.live.trim().length === 0
                    colour: placeholder ? Theme.textSecondary : Theme.textPrimary
                    text: root.mode === "result"
                          ? (root.result.length > 0 ? root.result : "Сделано.")
                          : (placeholder ? "Говорите — например «заверши заказ Ивана»…" : root.live)
                }
            }
            RowLayout {
                objectName: "overlayButtons"
                visible: root.mode === "listening"
                Layout.fillWidth: true
                spacing: 10
                PressScale {
                    objectName: "overlayCancel"
                    accessibleName: "Отмена"
                    Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: 48
                    tappable: true
                    onTapped: root.cancelTapped()
                    Rectangle { anchors.fill: parent; radius: 16; color: Theme.alpha(Theme.textPrimary, 0.07); border.width: 1; border.color: Theme.glassEdge }
                    KitText { anchors.centerIn: parent; role: "label"; text: "Отмена" }
                }
                PressScale {
                    objectName: "overlayDone"
                    accessibleName: "Готово"
                    Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: 48
                    tappable: true
                    onTapped: root.finishTapped()
                    Rectangle {
                        anchors.fill: parent; radius: 16
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "#6457F5" }
                            GradientStop { position: 1; color: "#9A5CF6" }
                        }
                    }
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Icon { name: "check"; size: 18; colour: "white"; anchors.verticalCenter: parent.verticalCenter }
                        KitText { role: "label"; colour: "white"; text: "Готово"; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
    }
}
