import QtQuick

// A screen with a title bar of its own, which it drops when told it is embedded.
Item {
    objectName: "headedScreen"
    property bool embedded: false
}
