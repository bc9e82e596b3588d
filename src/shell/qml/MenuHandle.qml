import QtQuick
import Tarvolen.Ui

// The tab at the screen edge that opens the side menu.
Item {
    id: handle
    property bool rightHanded: true
    signal tapped()
    width: 34; height: 128
    Rectangle {
        // Rounded on the inner side only: the outer corners hide past the edge.
        x: handle.rightHanded ? 0 : -16
        width: handle.width + 16; height: handle.height
        radius: 16
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? Qt.rgba(0.141, 0.141, 0.2, 0.94) : Qt.rgba(1, 1, 1, 0.98) }
            GradientStop { position: 1; color: Theme.dark ? Qt.rgba(0.09, 0.09, 0.122, 0.94) : Qt.rgba(0.945, 0.945, 0.961, 0.96) }
        }
        border.width: 1
        border.color: Theme.dark ? Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.45) : Theme.glassEdge
    }
    clip: true
    Column {
        anchors.centerIn: parent
        spacing: 8
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "menu"; size: 18; colour: Theme.accentBright }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: word.implicitHeight; height: word.implicitWidth
            KitText {
                id: word
                anchors.centerIn: parent
                rotation: 270
                font.family: "Inter"; font.pixelSize: 10; font.weight: Font.Bold; font.letterSpacing: 2
                colour: Theme.accentBright; text: "МЕНЮ"
            }
        }
    }
    TapArea { objectName: "menuHandleArea"; anchors.fill: parent; focusRadius: 16; name: "Открыть меню разделов"; onActivated: handle.tapped() }
}
