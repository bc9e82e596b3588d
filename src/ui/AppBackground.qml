import QtQuick
import Tarvolen.Ui

// The still page background: a vertical gradient and two soft glows.
Item {
    id: root
    default property alias content: inner.data
    clip: true
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.backgroundTop }
            GradientStop { position: 1; color: Theme.backgroundBottom }
        }
    }
    RadialGlow { x: -90; y: -120; diameter: 360; colour: Theme.alpha(Theme.accentColor, Theme.dark ? 0.20 : 0.14) }
    RadialGlow { x: root.width - 400 + 110; y: root.height - 400 + 140; diameter: 400; colour: Theme.alpha(Theme.violet, Theme.dark ? 0.14 : 0.10) }
    Item { id: inner; anchors.fill: parent }
}
