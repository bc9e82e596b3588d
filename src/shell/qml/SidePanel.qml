import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Shell

// The collapsible band of destinations on the left of the desktop shell.
Rectangle {
    id: panel
    required property DesktopShellState shell
    readonly property bool collapsed: shell.panelCollapsed
    readonly property color accent: "#6E59F0"
    width: collapsed ? 78 : 250
    Behavior on width { NumberAnimation { duration: Motion.active ? 220 : 0; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.2, 0, 0, 1, 1, 1] } }
    color: Theme.dark ? Qt.rgba(0, 0, 0, 0.18) : Qt.rgba(1, 1, 1, 0.28)
    clip: true

    Column {
        id: top
        anchors.left: parent.left; anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: panel.collapsed ? 10 : 14; anchors.rightMargin: anchors.leftMargin
        anchors.topMargin: 18
        spacing: 0

        Item {
            width: parent.width; height: 34 + 20
            Rectangle {
                id: brand
                x: 2; y: 4; width: 34; height: 34; radius: 10
                gradient: Gradient { GradientStop { position: 0; color: "#6457F5" } GradientStop { position: 1; color: "#9A5CF6" } }
                KitText { anchors.centerIn: parent; role: "heading"; colour: "white"; text: "Т" }
                TapArea { anchors.fill: parent; enabled: panel.collapsed; name: "Развернуть панель"; onActivated: panel.shell.togglePanel() }
                ToolTip.visible: panel.collapsed && brandHover.hovered
                ToolTip.text: "Развернуть панель · Ctrl B"
                HoverHandler { id: brandHover }
            }
            KitText {
                visible: !panel.collapsed
                anchors.left: brand.right; anchors.leftMargin: 11; anchors.verticalCenter: brand.verticalCenter
                role: "headingLarge"; styleSpacing: 1.2; text: "ТАРВОЛЕН"
            }
            Icon {
                visible: !panel.collapsed
                anchors.right: parent.right; anchors.rightMargin: 2; anchors.verticalCenter: brand.verticalCenter
                name: "panel-left-close"; size: 16; colour: Theme.textSecondary
                TapArea { anchors.fill: parent; anchors.margins: -6; focusRadius: 8; name: "Свернуть панель"; onActivated: panel.shell.togglePanel() }
                ToolTip.text: "Свернуть панель · Ctrl B"
            }
        }

        Rectangle {
            objectName: "searchButton"
            Item { objectName: "tour_search"; anchors.fill: parent }
            width: parent.width
            height: 40
            radius: 12
            color: Theme.inputFill
            border.width: 1; border.color: Theme.glassEdge
            Row {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left; anchors.leftMargin: panel.collapsed ? (parent.width - 16) / 2 : 11
                spacing: 9
                Icon { name: "search"; size: 16; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    visible: !panel.collapsed
                    role: "captionLarge"; colour: Theme.textSecondary; text: "Поиск, действие…"
                    width: 120; anchors.verticalCenter: parent.verticalCenter
                }
                KeyCap { visible: !panel.collapsed; text: "Ctrl K"; anchors.verticalCenter: parent.verticalCenter }
            }
            TapArea { id: searchArea; anchors.fill: parent; hoverEnabled: true; name: "Поиск и команды"; onActivated: panel.shell.openCommandPalette() }
            ToolTip.visible: panel.collapsed && searchArea.containsMouse
            ToolTip.text: "Поиск и команды · Ctrl K"
        }
        Item { width: 1; height: 12 }
    }

    ListView {
        id: list
        objectName: "sidePanelList"
        anchors.top: top.bottom; anchors.bottom: footer.top; anchors.bottomMargin: 8
        anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: panel.collapsed ? 10 : 14; anchors.rightMargin: anchors.leftMargin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: panel.shell.sidePanelItems
        // A window too short for the items at their full height (1280 × 800
        // at 125 %) draws them denser, so the last one is not left under the
        // profile tile; a shorter one still scrolls.
        readonly property int groupCount: {
            const items = panel.shell.sidePanelItems, seen = {}
            let n = 0
            for (let i = 0; i < items.length; ++i)
                if (!seen[items[i].group]) { seen[items[i].group] = true; ++n }
            return n
        }
        readonly property real fullHeight: panel.shell.sidePanelItems.length * (42 + 3) + groupCount * (panel.collapsed ? 25 : 38)
        readonly property bool dense: height < fullHeight
        // A short window leaves the last items below the fold: the indicator
        // says there is more, and the current item is always scrolled into view.
        // It runs in the panel's right margin, clear of the labels.
        ScrollIndicator.vertical: ScrollIndicator {
            objectName: "sidePanelScroll"
            parent: panel
            x: panel.width - width - 3; y: list.y; height: list.height
            active: list.contentHeight > list.height
        }
        function revealCurrent() {
            const items = panel.shell.sidePanelItems
            for (let i = 0; i < items.length; ++i) {
                const it = items[i]
                if (it.section.length > 0 ? panel.shell.section === it.section
                                          : (panel.shell.section.length === 0 && panel.shell.tab === it.tab)) {
                    positionViewAtIndex(i, ListView.Contain)
                    return
                }
            }
        }
        onHeightChanged: revealCurrent()
        Connections {
            target: panel.shell
            function onDestinationChanged() { list.revealCurrent() }
        }
        section.property: "group"
        section.delegate: Item {
            required property string section
            width: ListView.view.width
            height: panel.collapsed ? (list.dense ? 17 : 25) : groupText.implicitHeight + (list.dense ? 14 : 22)
            KitText {
                id: groupText
                visible: !panel.collapsed
                x: 10; y: list.dense ? 10 : 16
                role: "kickerLarge"; colour: Theme.textSecondary; text: parent.section
            }
            Rectangle { visible: panel.collapsed; x: 10; y: list.dense ? 9 : 14; width: parent.width - 20; height: 1; color: Theme.glassEdge }
        }
        delegate: Item {
            id: entry
            required property var modelData
            readonly property bool isSection: modelData.section.length > 0
            readonly property bool selected: isSection ? panel.shell.section === modelData.section
                                                       : (panel.shell.section.length === 0 && panel.shell.tab === modelData.tab)
            readonly property int count: modelData.key === "important" ? panel.shell.importantCount
                                         : modelData.key === "messages" ? panel.shell.unreadMessages : 0
            readonly property bool urgent: modelData.key === "important" && panel.shell.importantHot
            width: ListView.view.width
            height: (list.dense ? 36 : 42) + 3
            Rectangle {
                objectName: "navItem_" + entry.modelData.key
                Item { objectName: entry.modelData.tourTarget ? "tour_" + entry.modelData.tourTarget : ""; anchors.fill: parent }
                property bool selected: entry.selected
                width: parent.width; height: list.dense ? 36 : 42; radius: 12
                color: entry.selected ? Qt.rgba(0.431, 0.349, 0.941, 0.16) : "transparent"
                Icon {
                    id: icon
                    x: panel.collapsed ? (parent.width - 19) / 2 : 11
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.modelData.icon; size: 19
                    colour: entry.selected ? "#7B6BFF" : Theme.textSecondary
                    Rectangle {
                        visible: panel.collapsed && entry.count > 0
                        width: 7; height: 7; radius: 3.5
                        x: parent.width - 4; y: -2
                        color: entry.urgent ? "#F5A623" : Theme.textPrimary
                    }
                }
                KitText {
                    visible: !panel.collapsed
                    anchors.left: icon.right; anchors.leftMargin: 12
                    anchors.right: trail.left; anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    role: "labelLarge"
                    colour: entry.selected ? Theme.textPrimary : Theme.textSecondary
                    text: entry.modelData.label
                }
                Item {
                    id: trail
                    visible: !panel.collapsed
                    anchors.right: parent.right; anchors.rightMargin: 11
                    anchors.verticalCenter: parent.verticalCenter
                    width: childrenRect.width; height: childrenRect.height
                    CountBadge { count: entry.count; urgent: entry.urgent }
                    KeyCap {
                        visible: entry.count === 0 && panel.shell.hoveredLabel === entry.modelData.label
                        text: "Ctrl " + entry.modelData.digit
                    }
                }
                TapArea {
                    id: itemArea
                    anchors.fill: parent
                    hoverEnabled: true
                    // The count is part of what the entry says («Важное, 3»).
                    name: entry.count > 0 ? entry.modelData.label + ", " + entry.count : entry.modelData.label
                    focusOutset: 0
                    Accessible.checkable: true
                    Accessible.checked: entry.selected
                    onEntered: panel.shell.hoveredLabel = entry.modelData.label
                    onExited: panel.shell.clearHoveredLabel(entry.modelData.label)
                    onActivated: entry.isSection ? panel.shell.openSection(entry.modelData.section, 0)
                                               : panel.shell.selectTab(entry.modelData.tab)
                }
                ToolTip.visible: panel.collapsed && itemArea.containsMouse
                ToolTip.text: entry.modelData.label
            }
        }
    }

    Rectangle {
        id: footer
        objectName: "profileTile"
        Item { objectName: "tour_profile"; anchors.fill: parent }
        readonly property bool selected: panel.shell.section.length === 0 && panel.shell.tab === 4
        anchors.bottom: parent.bottom; anchors.bottomMargin: 16
        anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: panel.collapsed ? 10 : 14; anchors.rightMargin: anchors.leftMargin
        height: 32 + (panel.collapsed ? 12 : 18)
        radius: 14
        color: selected ? Qt.rgba(0.431, 0.349, 0.941, 0.12) : Theme.inputFill
        Rectangle {
            id: avatar
            x: panel.collapsed ? (parent.width - 32) / 2 : 9
            anchors.verticalCenter: parent.verticalCenter
            width: 32; height: 32; radius: 9
            gradient: Gradient { GradientStop { position: 0; color: "#6457F5" } GradientStop { position: 1; color: "#9A5CF6" } }
            Icon { anchors.centerIn: parent; name: "user"; size: 17; colour: "white" }
        }
        Column {
            visible: !panel.collapsed
            anchors.left: avatar.right; anchors.leftMargin: 10
            anchors.right: parent.right; anchors.rightMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            KitText { role: "labelLarge"; text: "Профиль"; width: parent.width }
            KitText { role: "captionLarge"; colour: Theme.textSecondary; text: "настройки, тема, данные"; width: parent.width }
        }
        TapArea { id: profileArea; anchors.fill: parent; hoverEnabled: true; name: "Профиль"; onActivated: panel.shell.selectTab(4) }
        ToolTip.visible: panel.collapsed && profileArea.containsMouse
        ToolTip.text: "Профиль"
    }
}
