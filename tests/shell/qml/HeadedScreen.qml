import QtQuick

// A screen with a header of its own that it leaves out when embedded.
Item {
    objectName: "headedScreen"
    property bool embedded: false
}
