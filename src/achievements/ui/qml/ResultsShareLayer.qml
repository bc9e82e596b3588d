import QtQuick
import Tarvolen.Achievements

// Over every screen: the results card's sheet when asked for by name. Takes
// no input of its own.
Item {
    id: layer
    objectName: "resultsShareLayer"
    Connections {
        target: ResultsShareRequests
        function onRequested() { sheetLoader.active = true }
    }
    // Made for each opening, so its report is fresh.
    Loader {
        id: sheetLoader
        active: false
        sourceComponent: ResultsShareSheet {
            onClosed: sheetLoader.active = false
            onUnavailable: sheetLoader.active = false
        }
    }
}
