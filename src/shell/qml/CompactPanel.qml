import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell

// The compact always-on-top window. The pomodoro panel comes with time
// tracking; until then this says so and leads back to the full window.
Rectangle {
    id: panel
    objectName: "compactPanel"
    color: Theme.surfaceRaised
    border.width: 1; border.color: Theme.glassEdge
    radius: 14
    MouseArea {
        anchors.fill: parent
        onPressed: WindowTray.startWindowDrag()
    }
    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 6
        KitText { role: "kickerLarge"; colour: Theme.warningColor; text: "ПОМИДОР" }
        KitText { role: "heading"; text: "Таймер фокуса"; width: parent.width }
        KitText { role: "caption"; colour: Theme.textSecondary; text: "раздел в работе"; width: parent.width }
    }
    RoundIconButton {
        anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 12
        icon: "maximize-2"; tooltip: "Открыть ТАРВОЛЕН"
        onTapped: WindowTray.exitCompactMode()
    }
}
