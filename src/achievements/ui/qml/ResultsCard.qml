import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The shareable results card, 4 : 5, always on its own dark background.
Item {
    id: root
    property var card: ({})
    implicitWidth: 360
    height: width / 0.8
    // Laid out at its own 360 px and scaled to the width it is given: on a
    // narrower sheet the wrapped figures pushed the footer off the card (and
    // out of the shared picture).
    Item {
        id: canvas
        width: 360; height: 450
        scale: root.width / 360
        transformOrigin: Item.TopLeft
        Rectangle {
            id: face
            anchors.fill: parent
            radius: 28
            clip: true
            gradient: Gradient {
                GradientStop { position: 0; color: "#17161F" }
                GradientStop { position: 1; color: "#0B0B0F" }
            }
            RadialGlow {
                diameter: 260
                x: face.width + 70 - diameter
                y: -90
                colour: Qt.rgba(0x6E / 255, 0x59 / 255, 0xF0 / 255, 0.45)
            }
        }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 22
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                BrandMark { size: 32 }
                Text { text: "ТАРВОЛЕН"; color: "white"; font.family: "Inter"; font.pixelSize: 15; font.weight: 800; font.letterSpacing: 1.4 }
                Item { Layout.fillWidth: true }
                Rectangle {
                    implicitWidth: period.implicitWidth + 20; implicitHeight: period.implicitHeight + 10
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.10)
                    border.width: 0.8; border.color: Qt.rgba(1, 1, 1, 0.18)
                    Text { id: period; objectName: "periodPill"; anchors.centerIn: parent; text: root.card.period || ""; color: "white"; font.family: "Inter"; font.pixelSize: 12; font.weight: 600 }
                }
            }
            Item { Layout.fillHeight: true }
            Text { text: root.card.caption || ""; color: Qt.rgba(1, 1, 1, 0.7); font.family: "Inter"; font.pixelSize: 14; font.weight: 600; font.letterSpacing: 0.2 }
            Item { implicitHeight: 8 }
            Text {
                objectName: "cardAmount"
                Layout.fillWidth: true
                text: root.card.amount || ""
                color: "white"
                font.family: "Inter"; font.pixelSize: 50; font.weight: 800; font.letterSpacing: -1.5
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 20
                lineHeightMode: Text.FixedHeight; lineHeight: 50
            }
            Item { Layout.fillHeight: true }
            GridLayout {
                Layout.fillWidth: true
                columns: 2; columnSpacing: 11; rowSpacing: 11
                Repeater {
                    model: root.card.stats || []
                    ResultsStat {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        stat: modelData
                    }
                }
            }
            Item { implicitHeight: 16 }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Qt.rgba(1, 1, 1, 0.10) }
            Item { implicitHeight: 12 }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 7
                Icon { name: "sparkles"; size: 14; colour: Qt.rgba(1, 1, 1, 0.7); anchors.verticalCenter: parent.verticalCenter }
                Text { objectName: "cardFooter"; text: "Создано в Tarvolen"; color: Qt.rgba(1, 1, 1, 0.7); font.family: "Inter"; font.pixelSize: 13; font.weight: 600; font.letterSpacing: 0.3 }
            }
        }
    }
}
