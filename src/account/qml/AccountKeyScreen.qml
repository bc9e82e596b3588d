import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Account

// "Ключ аккаунта": shows this account's key on demand, copies it through the
// clipboard guard, explains the new-device steps and offers the configured
// sign-in providers. There is no share sheet on this desktop, and a key
// written to a file to share it would stay on disk: only "Копировать".
Item {
    id: root
    objectName: "accountKeyScreen"
    property bool embedded: true
    property alias screen: vm
    readonly property color amber: "#F5A623"
    readonly property color accent: "#6E59F0"
    readonly property color green: "#23C98C"
    AccountKeyScreenState {
        id: vm
        onSnack: (text) => Overlay.showUndoSnackBar(text, null, 2000, "")
    }
    Component.onCompleted: vm.readLinks()

    PageHeader {
        id: header
        width: parent.width
        title: "Ключ аккаунта"
        eyebrow: "ТАРВОЛЕН · БЕЗОПАСНОСТЬ"
        embedded: root.embedded
    }
    ScrollView {
        id: scroll
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentWidth: availableWidth
        Column {
            id: body
            width: Math.min(560, scroll.availableWidth - 28)
            x: 14
            topPadding: 4
            bottomPadding: 28
            spacing: 0

            SurfaceCard {
                objectName: "introCard"
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 12
                    Row {
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            width: 38; height: 38; radius: 12
                            color: Theme.alpha(root.accent, 0.16)
                            Icon { anchors.centerIn: parent; name: "key-round"; size: 20; colour: root.accent }
                        }
                        KitText { width: parent.width - 50; role: "kicker"; colour: root.accent; wrapMode: Text.Wrap; elide: Text.ElideNone
                                  text: "ОДИН АККАУНТ — ВСЕ УСТРОЙСТВА"; anchors.verticalCenter: parent.verticalCenter }
                    }
                    KitText {
                        width: parent.width
                        role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone
                        text: "Этим Ключом ты входишь в тот же аккаунт на новом телефоне или на ПК, не создавая второго участника. Он же восстановит данные, если устройство потеряется."
                    }
                }
            }
            Item { width: 1; height: 16 }

            // The key panel, by its state.
            Item {
                objectName: "keyPanel"
                width: parent.width
                height: panelColumn.height
                Column {
                    id: panelColumn
                    width: parent.width
                    spacing: 12
                    AccentButton {
                        objectName: "showKeyButton"
                        visible: vm.keyState === "idle"
                        width: parent.width
                        icon: "key-round"
                        label: "Показать Ключ аккаунта"
                        onTapped: vm.exportKey()
                    }
                    BusyIndicator {
                        objectName: "keyProgress"
                        visible: vm.keyState === "working"
                        running: visible
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Column {
                        objectName: "keyShown"
                        visible: vm.keyState === "shown"
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            width: parent.width
                            height: keyBox.implicitHeight + 24
                            radius: 12
                            color: Theme.inputFill
                            border.width: 1
                            border.color: Theme.glassEdge
                            TextEdit {
                                id: keyBox
                                objectName: "keyBox"
                                x: 12; y: 12
                                width: parent.width - 24
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.WrapAnywhere
                                font.family: "DejaVu Sans Mono"
                                font.pointSize: 9.375 // 12.5 px at 96 dpi (pixel sizes are whole)
                                color: Theme.textPrimary
                                selectionColor: Theme.alpha(root.accent, 0.35)
                                text: vm.keyText
                            }
                        }
                        Row {
                            spacing: 10
                            OutlineActionButton {
                                objectName: "copyButton"
                                icon: "copy"
                                label: "Копировать"
                                onTapped: vm.copyKey()
                            }
                        }
                        Rectangle {
                            objectName: "keyWarning"
                            width: parent.width
                            height: warnRow.implicitHeight + 24
                            radius: 12
                            color: Theme.alpha(root.amber, 0.12)
                            Row {
                                id: warnRow
                                x: 12; y: 12
                                width: parent.width - 24
                                spacing: 10
                                Icon { name: "shield-alert"; size: 18; colour: root.amber }
                                KitText {
                                    width: parent.width - 28
                                    role: "caption"; wrapMode: Text.Wrap; elide: Text.ElideNone
                                    text: "Храни как ключ от сейфа. Кто получит эту строку — получит доступ к аккаунту. Никому не показывай и не выкладывай."
                                }
                            }
                        }
                    }
                    SurfaceCard {
                        objectName: "keyError"
                        visible: vm.keyState === "error"
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 12
                            Row {
                                width: parent.width
                                spacing: 10
                                Icon { name: "triangle-alert"; size: 18; colour: root.amber }
                                KitText {
                                    objectName: "keyErrorText"
                                    width: parent.width - 28
                                    role: "body"; colour: root.amber; wrapMode: Text.Wrap; elide: Text.ElideNone
                                    text: vm.errorText
                                }
                            }
                            OutlineActionButton {
                                objectName: "retryButton"
                                label: "Повторить"
                                icon: "rotate-cw"
                                onTapped: vm.exportKey()
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 24 }

            KitText { role: "heading"; text: "Как войти на новом устройстве"; width: parent.width; wrapMode: Text.Wrap }
            Item { width: 1; height: 12 }
            Repeater {
                model: [
                    { n: "1", t: "Установи ТАРВОЛЕН на новом телефоне или ПК." },
                    { n: "2", t: "На первом экране выбери «Войти по Ключу»." },
                    { n: "3", t: "Вставь эту строку — увидишь тот же аккаунт и данные." }
                ]
                delegate: Row {
                    required property var modelData
                    width: body.width
                    spacing: 10
                    bottomPadding: 10
                    Rectangle {
                        width: 22; height: 22; radius: 11
                        color: root.accent
                        KitText { anchors.centerIn: parent; role: "caption"; styleWeight: 700; colour: "white"; text: modelData.n }
                    }
                    KitText { width: parent.width - 32; role: "body"; wrapMode: Text.Wrap; elide: Text.ElideNone; text: modelData.t; anchors.verticalCenter: parent.verticalCenter }
                }
            }

            Repeater {
                objectName: "providerCards"
                model: vm.providers
                delegate: Column {
                    id: card
                    required property var modelData
                    width: body.width
                    spacing: 0
                    Item { width: 1; height: 24 }
                    SurfaceCard {
                        objectName: "providerCard_" + card.modelData.id
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 12
                            Row {
                                width: parent.width
                                spacing: 12
                                Rectangle {
                                    width: 38; height: 38; radius: 12
                                    color: Theme.alpha(root.accent, 0.16)
                                    Icon { anchors.centerIn: parent; name: "log-in"; size: 20; colour: root.accent }
                                }
                                KitText { role: "kicker"; colour: root.accent; text: card.modelData.label; anchors.verticalCenter: parent.verticalCenter }
                                Row {
                                    objectName: "linkedMark"
                                    visible: card.modelData.linked
                                    spacing: 4
                                    anchors.verticalCenter: parent.verticalCenter
                                    Icon { name: "circle-check"; size: 14; colour: root.green }
                                    KitText { role: "caption"; colour: root.green; text: "подключён" }
                                }
                            }
                            KitText { width: parent.width; role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone; text: card.modelData.text }
                            OutlineActionButton {
                                objectName: "providerButton"
                                width: parent.width
                                height: 46
                                icon: "log-in"
                                label: card.modelData.buttonText
                                enabled: !card.modelData.busy
                                tappable: !card.modelData.busy
                                opacity: enabled ? 1 : 0.6
                                onTapped: vm.linkProvider(card.modelData.id)
                            }
                            KitText {
                                visible: card.modelData.linked
                                width: parent.width
                                role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone
                                text: "Подставим имя, почту, телефон и фото — только в пустые поля, введённое вами не тронем."
                            }
                        }
                    }
                }
            }
        }
    }
}
