import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Settings

// Below 900 px: four swipeable pages, a header with the greeting, the menu
// handle at the screen edge and the side menu for everything else.
Item {
    id: root
    property alias state: shellState
    // The stored hand: the menu and its handle follow it live.
    readonly property bool rightHanded: NavHandedness.rightHanded
    NarrowShellState { id: shellState }
    readonly property real handleRoom: menuHandle.width

    StackView {
        id: stack
        objectName: "narrowStack"
        anchors.fill: parent
        initialItem: Item {
            PageHeader {
                id: header
                objectName: "narrowHeader"
                anchors.left: parent.left; anchors.right: parent.right
                title: shellState.headerTitle
                eyebrow: shellState.headerEyebrow
                fitTitle: true
                ImportantButton { objectName: "importantButton"; onTapped: root.openPage("important"); Item { objectName: "mtour_important"; anchors.fill: parent } }
                RoundIconButton {
                    objectName: "messagesButton"
                    Item { objectName: "mtour_messages"; anchors.fill: parent }
                    diameter: 42; icon: "message-circle"; tooltip: "Сообщения"; onTapped: root.openPage("messages")
                    MessagesButtonState { id: messagesBadge }
                    CountBadge { objectName: "messagesBadge"; count: messagesBadge.unreadCount; anchors.top: parent.top; anchors.right: parent.right; anchors.topMargin: -3; anchors.rightMargin: -4 }
                }
                RoundIconButton { visible: shellState.currentPage === 0; diameter: 42; icon: "sun"; tooltip: "Сводка дня"; onTapped: root.openPage("importantNow") }
                RoundIconButton { objectName: "assistantMore"; visible: shellState.currentPage === 2; diameter: 42; icon: "ellipsis"; tooltip: "Ещё"; onTapped: assistantMenu.open() }
            }
            UpdateBanner {
                id: updateBanner
                anchors.top: header.bottom
                anchors.left: parent.left; anchors.right: parent.right
                height: implicitHeight
                onOpenRequested: (key) => root.openPage(key)
            }
            SwipeView {
                id: pager
                objectName: "pager"
                anchors.top: updateBanner.bottom; anchors.bottom: parent.bottom
                anchors.left: parent.left; anchors.right: parent.right
                // The handle keeps its strip at its edge: nothing of a page lies under it,
                // a row that runs to the page's edge neither.
                anchors.leftMargin: root.rightHanded ? 0 : root.handleRoom
                anchors.rightMargin: root.rightHanded ? root.handleRoom : 0
                currentIndex: shellState.currentPage
                clip: true
                onCurrentIndexChanged: if (currentIndex !== shellState.currentPage) shellState.onSwiped(currentIndex)
                Repeater {
                    model: [["pulse", "Пульс"], ["work", "Работа"], ["assistant", "Ассистент"], ["finance", "Деньги"]]
                    // A page is built when it is first shown, or when a swipe
                    // starts to bring it in; until then it costs nothing. Each
                    // keeps to its own width: nothing of a neighbour shows at the edges.
                    SectionHost {
                        required property var modelData
                        required property int index
                        objectName: "narrowPage_" + modelData[0]
                        clip: true
                        layout: "narrow"; destinationKey: modelData[0]; title: modelData[1]; showHeader: false
                        deferred: !(SwipeView.isCurrentItem
                                    || (pager.contentItem.moving && Math.abs(index - pager.currentIndex) === 1))
                    }
                }
            }
            // The tour's mark of the page area.
            Item { objectName: "mtour_content"; x: pager.x; y: pager.y; width: pager.width; height: pager.height }
            MenuHandle {
                id: menuHandle
                objectName: "menuHandle"
                Item { objectName: "mtour_menu"; anchors.fill: parent }
                rightHanded: root.rightHanded
                anchors.bottom: parent.bottom; anchors.bottomMargin: 96
                x: root.rightHanded ? parent.width - width : 0
                onTapped: menu.open()
            }
        }
    }

    function openPage(key, properties) {
        stack.push(selfHeaded.indexOf(key) >= 0 ? hostedPage : titledPage, { key: key, pageProperties: properties || ({}) })
    }
    // Cards, lists and full-screen pages that draw their own header or close button.
    readonly property var selfHeaded: ["orderCard", "clientCard", "orderList", "focusMode", "important", "contractors", "importantNow", "chatRoom"]
    // Screens with a header of their own that keep only its actions under the page's title.
    readonly property var embeddedUnderTitle: ["trash", "achievements", "access", "integrations", "leadInbox", "marketDemo"]

    // Pages a screen opens through the registry (an order card, a list) draw
    // their own header.
    Component {
        id: hostedPage
        Rectangle {
            property string key
            property var pageProperties: ({})
            StackView.onRemoved: Screens.reportPageClosed(key)
            color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
            SectionHost { layout: "narrow"; anchors.fill: parent; destinationKey: parent.key; screenProperties: parent.pageProperties; showHeader: false }
        }
    }
    Connections {
        target: Screens
        function onPageRequested(key, properties) { root.openPage(key, properties) }
        function onClosePageRequested() { if (stack.depth > 1) stack.pop() }
        function onClosePagesRequested() { while (stack.depth > 1) stack.pop(StackView.Immediate) }
    }

    Component {
        id: titledPage
        Rectangle {
            property string key
            property var pageProperties: ({})
            StackView.onRemoved: Screens.reportPageClosed(key)
            color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
            PageHeader {
                id: ph
                objectName: "titledHeader"
                anchors.left: parent.left; anchors.right: parent.right
                title: shellState.titledPageTitle(parent.key)
                eyebrow: "ТАРВОЛЕН"
                canGoBack: true
                onBack: stack.pop()
            }
            SectionHost { layout: "narrow"; anchors.top: ph.bottom; anchors.bottom: parent.bottom; width: parent.width; destinationKey: parent.key; title: ph.title; showHeader: false; screenProperties: parent.pageProperties
                          embedScreen: root.embeddedUnderTitle.indexOf(parent.key) >= 0 }
        }
    }

    MobileMenu {
        id: menu
        parent: root
        shell: shellState
        rightHanded: root.rightHanded
        onHandChosen: (right) => AppearanceSettings.setNavHandednessStored(right)
        onPageChosen: (key) => root.openPage(key)
    }

    AssistantMenuSheet {
        id: assistantMenu
        objectName: "assistantMenu"
        parent: Overlay.overlay
        onChosen: (result) => shellState.assistantMenuChosen(result)
    }

    Connections {
        target: shellState
        function onTitledPageRequested(title, key) { root.openPage(key) }
        function onSideMenuOpenRequested() { if (!menu.opened) menu.open() }
        function onSideMenuCloseRequested() { if (menu.opened) menu.close() }
    }
    Keys.onBackPressed: (event) => { event.accepted = shellState.goBackOneTab() }
}
