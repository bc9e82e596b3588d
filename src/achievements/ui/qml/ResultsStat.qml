import QtQuick
import Tarvolen.Ui

// One figure of the results card.
Rectangle {
    id: root
    property var stat: ({})
    readonly property bool accent: stat.accent === true
    radius: 14
    color: Qt.rgba(1, 1, 1, 0.06)
    border.width: 0.8; border.color: Qt.rgba(1, 1, 1, 0.10)
    implicitHeight: col.implicitHeight + 24
    Column {
        id: col
        x: 12; y: 12
        width: parent.width - 24
        spacing: 0
        Text { width: parent.width; text: root.stat.label || ""; color: Qt.rgba(1, 1, 1, 0.6); font.family: "Inter"; font.pixelSize: 12; font.weight: 600; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
        Item { width: 1; height: 5 }
        Text {
            width: parent.width
            text: root.stat.value || ""
            color: "white"; font.family: "Inter"; font.weight: 700
            font.pixelSize: root.accent ? 15 : 16
            wrapMode: Text.Wrap; maximumLineCount: root.accent ? 4 : 2; elide: Text.ElideRight
            lineHeightMode: Text.ProportionalHeight; lineHeight: 1.15
        }
        Item { visible: (root.stat.sub || "").length > 0; width: 1; height: 3 }
        Text {
            visible: (root.stat.sub || "").length > 0
            width: parent.width
            text: root.stat.sub || ""
            color: Qt.rgba(0x9A / 255, 0x5C / 255, 0xF6 / 255, 0.95); font.family: "Inter"; font.pixelSize: 12; font.weight: 600
            wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
        }
    }
}
