import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// The narrow profile hub: one scrolling page of header, requisites, links,
// appearance, trash and the danger zone.
Item {
    id: root
    objectName: "mobileProfileScreen"
    property alias hub: hubState
    MobileProfileScreenState { id: hubState; objectName: "hubState" }
    signal tourMenuRequested()

    BusyIndicator { anchors.centerIn: parent; visible: hubState.loading; running: visible }

    StackView {
        id: stack
        objectName: "mobileProfileStack"
        anchors.fill: parent
        visible: !hubState.loading
        initialItem: hubPage
        // Back on the hub: the tax page may have changed the regime.
        onDepthChanged: if (depth === 1) hubState.reloadTaxRegime()
    }

    function open(key, title) {
        if (key === "tour") { root.tourMenuRequested(); hubState.openTourMenu(); return }
        // The page is this hub's own: the shell pushing one as well stacked a
        // second, bare-titled copy (or "раздел в работе") over it.
        stack.push(pageComponent, { key: key, title: title })
    }

    Component {
        id: pageComponent
        Rectangle {
            property string key
            property string title
            color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
            PageHeader { id: ph; width: parent.width; title: parent.title; canGoBack: true; onBack: { stack.pop(); if (parent.key === "achievements") hubState.reloadStatusBadge() } }
            SettingsSectionView {
                anchors.top: ph.bottom; anchors.bottom: parent.bottom; anchors.margins: 16
                width: parent.width - 32; x: 16
                hub: hubState; sectionKey: parent.key; sectionTitle: parent.title
            }
        }
    }

    Component {
        id: hubPage
        Flickable {
            contentHeight: col.implicitHeight + 32
            clip: true
            Column {
                id: col
                x: 16; y: 16
                width: parent.width - 32
                spacing: 0
                MobileProfileHeader { width: parent.width; hub: hubState }
                KitText { visible: hubState.errorText.length > 0; topPadding: 8; role: "caption"; colour: Theme.dangerColor; text: hubState.errorText; width: parent.width; wrapMode: Text.Wrap }
                Item { width: 1; height: 16 }
                Repeater {
                    model: [
                        { title: "Личные данные", keys: ["nameLast", "nameFirst", "namePatronymic", "phone", "email"] },
                        { title: "Бизнес и налоги", keys: ["company", "inn", "ogrnip", "address"], taxRow: true },
                        { title: "Оплата", keys: ["card", "account", "bank", "bik", "corrAccount"] },
                        { title: "Договор", keys: ["contract"] }
                    ]
                    Column {
                        required property var modelData
                        width: col.width
                        spacing: 8
                        SectionLabel { width: parent.width; title: modelData.title }
                        PanelCard {
                            width: parent.width; padding: 16
                            Column {
                                width: parent.width
                                spacing: 10
                                RequisitesFields { width: parent.width; form: hubState.form; keys: modelData.keys; contractLines: 6 }
                                TaxRegimeRow {
                                    visible: modelData.taxRow === true
                                    width: parent.width
                                    regime: hubState.taxRegime
                                    onTapped: root.open("tax", "Финансовая схема")
                                }
                            }
                        }
                        Item { width: 1; height: 12 }
                    }
                }
                Item { width: 1; height: 8 }
                AccentButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "save"; label: "Сохранить реквизиты"
                    onTapped: Overlay.showUndoSnackBar(hubState.form.save(), null, 4000, "")
                }
                Item { width: 1; height: 24 }
                LinkGroup { width: parent.width; title: "Вы"; onChosen: (k, t) => root.open(k, t)
                    rows: [{ key: "tax", title: "Финансовая схема", subtitle: "режим, ставки, лимиты", icon: "landmark" }] }
                LinkGroup { width: parent.width; title: "Вход и защита"; onChosen: (k, t) => root.open(k, t)
                    rows: [{ key: "key", title: "Ключ аккаунта", subtitle: "вход на всех устройствах", icon: "key-round" },
                           { key: "security", title: "Замок и блокировка", subtitle: "пароль, отпечаток, авто-замок", icon: "lock" },
                           { key: "sync", title: "Синхронизация", subtitle: "облако и резервная копия", icon: "cloud" }] }
                LinkGroup { width: parent.width; title: "Дело"; onChosen: (k, t) => root.open(k, t)
                    rows: [{ key: "templates", title: "Шаблоны сообщений", subtitle: "быстрые тексты", icon: "message-square-text" }] }
                LinkGroup { width: parent.width; title: "Команда"; onChosen: (k, t) => root.open(k, t)
                    rows: [{ key: "access", title: "Доступ и роли", subtitle: "приглашения, участники", icon: "shield-check" },
                           { key: "crew", title: "Подрядчики", subtitle: "кого ставим на задачи", icon: "users" }] }
                LinkGroup { width: parent.width; title: "Подключения"; onChosen: (k, t) => root.open(k, t)
                    rows: [{ key: "connections", title: "Все подключения", subtitle: "что заведено и что можно", icon: "plug" }] }
                LinkGroup { width: parent.width; title: "Приложение"; onChosen: (k, t) => root.open(k, t)
                    rows: [{ key: "notify", title: "Уведомления", subtitle: "напоминания и звук", icon: "bell" },
                           { key: "achievements", title: "Достижения", subtitle: "статус-бейдж", icon: "trophy" },
                           { key: "tour", title: "Обучение", subtitle: "обзор и главы по разделам", icon: "graduation-cap" },
                           { key: "market", title: "Витрина", subtitle: "превью будущего маркета", icon: "store" },
                           { key: "about", title: "О приложении", subtitle: "версия, документы, журнал", icon: "info" }] }
                MobileAppearanceBlock { width: parent.width }
                Item { width: 1; height: 16 }
                LinkGroup { width: parent.width; title: "Удалённое"; onChosen: (k, t) => root.open(k, t)
                    rows: [{ key: "trash", title: "Корзина", subtitle: "удалённое можно вернуть", icon: "trash-2" }] }
                DangerZoneCard { width: parent.width }
                Item { width: 1; height: 24 }
            }
        }
    }
}
