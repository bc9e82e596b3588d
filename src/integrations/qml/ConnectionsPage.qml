import QtQuick
import Tarvolen.Integrations

// "Все подключения" opened as a page of the shell (palette, narrow menu): the
// same screen as in the settings pane, inside the margins of the other pages.
Item {
    id: root
    signal openPage(string target)
    IntegrationsScreen {
        objectName: "connectionsScreen"
        anchors.fill: parent
        // 16 px on a narrow page, as the profile's pages; 20 on the desktop.
        readonly property real side: root.width < 700 ? 16 : 20
        anchors.leftMargin: side; anchors.rightMargin: side; anchors.topMargin: 12
        onOpenPage: (target) => root.openPage(target)
    }
}
