import QtQuick
import Tarvolen.Ui

Item {
    implicitWidth: 100; implicitHeight: 22.5
    Rectangle { y: 11; width: parent.width; height: 0.5; color: Theme.hairline }
}
