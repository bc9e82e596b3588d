import QtQuick
import Tarvolen.Ui

// One order's time: title and duration, the share bar, the share and rate.
Column {
    id: root
    property var share: ({})
    spacing: 6
    Item {
        width: root.width
        height: title.implicitHeight
        KitText {
            id: title
            width: parent.width - duration.implicitWidth - 12
            role: "label"
            wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
            text: root.share.title || ""
        }
        KitText { id: duration; anchors.right: parent.right; role: "label"; styleWeight: 700; text: root.share.duration || "" }
    }
    Rectangle {
        width: root.width; height: 6; radius: 3
        color: Theme.alpha(Theme.textSecondary, 0.12)
        Rectangle { width: parent.width * (root.share.fraction || 0); height: 6; radius: 3; color: Theme.alpha("#F5A623", 0.8) }
    }
    KitText { role: "caption"; colour: Theme.textSecondary; text: root.share.shareText || "" }
}
