import QtQuick

// A section that remembers what it was told, to show whether it was rebuilt.
Item {
    objectName: "keptScreen"
    property int marks: 0
}
