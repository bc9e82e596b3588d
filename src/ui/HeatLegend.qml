import QtQuick
import Tarvolen.Ui

Row {
    property string highLabel
    spacing: 0
    KitText { role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "пусто"; anchors.verticalCenter: parent.verticalCenter }
    Item { width: 6; height: 1 }
    Repeater {
        model: [0.09, 0.32, 0.55, 0.86]
        Row {
            anchors.verticalCenter: parent.verticalCenter
            Rectangle { width: 11; height: 11; radius: 3; color: Theme.alpha(Theme.accentColor, modelData) }
            Item { width: 3; height: 1 }
        }
    }
    KitText { role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: parent.highLabel; anchors.verticalCenter: parent.verticalCenter }
}
