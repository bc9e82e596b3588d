import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell

// What to do next with the order just created: a row that scrolls sideways
// when the three do not fit, and says so by a fade and an arrow at the edge
// that hides the rest.
Item {
    id: root
    signal openTapped()
    signal sendTapped()
    signal expenseTapped()
    readonly property alias scrolls: flick.scrolls
    implicitHeight: row.implicitHeight
    // The page's own ground, for the fades to blend into.
    readonly property color ground: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
    Flickable {
        id: flick
        objectName: "createdOrderRow"
        anchors.fill: parent
        readonly property bool scrolls: contentWidth > width + 0.5
        contentWidth: row.implicitWidth + 28
        contentHeight: row.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: row
            x: 14
            spacing: 8
            ActionPill { objectName: "createdOpen"; icon: "external-link"; label: "Открыть заказ"; onTapped: root.openTapped() }
            // Only where the templates screen is registered: no dead button.
            ActionPill { objectName: "createdSend"; visible: Screens.has("templates"); icon: "send"; label: "Отправить клиенту"; onTapped: root.sendTapped() }
            ActionPill { objectName: "createdExpense"; icon: "receipt"; label: "Добавить расход"; onTapped: root.expenseTapped() }
        }
        // A wheel turned over the row moves it sideways.
        WheelHandler {
            target: flick
            enabled: flick.scrolls
            orientation: Qt.Vertical
            property: "contentX"
            rotationScale: -1
            onActiveChanged: if (!active) flick.returnToBounds()
        }
    }
    component EdgeCue: Item {
        id: cue
        property bool trailing: true
        width: 44; height: parent.height
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.alpha(root.ground, cue.trailing ? 0 : 1) }
                GradientStop { position: 1; color: Theme.alpha(root.ground, cue.trailing ? 1 : 0) }
            }
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            x: cue.trailing ? parent.width - width - 4 : 4
            name: cue.trailing ? "chevron-right" : "chevron-left"; size: 16; colour: Theme.textSecondary
        }
        // A tap on the cue pages the row on.
        TapHandler {
            onTapped: flick.contentX = cue.trailing ? Math.min(flick.contentWidth - flick.width, flick.contentX + flick.width * 0.7)
                                                    : Math.max(0, flick.contentX - flick.width * 0.7)
        }
    }
    EdgeCue { objectName: "createdMoreRight"; anchors.right: parent.right; visible: flick.scrolls && flick.contentX < flick.contentWidth - flick.width - 1 }
    EdgeCue { objectName: "createdMoreLeft"; trailing: false; anchors.left: parent.left; visible: flick.scrolls && flick.contentX > 1 }
}
