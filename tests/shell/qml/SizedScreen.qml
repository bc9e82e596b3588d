import QtQuick

// A section that notes the width it was made at and each change after it.
Item {
    objectName: "sizedScreen"
    property real madeWidth: -1
    property int widthChanges: 0
    Component.onCompleted: madeWidth = width
    onWidthChanged: if (madeWidth >= 0) ++widthChanges
}
