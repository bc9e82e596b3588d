import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// The desktop profile and settings hub: header, navigation, section pane.
Item {
    id: root
    objectName: "profileScreen"
    property alias hub: hubState
    ProfileScreenState { id: hubState; objectName: "hubState" }
    readonly property bool wide: content.width >= 1100
    // Below 1100 px the header and the navigation stand above the pane in one
    // column that scrolls; a chosen section docks the pane, a full view tall,
    // and while it is docked only the section scrolls (never one scroll inside
    // another). Its title's arrow goes back up to the navigation.
    property bool docked: false
    // The scroll moves once the tap that asked for it is over: a flickable
    // still finishing its own press would settle back where it was.
    function dock() { if (!root.wide) Qt.callLater(root.settle, true) }
    function undock() { Qt.callLater(root.settle, false) }
    function settle(dock) {
        docked = dock
        const to = dock ? pane.y : navScroll.y
        body.contentY = body.contentY // drops the docked binding below
        scroll.to = Math.max(0, Math.min(to, body.contentHeight - body.height))
        scroll.restart()
    }
    // Docked, the pane stays at the top even when the column above it grows.
    NumberAnimation {
        id: scroll; target: body; property: "contentY"
        duration: Motion.active ? 260 : 0; easing.type: Easing.Bezier; easing.bezierCurve: Theme.softEase
        onStopped: if (root.docked) body.contentY = Qt.binding(() => Math.max(0, Math.min(pane.y, body.contentHeight - body.height)))
    }
    onWideChanged: { scroll.stop(); docked = false; body.contentY = 0 }

    BusyIndicator { anchors.centerIn: parent; visible: hubState.loading; running: visible }

    Item {
        id: content
        visible: !hubState.loading
        width: Math.min(root.width - 56, 1580)
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        height: root.height - 24

        Flickable {
            id: body
            objectName: "profileBody"
            width: parent.width
            height: parent.height
            contentHeight: root.wide ? height : pane.y + pane.height
            interactive: !root.wide && !root.docked
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Connections {
                target: hubState
                function onSectionChanged() { root.dock() }
            }

            ProfileHeaderCard {
                id: header
                hub: hubState
                width: parent.width
                onChipChosen: (key) => { hubState.selectSection(key); root.dock() }
            }

            Flickable {
                id: navScroll
                objectName: "navColumn"
                x: 0
                y: header.height + 18
                width: root.wide ? 292 : parent.width
                height: root.wide ? body.height - y : navCard.implicitHeight
                contentHeight: navCard.implicitHeight
                clip: true
                interactive: root.wide
                boundsBehavior: Flickable.StopAtBounds
                SettingsNavigation { id: navCard; hub: hubState; width: navScroll.width; onChosen: (key) => { if (key !== "tour") root.dock() } }
            }

            Item {
                id: pane
                objectName: "sectionPane"
                x: root.wide ? 292 + 24 : 0
                y: root.wide ? navScroll.y : navScroll.y + navScroll.height + 20
                width: body.width - x
                height: root.wide ? body.height - y : body.height
                // Undocked, the pane below the navigation is a preview: the
                // column's scroll takes the wheel over it, a click docks it.
                TapArea { anchors.fill: parent; z: 1; visible: !root.wide && !root.docked; onActivated: root.dock() }
                Row {
                    id: titleBlock
                    x: 2
                    width: parent.width - 2
                    spacing: 12
                    RoundIconButton {
                        objectName: "backToSections"
                        visible: !root.wide
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "chevron-up"; diameter: 36; tooltip: "Все разделы"
                        onTapped: root.undock()
                    }
                    Column {
                        width: parent.width - (root.wide ? 0 : 36 + parent.spacing)
                        spacing: 3
                        KitText { objectName: "paneTitle"; role: "titleLarge"; text: hubState.current.label; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1 }
                        KitText { objectName: "paneSubtitle"; role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: hubState.current.subtitle; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1 }
                    }
                }
                Loader {
                    id: viewLoader
                    objectName: "sectionView"
                    enabled: root.wide || root.docked
                    y: titleBlock.height + 14
                    width: hubState.current.readFit ? Math.min(parent.width, 780) : parent.width
                    height: parent.height - y
                    anchors.horizontalCenter: parent.horizontalCenter
                    // A new key builds a new view, dropping pages opened in the old one.
                    sourceComponent: viewComponent
                    property string key: hubState.section
                    onKeyChanged: { sourceComponent = null; sourceComponent = viewComponent }
                }
            }
        }
    }

    Component {
        id: viewComponent
        SettingsSectionView { hub: hubState; sectionKey: hubState.section; sectionTitle: hubState.current.label }
    }
}
