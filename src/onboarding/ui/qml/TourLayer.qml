import QtQuick
import Tarvolen.Onboarding

// The tour over every screen while one is shown.
Item {
    id: layer
    Loader {
        anchors.fill: parent
        active: Tour.shown
        sourceComponent: TourOverlay { tour: Tour.overlay }
    }
}
