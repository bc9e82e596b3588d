pragma Singleton
import QtQuick
import Tarvolen.Ui

// The colours of the result cards.
QtObject {
    readonly property color violet: "#6E59F0"
    readonly property color red: "#FF5A6A"
    readonly property color green: "#23C98C"
    readonly property color amber: "#F5A623"
    // The amount's violet, lifted toward white on the dark surface.
    readonly property color amount: Theme.dark ? Theme.mix(violet, "white", 0.34) : violet
}
