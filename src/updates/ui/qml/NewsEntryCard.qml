import QtQuick
import Tarvolen.Ui
import Tarvolen.Updates

// One entry of the feed: a release or an announcement.
SurfaceCard {
    id: root
    required property var entry
    signal linkRequested(string link)
    objectName: "newsEntry"
    padding: 18
    Column {
        width: parent.width
        spacing: 10
        Row {
            spacing: 10
            KitText { role: "caption"; colour: Theme.textSecondary; text: root.entry.date; anchors.verticalCenter: parent.verticalCenter }
            Rectangle {
                visible: root.entry.release
                anchors.verticalCenter: parent.verticalCenter
                radius: height / 2
                width: pill.implicitWidth + 16; height: pill.implicitHeight + 6
                color: "transparent"
                border.width: 1; border.color: Qt.rgba(0.43, 0.35, 0.94, 0.45)
                KitText { id: pill; anchors.centerIn: parent; role: "kicker"; colour: "#7B6BFF"; text: "РЕЛИЗ" }
            }
        }
        KitText { objectName: "newsTitle"; width: parent.width; role: "heading"; text: root.entry.title; wrapMode: Text.Wrap }
        CollapsibleText { visible: root.entry.body.length > 0; width: parent.width; text: root.entry.body }
        Item {
            objectName: "newsLink"
            visible: root.entry.link.length > 0
            width: linkRow.implicitWidth; height: linkRow.implicitHeight
            Row {
                id: linkRow
                spacing: 6
                KitText { role: "labelLarge"; colour: "#7B6BFF"; text: "Подробнее" }
                Icon { name: "external-link"; size: 14; colour: "#7B6BFF"; anchors.verticalCenter: parent.verticalCenter }
            }
            TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.linkRequested(root.entry.link) }
        }
        Loader {
            width: parent.width
            active: root.entry.newsId >= 0
            visible: active
            sourceComponent: NewsCommentsThread { width: parent ? parent.width : 0; newsId: root.entry.newsId }
        }
    }
}
