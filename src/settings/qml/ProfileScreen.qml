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

        Flickable {
            id: navScroll
            objectName: "navColumn"
            x: 0
            y: header.height + 18
            width: root.wide ? 292 : parent.width
            height: root.wide ? parent.height - y : navCard.implicitHeight
            contentHeight: navCard.implicitHeight
            clip: true
            interactive: root.wide
            SettingsNavigation { id: navCard; hub: hubState; width: navScroll.width }
        }

        Item {
            id: pane
            objectName: "sectionPane"
            x: root.wide ? 292 + 24 : 0
            y: root.wide ? navScroll.y : navScroll.y + navScroll.height + 20
            width: parent.width - x
            height: parent.height - y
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

    Component {
        id: viewComponent
        SettingsSectionView { hub: hubState; sectionKey: hubState.section; sectionTitle: hubState.current.label }
    }
}
