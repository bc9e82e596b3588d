import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The money page's way to the results card.
SurfaceCard {
    id: root
    radius: 20
    tappable: true
    implicitHeight: row.implicitHeight + 2 * padding
    onTapped: sheetLoader.active = true
    RowLayout {
        id: row
        width: root.width - 2 * root.padding
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 38; Layout.preferredHeight: 38; radius: 14
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#6457F5" }
                GradientStop { position: 1; color: "#9A5CF6" }
            }
            Icon { anchors.centerIn: parent; name: "share-2"; size: 18; colour: "white" }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            KitText { width: parent.width; role: "heading"; styleSize: 15; text: "Поделиться итогами месяца" }
            KitText { width: parent.width; role: "caption"; colour: Theme.textSecondary; text: "Красивая карточка для соцсетей" }
        }
        Icon { name: "chevron-right"; size: 22; colour: Theme.textSecondary }
    }
    // The sheet is made for each opening, so its report is fresh.
    Loader {
        id: sheetLoader
        active: false
        sourceComponent: ResultsShareSheet {
            onClosed: sheetLoader.active = false
            onUnavailable: sheetLoader.active = false
        }
    }
}
