pragma Singleton
import QtQuick
import Tarvolen.Ui

// The tone names of the money view-models, resolved against the palette.
QtObject {
    function of(t) {
        switch (t) {
        case "green": return Theme.successInk
        case "red": return Theme.dangerInk
        case "amber": return Theme.warningInk
        case "orange": return Theme.dark ? "#E8890C" : Theme.warningInk
        case "violet": return "#6E59F0"
        case "accent": return "#7B6BFF"
        case "secondary": return Theme.textSecondary
        case "faded": return Theme.alpha(Theme.textSecondary, 0.55)
        case "primary": case undefined: case "": return Theme.textPrimary
        default: return t
        }
    }
}
