import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Shell

// The narrow shell's side menu: the four pages and every other section. A
// panel of the shell itself rather than a toolkit drawer, so it scales with
// the shell and slides from the chosen hand's edge.
Item {
    id: drawer
    objectName: "mobileMenu"
    required property NarrowShellState shell
    property bool rightHanded: true
    property bool opened: false
    readonly property real panelWidth: ShellLayout.menuWidth(width)
    property real position: opened ? 1 : 0
    signal pageChosen(string key)
    signal handChosen(bool right)
    function open() { opened = true; panel.forceActiveFocus() }
    function close() { opened = false }
    onOpenedChanged: opened ? shell.menuOpened() : shell.menuClosed()
    anchors.fill: parent
    z: 100
    visible: position > 0
    Behavior on position { enabled: Motion.active; NumberAnimation { duration: 240; easing.type: Easing.Bezier; easing.bezierCurve: Theme.softEase } }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.45 * drawer.position
        MouseArea { anchors.fill: parent; Accessible.ignored: true; onClicked: drawer.close() }
    }
    Item {
        id: panel
        width: drawer.panelWidth
        height: drawer.height
        x: drawer.rightHanded ? drawer.width - width * drawer.position : -width * (1 - drawer.position)
        Keys.onEscapePressed: drawer.close()
        // Taps on the panel stay on it.
        MouseArea { anchors.fill: parent }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? "#14141C" : "#FFFFFF" }
            GradientStop { position: 1; color: Theme.dark ? "#0C0C12" : "#F5F5F8" }
        }
        Rectangle {
            x: drawer.rightHanded ? 0 : parent.width - 1
            width: 1; height: parent.height
            color: Theme.dark ? Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.22) : Theme.glassEdge
        }
    }
    Item {
        anchors.fill: parent
        Item {
            id: header
            width: parent.width; height: 56
            Rectangle {
                id: tile
                x: 18; y: 14; width: 30; height: 30; radius: 9; color: Theme.accentColor
                Text { anchors.centerIn: parent; font.family: "Manrope"; font.pixelSize: 15; font.weight: Font.Bold; color: "white"; text: "Т" }
            }
            KitText {
                anchors.left: tile.right; anchors.leftMargin: 11; anchors.verticalCenter: tile.verticalCenter
                role: "heading"; styleSpacing: 1.4
                text: "ТАРВОЛЕН"
            }
            RoundIconButton { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: tile.verticalCenter; diameter: 34; icon: "x"; tooltip: "Закрыть"; onTapped: drawer.close() }
        }
        ListView {
            id: list
            anchors.top: header.bottom; anchors.bottom: footer.top
            width: parent.width
            leftMargin: 12; rightMargin: 12; topMargin: 4; bottomMargin: 12
            clip: true
            model: drawer.shell.menuEntries
            section.property: "group"
            section.delegate: SectionLabel { required property string section; objectName: "menuGroup"; width: list.width - 24; title: section }
            delegate: Item {
                id: entry
                required property var modelData
                readonly property bool selected: modelData.page >= 0 && modelData.page === drawer.shell.currentPage
                width: ListView.view.width - 24
                height: 46
                Rectangle {
                    anchors.fill: parent; anchors.topMargin: 1; anchors.bottomMargin: 1
                    radius: 20
                    color: entry.selected ? Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.12) : "transparent"
                    Rectangle { visible: entry.selected; x: 0; y: 9; width: 3; height: parent.height - 18; radius: 1.5; color: Theme.accentBright }
                    Rectangle {
                        id: iconBox
                        x: 12; anchors.verticalCenter: parent.verticalCenter
                        width: 26; height: 26; radius: 8
                        color: entry.modelData.accent ? Theme.accentColor : "transparent"
                        Icon {
                            anchors.centerIn: parent
                            name: entry.modelData.icon
                            size: entry.modelData.accent ? 16 : 20
                            colour: entry.modelData.accent ? "white" : entry.selected ? Theme.accentBright : Theme.textSecondary
                        }
                    }
                    KitText {
                        anchors.left: iconBox.right; anchors.leftMargin: 13
                        anchors.right: badge.visible ? badge.left : parent.right
                        anchors.rightMargin: badge.visible ? 8 : 12
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "menuLabel"
                        role: "body"
                        styleWeight: entry.selected ? 700 : 500
                        colour: entry.selected ? Theme.accentBright : Theme.textPrimary
                        text: entry.modelData.label
                    }
                    Rectangle {
                        id: badge
                        objectName: "menuBadge_" + entry.modelData.key
                        readonly property var info: drawer.shell.menuBadges[entry.modelData.key]
                        visible: info !== undefined
                        anchors.right: parent.right; anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        height: 18; radius: 9
                        width: Math.max(18, badgeText.implicitWidth + 10)
                        color: info && info.hot ? Theme.warningColor : Theme.accentColor
                        Text {
                            id: badgeText
                            objectName: "menuBadgeText"
                            anchors.centerIn: parent
                            text: badge.info ? (badge.info.count > 99 ? "99+" : String(badge.info.count)) : ""
                            color: badge.info && badge.info.hot ? "#412402" : "white"
                            font.family: "Inter"; font.pixelSize: 11; font.weight: Font.Bold
                            lineHeight: 1.0
                        }
                    }
                    TapArea {
                        anchors.fill: parent
                        onActivated: {
                            drawer.close()
                            if (entry.modelData.page >= 0)
                                drawer.shell.selectMobileTab(entry.modelData.page, true)
                            else
                                drawer.pageChosen(entry.modelData.key)
                        }
                    }
                }
            }
        }
        Item {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width
            height: 62 + 10 + 46
            Rectangle { width: parent.width; height: 0.6; color: Theme.hairline }
            Rectangle {
                id: profileRow
                x: 12; y: 10; width: parent.width - 24; height: 52; radius: 20
                color: "transparent"
                Rectangle {
                    id: avatar
                    x: 6; anchors.verticalCenter: parent.verticalCenter
                    width: 34; height: 34; radius: 10
                    color: Theme.glassFill; border.width: 1; border.color: Theme.glassEdge
                    Icon { anchors.centerIn: parent; name: "user"; size: 17; colour: Theme.textSecondary; visible: drawer.shell.greetingName.length === 0 }
                    KitText { anchors.centerIn: parent; visible: drawer.shell.greetingName.length > 0; role: "label"; text: Kit.initials(drawer.shell.greetingName) }
                }
                Column {
                    anchors.left: avatar.right; anchors.leftMargin: 11
                    anchors.right: chevron.left; anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    KitText { role: "body"; styleWeight: 600; width: parent.width; text: drawer.shell.greetingName.length > 0 ? drawer.shell.greetingName : "Профиль" }
                    KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; text: "Профиль и настройки" }
                }
                Icon { id: chevron; anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; colour: Theme.textSecondary; opacity: 0.55 }
                TapArea { anchors.fill: parent; onActivated: { drawer.close(); drawer.pageChosen("profile") } }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom; anchors.bottomMargin: 10
                spacing: 4
                Repeater {
                    model: [["Левая рука", false], ["Правая рука", true]]
                    Rectangle {
                        required property var modelData
                        readonly property bool chosen: drawer.rightHanded === modelData[1]
                        width: (drawer.panelWidth - 32) / 2; height: 34; radius: 17
                        color: chosen ? Theme.accentColor : Theme.glassFill
                        border.width: 1; border.color: Theme.glassEdge
                        KitText { anchors.centerIn: parent; role: "label"; colour: parent.chosen ? "white" : Theme.textPrimary; text: parent.modelData[0] }
                        TapArea { anchors.fill: parent; onActivated: { drawer.close(); drawer.handChosen(parent.modelData[1]) } }
                    }
                }
            }
        }
    }
    }
}
