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

    BusyIndicator { anchors.centerIn: parent; visible: hubState.loading; running: visible }

    Item {
        id: content
        visible: !hubState.loading
        width: Math.min(root.width - 56, 1580)
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        height: root.height - 24

        ProfileHeaderCard {
            id: header
            hub: hubState
            width: parent.width
            onChipChosen: (key) => hubState.selectSection(key)
        }

        // Below 1100 px the navigation stands above the pane; the two scroll
        // together and the pane keeps a full view's height, so a chosen
        // section is always reachable (it is scrolled to).
        Flickable {
            id: body
            objectName: "profileBody"
            y: header.height + 18
            width: parent.width
            height: parent.height - y
            contentHeight: root.wide ? height : pane.y + pane.height
            interactive: !root.wide
            clip: true
            Behavior on contentY { enabled: Motion.active; NumberAnimation { duration: 260; easing.type: Easing.Bezier; easing.bezierCurve: Theme.softEase } }
            Connections {
                target: hubState
                function onSectionChanged() { if (!root.wide) body.contentY = Math.max(0, Math.min(pane.y, body.contentHeight - body.height)) }
            }
            onWidthChanged: if (root.wide) contentY = 0

        Flickable {
            id: navScroll
            objectName: "navColumn"
            x: 0
            y: 0
            width: root.wide ? 292 : parent.width
            height: root.wide ? body.height : navCard.implicitHeight
            contentHeight: navCard.implicitHeight
            clip: true
            interactive: root.wide
            SettingsNavigation { id: navCard; hub: hubState; width: navScroll.width }
        }

        Item {
            id: pane
            objectName: "sectionPane"
            x: root.wide ? 292 + 24 : 0
            y: root.wide ? 0 : navScroll.height + 20
            width: body.width - x
            height: body.height
            Column {
                id: titleBlock
                x: 2
                width: parent.width - 2
                spacing: 3
                KitText { objectName: "paneTitle"; role: "titleLarge"; text: hubState.current.label; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1 }
                KitText { objectName: "paneSubtitle"; role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: hubState.current.subtitle; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1 }
            }
            Loader {
                id: viewLoader
                objectName: "sectionView"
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
