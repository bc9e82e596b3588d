import QtQuick
import Tarvolen.Ui

Item {
    implicitWidth: 25; implicitHeight: 26
    Rectangle { x: 12; width: 1; height: 26; color: Theme.hairline }
}
