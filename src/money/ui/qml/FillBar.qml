import QtQuick
import Tarvolen.Ui

// A thin bar filled to a fraction given by the view-model.
Rectangle {
    property real fill: 0
    property color fillColour: Theme.accentColor
    property real fillOpacity: 1
    implicitHeight: 6
    radius: height / 2
    color: Theme.alpha(Theme.textSecondary, 0.12)
    Rectangle {
        width: parent.width * Math.max(0, Math.min(1, parent.fill)); height: parent.height; radius: parent.radius
        color: Theme.alpha(parent.fillColour, parent.fillOpacity)
        visible: width > 0
    }
}
