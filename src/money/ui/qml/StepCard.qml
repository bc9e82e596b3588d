import QtQuick
import Tarvolen.Ui

MoneyCard {
    id: c
    property string step
    property string title
    Row { spacing: 10
        Rectangle { width: 22; height: 22; radius: 11; color: Theme.alpha(Theme.accentColor, 0.16)
            KitText { anchors.centerIn: parent; role: "caption"; styleWeight: 800; colour: Theme.accentColor; text: c.step } }
        KitText { role: "label"; text: c.title; anchors.verticalCenter: parent.verticalCenter } }
}
