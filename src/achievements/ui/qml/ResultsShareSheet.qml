import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Achievements

// The results of the month or of all time as a card, shared as a PNG.
Popup {
    id: root
    property alias sheetState: st
    // Emitted once the report could not be computed: no sheet then.
    signal unavailable()
    modal: true
    parent: T.Overlay.overlay
    width: parent ? Math.min(parent.width, 420) : 400
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(0, parent.height - height) : 0
    padding: 20
    background: Rectangle {
        color: Theme.surface
        radius: 26
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 26; color: parent.color }
    }
    ResultsShareState {
        id: st
        onReportChanged: {
            if (st.ready) root.open()
            else if (st.failed) root.unavailable()
        }
    }
    contentItem: Column {
        spacing: 0
        Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 40; height: 4; radius: 2; color: Theme.hairline }
        Item { width: 1; height: 16 }
        ReportVariantSwitch { width: parent.width; value: st.variant; onChosen: (v) => st.variant = v }
        Item { width: 1; height: 16 }
        ResultsCard { id: card; objectName: "resultsCard"; width: parent.width; card: st.card }
        Item { width: 1; height: 18 }
        PressScale {
            id: shareButton
            objectName: "shareButton"
            width: parent.width; height: 54
            tappable: !st.busy
            onTapped: st.share(card)
            SoftShadow { colour: Theme.alpha("#6457F5", 0.4); offsetY: 8; blur: 22; spreadPx: -4; radius: 20 }
            Rectangle {
                anchors.fill: parent; radius: 20
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
            }
            Row {
                visible: !st.busy
                anchors.centerIn: parent
                spacing: 8
                Icon { name: "share-2"; size: 19; colour: "white"; anchors.verticalCenter: parent.verticalCenter }
                Text { text: "Поделиться"; color: "white"; font.family: "Inter"; font.pixelSize: 16; font.weight: 700; anchors.verticalCenter: parent.verticalCenter }
            }
            BusyIndicator { visible: st.busy; running: st.busy; anchors.centerIn: parent; width: 22; height: 22 }
        }
    }
}
