import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings
import Tarvolen.Support
import Tarvolen.Shell

// "О приложении": the product, the base's figures, the platform's live
// figures and every way out. Two columns when the body is 1100 px wide.
Item {
    id: root
    objectName: "aboutScreen"
    // Inside the side panel or the profile pane: no tutorial button.
    property bool embedded: false
    // The shells title their pages themselves.
    property bool showHeader: true
    property alias state: about
    signal openLog()
    readonly property bool twoColumns: width >= 1100
    AboutScreenState { id: about; objectName: "aboutState" }
    Component.onCompleted: about.load()

    component Overline: KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.7) }

    component HeaderCard: SurfaceCard {
        objectName: "aboutHeaderCard"
        padding: 20
        Row {
            width: parent.width
            spacing: 16
            BrandMark { size: 58; anchors.verticalCenter: parent.verticalCenter }
            Column {
                width: parent.width - 58 - 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                KitText { role: "title"; text: "ТАРВОЛЕН" }
                KitText { role: "label"; colour: Theme.accentColor; text: "Моё дело" }
                KitText { objectName: "versionLine"; role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap
                          text: "Версия 1.4.23 Beta  ·  база у вас + шифрованное облако" }
            }
        }
    }

    component ManifestoCard: SurfaceCard {
        padding: 18
        Column {
            width: parent.width
            spacing: 8
            Row {
                spacing: 8
                Icon { name: "sparkles"; size: 18; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "heading"; text: "Манифест" }
            }
            KitText {
                width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary
                text: "ТАРВОЛЕН освобождает создателя от рутины. Вы говорите обычным языком, а приложение само превращает это в заказы, клиентов, команду, финансы и напоминания. Ваше дело остаётся у вас: база живёт на устройстве, а в облако уходит только зашифрованная копия — прочитать её можете только вы и ваша команда."
            }
        }
    }

    component StatTile: Rectangle {
        property double value: 0
        property string caption
        property string suffix
        property bool big: false
        height: tileCol.implicitHeight + 24
        radius: 16
        color: Theme.alpha(Theme.textPrimary, Theme.dark ? 0.04 : 0.035)
        Column {
            id: tileCol
            x: 12; y: 12; width: parent.width - 24
            spacing: 4
            AnimatedNumber {
                width: parent.width
                height: implicitHeight
                role: parent.parent.big ? "display" : "figure"
                value: parent.parent.value
                animate: about.live
                formatter: function(n) { return about.groupThousands(n) + parent.parent.suffix }
            }
            KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: parent.parent.caption }
        }
    }

    component LiveStatsCard: SurfaceCard {
        objectName: "liveStatsCard"
        padding: 18
        Column {
            width: parent.width
            spacing: 12
            Row {
                spacing: 8
                Overline { text: "ЖИВАЯ СТАТИСТИКА"; anchors.verticalCenter: parent.verticalCenter }
                LiveDot { live: about.live; anchors.verticalCenter: parent.verticalCenter }
                KitText { objectName: "liveStatus"; role: "caption"; colour: about.live ? Theme.successColor : Theme.textSecondary; text: about.statusText; anchors.verticalCenter: parent.verticalCenter }
            }
            KitText { role: "heading"; text: "ТАРВОЛЕН в цифрах" }
            KitText {
                width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary
                text: "Всё, что дело наработало через приложение. Цифры обезличены и растут сами — за ними не стоит ни одного имени, заказа или суммы конкретного человека."
            }
            Column {
                objectName: "liveFigures"
                visible: !about.publicOffline
                width: parent.width
                spacing: 10
                StatTile { objectName: "moneyFigure"; width: parent.width; big: true; value: about.moneyTracked; suffix: " ₽"; caption: "Денег проведено через дело" }
                Row {
                    width: parent.width; spacing: 10
                    StatTile { objectName: "ordersFigure"; width: (parent.width - 10) / 2; value: about.ordersProcessed; caption: "Заказов обработано" }
                    StatTile { width: (parent.width - 10) / 2; value: about.peopleActivated; caption: "Начали вести дело" }
                }
                Row {
                    width: parent.width; spacing: 10
                    StatTile { width: (parent.width - 10) / 2; value: about.recordsEncrypted; caption: "Записей зашифровано" }
                    StatTile { width: (parent.width - 10) / 2; value: about.voiceNotes; caption: "Голосовых надиктовано" }
                }
                Rectangle {
                    width: parent.width
                    height: Math.max(downCol.implicitHeight, zeroCol.implicitHeight) + 24
                    radius: 16; color: "transparent"
                    border.width: 1; border.color: Theme.glassEdge
                    Column {
                        id: downCol
                        x: 12; y: 12; width: parent.width / 2 - 24
                        spacing: 4
                        AnimatedNumber { objectName: "downtimeFigure"; width: parent.width; height: implicitHeight; value: about.downtimeSeconds; animate: about.live
                                         formatter: function(n) { return about.groupThousands(n) + " сек" } }
                        KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Сервер был недоступен за всё время" }
                    }
                    Rectangle { x: parent.width / 2; y: 12; width: 1; height: parent.height - 24; color: Theme.glassEdge }
                    Column {
                        id: zeroCol
                        x: parent.width / 2 + 12; y: 12; width: parent.width / 2 - 24
                        spacing: 4
                        KitText { role: "figure"; colour: Theme.successColor; text: "0" }
                        KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "Заказов сервер смог прочитать" }
                    }
                }
            }
            Row {
                objectName: "offlineLine"
                visible: about.publicOffline
                width: parent.width
                spacing: 8
                Icon { name: "wifi-off"; size: 18; colour: Theme.textSecondary }
                KitText { width: parent.width - 26; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Живые цифры платформы появятся при подключении к сети." }
            }
        }
    }

    component BaseTile: Rectangle {
        property string icon
        property string value
        property string caption
        height: width / 1.7
        radius: 16
        color: Theme.alpha(Theme.textPrimary, Theme.dark ? 0.04 : 0.035)
        Icon { x: 12; y: 12; name: parent.icon; size: 18; colour: Theme.accentColor }
        Column {
            x: 12; width: parent.width - 24
            anchors.bottom: parent.bottom; anchors.bottomMargin: 10
            spacing: 2
            KitText { role: "figure"; width: parent.width; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; text: parent.parent.value }
            KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; elide: Text.ElideRight; text: parent.parent.caption }
        }
    }

    component Sections: Column {
        spacing: 12
        SectionLabel { width: parent.width; title: "Ваша база" }
        Grid {
            objectName: "baseGrid"
            // Tiles as wide as in the 400 px side column: a wider page leaves them
            // their size, not a field of empty space.
            width: Math.min(parent.width, 400)
            columns: 2
            spacing: 12
            readonly property real cell: (width - 12) / 2
            BaseTile { objectName: "ordersTile"; width: parent.cell; icon: "briefcase"; caption: "Заказы"; value: about.localLoading ? "—" : String(about.ordersCount) }
            BaseTile { width: parent.cell; icon: "users"; caption: "Клиенты"; value: about.localLoading ? "—" : String(about.clientsCount) }
            BaseTile { width: parent.cell; icon: "users-round"; caption: "Команда"; value: about.localLoading ? "—" : String(about.teamCount) }
            BaseTile { width: parent.cell; icon: "message-circle"; caption: "Сообщения"; value: about.localLoading ? "—" : String(about.messagesCount) }
            BaseTile { objectName: "sizeTile"; width: parent.cell; icon: "database"; caption: "Размер базы"; value: about.databaseSize }
        }
        SectionLabel { width: parent.width; title: "Приватность" }
        DiagnosticsTiles { width: parent.width; showLog: false }
        SectionLabel { width: parent.width; title: "Диагностика" }
        DiagnosticsTiles { width: parent.width; showStats: false; onOpenLog: root.openLog() }
        // The speech model's row comes from the voice, by its key.
        Loader {
            objectName: "speechModelSlot"
            width: parent.width
            active: Screens.has("speechModelRow")
            visible: active
            source: active ? Screens.urlFor("speechModelRow") : ""
        }
    }

    component LinkCard: PanelCard {
        id: link
        property string icon
        property color iconColour: Theme.accentColor
        property string title
        property string caption
        property color captionColour: Theme.textSecondary
        property int badge: 0
        signal opened()
        padding: 14
        Item {
            width: parent.width
            height: Math.max(40, linkTexts.implicitHeight)
            Rectangle {
                width: 40; height: 40; radius: 12
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.alpha(link.iconColour, 0.16)
                Icon { anchors.centerIn: parent; name: link.icon; size: 20; colour: link.iconColour }
            }
            Column {
                id: linkTexts
                x: 52; width: parent.width - 52 - 20 - (pill.visible ? pill.width + 8 : 0) - 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                KitText { role: "label"; styleWeight: 600; width: parent.width; wrapMode: Text.Wrap; text: link.title }
                KitText { role: "caption"; colour: link.captionColour; width: parent.width; wrapMode: Text.Wrap; text: link.caption }
            }
            Rectangle {
                id: pill
                objectName: "unreadPill"
                visible: link.badge > 0
                anchors.right: chevron.left; anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(24, pillText.implicitWidth + 14); height: 24; radius: 12
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
                KitText { id: pillText; anchors.centerIn: parent; role: "caption"; styleWeight: 700; colour: "white"; text: String(link.badge) }
            }
            Icon { id: chevron; name: "chevron-right"; size: 18; colour: Theme.textSecondary; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
        }
        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: link.opened() }
    }

    component Cards: Column {
        spacing: 10
        LinkCard {
            objectName: "donationCard"
            visible: about.showDonation
            width: parent.width
            icon: "heart-handshake"; iconColour: Theme.warningColor
            title: "Поддержать разработку"
            caption: "ТАРВОЛЕН строит один человек. Донат идёт на сервер, ИИ и публикацию в сторах."
            onOpened: about.openDonation()
        }
        LinkCard {
            objectName: "storeCard"
            visible: about.showStore
            width: parent.width
            icon: "star"
            title: "Оценить в RuStore"
            caption: "ТАРВОЛЕН уже в сторе. Поставьте оценку или поделитесь приложением — это помогает больше всего."
            onOpened: about.openStore()
        }
        LinkCard {
            objectName: "newsCard"
            width: parent.width
            icon: about.releaseVersion.length > 0 ? "download" : "newspaper"
            title: "Новости и обновления"
            caption: about.releaseVersion.length > 0 ? "Доступна версия " + about.releaseVersion + " — открой, чтобы обновиться"
                                                     : "Что нового в версиях и что готовится дальше."
            captionColour: about.releaseVersion.length > 0 ? Theme.accentBright : Theme.textSecondary
            onOpened: Screens.openPage("news")
        }
        LinkCard {
            objectName: "supportCard"
            width: parent.width
            icon: "message-circle-heart"
            title: "Чат с разработчиком"
            caption: "Что-то не так или есть идея — напишите. Отвечаю здесь же, лично."
            badge: about.unreadReplies
            onOpened: about.openSupportChat()
        }
        PanelCard {
            objectName: "documentsCard"
            width: parent.width
            padding: 14
            Column {
                width: parent.width
                spacing: 6
                KitText { role: "label"; styleWeight: 600; text: "Документы" }
                Repeater {
                    model: about.documents
                    delegate: Item {
                        required property var modelData
                        objectName: "documentRow"
                        width: parent.width; height: 36
                        Icon { name: "file-text"; size: 18; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
                        KitText { x: 28; width: parent.width - 28 - 24; elide: Text.ElideRight; anchors.verticalCenter: parent.verticalCenter; text: modelData.title }
                        Icon { name: "chevron-right"; size: 16; colour: Theme.textSecondary; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
                        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: Screens.openPage("legalDocument", { documentKey: modelData.key }) }
                    }
                }
                KitText { objectName: "acceptanceLine"; visible: text.length > 0; role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: about.acceptanceLine }
            }
        }
    }

    component Buttons: TileWrap {
        maxTileWidth: 320
        AccentButton {
            objectName: "tutorialButton"
            visible: !root.embedded && about.canRestartTutorial
            icon: "graduation-cap"; label: "Пройти интерактивное обучение"
            onTapped: about.restartTutorial()
        }
        OutlineActionButton {
            objectName: "testNotificationButton"
            icon: "bell-ring"; label: "Проверить уведомления"
            onTapped: about.sendTestNotification()
        }
    }

    PageHeader { id: header; width: parent.width; eyebrow: "ТАРВОЛЕН"; title: "О приложении"; embedded: root.embedded || !root.showHeader }

    Flickable {
        id: scroll
        objectName: "aboutScroll"
        anchors.top: header.bottom; anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: (root.twoColumns ? Math.max(left.implicitHeight, right.implicitHeight) : single.implicitHeight) + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator { }

        Row {
            visible: root.twoColumns
            objectName: "twoColumns"
            y: 12
            spacing: 20
            Column {
                id: left
                width: Math.min(760, root.width - 400 - 20)
                spacing: 16
                HeaderCard { width: parent.width }
                ManifestoCard { width: parent.width }
                LiveStatsCard { width: parent.width }
                Buttons { width: parent.width }
            }
            Column {
                id: right
                width: 400
                spacing: 16
                Sections { width: parent.width }
                Cards { width: parent.width }
            }
        }
        Column {
            id: single
            objectName: "oneColumn"
            visible: !root.twoColumns
            y: 12
            width: root.width
            spacing: 16
            HeaderCard { width: parent.width }
            ManifestoCard { width: parent.width }
            LiveStatsCard { width: parent.width }
            Cards { width: parent.width }
            Sections { width: parent.width }
            Buttons { width: parent.width }
        }
    }
}
