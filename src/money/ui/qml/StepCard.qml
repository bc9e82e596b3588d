import QtQuick
import Tarvolen.Ui

MoneyCard {
    id: c
    property string step
    property string title
    Row { width: parent.width; spacing: 10
        Rectangle { id: badge; width: 22; height: 22; radius: 11; color: Theme.alpha(Theme.accentColor, 0.16)
            KitText { anchors.centerIn: parent; role: "caption"; styleWeight: 800; colour: Theme.accentColor; text: c.step } }
        KitText { width: parent.width - badge.width - parent.spacing; wrapMode: Text.Wrap; role: "label"; text: c.title; anchors.verticalCenter: parent.verticalCenter } }
}
