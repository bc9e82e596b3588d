import QtQuick
import Tarvolen.Achievements

// The results sheet opened from outside a money page (the assistant's command):
// made for one opening, done when the sheet closes or has nothing to show.
Item {
    id: host
    objectName: "resultsSheetHost"
    signal done()
    ResultsShareSheet {
        objectName: "resultsSheet"
        onClosed: host.done()
        onUnavailable: host.done()
    }
}
