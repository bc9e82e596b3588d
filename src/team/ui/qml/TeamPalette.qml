pragma Singleton
import QtQuick

// Colours that carry meaning on the team screens.
QtObject {
    readonly property color red: "#FF5A6A"
    readonly property color amber: "#F5A623"
    readonly property color green: "#23C98C"
    readonly property color violet: "#7B6BFF"
    readonly property color accent: "#6E59F0"
}
