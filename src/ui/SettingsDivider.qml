import QtQuick
import Tarvolen.Ui

Item {
    implicitHeight: 1
    Rectangle { x: 14; width: parent.width - 28; height: 0.6; color: Theme.hairline }
}
