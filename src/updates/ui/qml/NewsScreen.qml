import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Updates
import Tarvolen.Shell

// "Новости": the history of versions and announcements, the newer release
// with its install, the state of the system and of this build.
Item {
    id: root
    property alias state: screen
    readonly property bool wide: width >= 1000
    NewsScreenState { id: screen; objectName: "screenState" }
    Component.onCompleted: screen.load()

    // Written in capitals: changing one font property would drop the role's font.
    component Caption: KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55) }

    component NoticeCard: SurfaceCard {
        id: notice
        readonly property var n: screen.notice
        visible: n.text !== undefined
        padding: 16
        tint: Theme.alpha(notice.n.colour ?? "#7B6BFF", 0.38)
        Row {
            width: parent.width
            spacing: 12
            Icon { name: notice.n.icon ?? "info"; size: 18; colour: notice.n.colour ?? "#7B6BFF" }
            Column {
                width: parent.width - 30
                spacing: 4
                KitText { role: "kicker"; colour: notice.n.colour ?? "#7B6BFF"; text: "СЕЙЧАС" }
                KitText { objectName: "noticeText"; width: parent.width; wrapMode: Text.Wrap; text: notice.n.text ?? "" }
            }
        }
    }

    component Entries: Column {
        spacing: 10
        Repeater {
            model: screen.feed
            delegate: NewsEntryCard {
                required property var modelData
                width: parent.width
                entry: modelData
                onLinkRequested: (link) => screen.openLink(link)
            }
        }
        Column {
            objectName: "emptyFeed"
            visible: screen.feed.length === 0
            width: parent.width
            topPadding: 48; bottomPadding: 48
            spacing: 10
            Icon { name: "newspaper"; size: 28; colour: Theme.textSecondary; anchors.horizontalCenter: parent.horizontalCenter }
            KitText {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                colour: Theme.textSecondary
                text: "Пока тихо. Новости о версиях и фичах появятся здесь."
            }
        }
    }

    component CurrentVersionCard: SurfaceCard {
        objectName: "currentVersionCard"
        padding: 16
        Row {
            width: parent.width
            spacing: 12
            Icon { name: screen.checked ? "circle-check" : "refresh-cw"; size: 22; colour: screen.checked ? "#23C98C" : Theme.textSecondary }
            Column {
                width: parent.width - 34
                spacing: 4
                KitText { role: "heading"; text: screen.checked ? "Версия свежая" : "Версия 1.4.23 Beta" }
                KitText { objectName: "currentLine"; role: "caption"; colour: Theme.textSecondary; text: screen.currentLine; width: parent.width; wrapMode: Text.Wrap }
            }
        }
        TapArea { anchors.fill: parent; enabled: !screen.checked; cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor; onActivated: screen.recheck() }
    }

    component FeedbackCard: SurfaceCard {
        objectName: "feedbackCard"
        padding: 16
        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                width: 40; height: 40; radius: 12; color: Qt.rgba(0.43, 0.35, 0.94, 0.16)
                Icon { anchors.centerIn: parent; name: "message-circle-heart"; size: 20; colour: "#7B6BFF" }
            }
            Column {
                // The badge, the chevron and the two gaps between the three.
                width: parent.width - 40 - 18 - 2 * 12
                spacing: 4
                KitText { role: "heading"; text: "Есть идея или что-то сломалось?"; width: parent.width; wrapMode: Text.Wrap }
                KitText { role: "caption"; colour: Theme.textSecondary; text: "Напиши разработчику прямо отсюда — это читается."; width: parent.width; wrapMode: Text.Wrap }
            }
            Icon { name: "chevron-right"; size: 18; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
        }
        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: Screens.openPage("developer") }
    }

    // Wide: the feed on the left, the version and the state on the right.
    Row {
        objectName: "wideLayout"
        visible: root.wide && !screen.loading
        anchors.fill: parent
        Flickable {
            width: parent.width - 381; height: parent.height
            contentHeight: leftColumn.height + 48
            clip: true
            ScrollIndicator.vertical: ScrollIndicator { }
            Column {
                id: leftColumn
                width: Math.min(760, parent.width - 48)
                x: (parent.width - width) / 2; y: 24
                spacing: 0
                NoticeCard { width: parent.width }
                Item { width: 1; height: 16; visible: screen.notice.text !== undefined }
                Caption { text: "ИСТОРИЯ ВЕРСИЙ И АНОНСЫ"; bottomPadding: 10 }
                Entries { width: parent.width }
            }
        }
        Rectangle { width: 1; height: parent.height; color: Theme.glassEdge }
        Flickable {
            width: 380; height: parent.height
            contentHeight: rightColumn.height + 48
            clip: true
            Column {
                id: rightColumn
                x: 20; y: 24; width: parent.width - 40
                spacing: 10
                Caption { text: "ВЕРСИЯ" }
                Loader { width: parent.width; sourceComponent: screen.hasOffer ? offerCard : currentCard }
                Caption { text: "СОСТОЯНИЕ СИСТЕМЫ"; topPadding: 8 }
                StatusRowsCard { width: parent.width; rows: screen.systemRows }
                Caption { text: "ЭТА СБОРКА"; topPadding: 8 }
                StatusRowsCard { width: parent.width; rows: screen.buildRows }
                Item { width: 1; height: 6 }
                FeedbackCard { width: parent.width }
            }
        }
    }

    // Narrow: one column.
    Flickable {
        objectName: "narrowLayout"
        visible: !root.wide && !screen.loading
        anchors.fill: parent
        contentHeight: narrowColumn.height + 40
        clip: true
        ScrollIndicator.vertical: ScrollIndicator { }
        Column {
            id: narrowColumn
            width: Math.min(640, parent.width - 32)
            x: (parent.width - width) / 2; y: 16
            spacing: 12
            NoticeCard { width: parent.width }
            Loader { width: parent.width; active: screen.hasOffer; visible: active; sourceComponent: offerCard }
            KitText { objectName: "narrowVersionLine"; visible: !screen.hasOffer; width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: screen.narrowVersionLine }
            SectionLabel { width: parent.width; title: "ИСТОРИЯ ВЕРСИЙ И АНОНСЫ"; colour: "#7B6BFF" }
            Entries { width: parent.width }
            SectionLabel { width: parent.width; title: "Эта сборка"; colour: "#7B6BFF" }
            StatusRowsCard { width: parent.width; rows: screen.buildRows }
            SectionLabel { width: parent.width; title: "СОСТОЯНИЕ СИСТЕМЫ"; colour: "#7B6BFF" }
            StatusRowsCard { width: parent.width; rows: screen.systemRows }
            FeedbackCard { width: parent.width }
        }
    }

    Component { id: offerCard; UpdateOfferCard { screen: root.state } }
    Component { id: currentCard; CurrentVersionCard { } }
}
