import QtQuick
import Tarvolen.Ui

// The two-colour bar of income (green) against expense (red at 60 %).
Row {
    property var weights: [0, 1000]
    height: 6
    spacing: 0
    Rectangle { visible: parent.weights[0] > 0; height: 6; radius: 3; color: "#23C98C"; width: parent.width * parent.weights[0] / Math.max(1, parent.weights[0] + parent.weights[1]) }
    Rectangle { visible: parent.weights[1] > 0; height: 6; radius: 3; color: Theme.alpha("#FF5A6A", 0.6); width: parent.width * parent.weights[1] / Math.max(1, parent.weights[0] + parent.weights[1]) }
}
