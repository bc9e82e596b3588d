import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Integrations

// The lead bridge page: the bridge's address and token, the check, the intake
// switch and the leads waiting in the bridge's inbox.
Item {
    id: root
    property bool embedded: false
    property alias state: panel
    // Set by whoever pushed the page; runs when a lead went to the assistant.
    signal closePages()

    LeadInboxPanelState {
        id: panel
        objectName: "panelState"
        onSnackRequested: (text, ms) => Overlay.showFloatingToast(text, false)
        onClosePagesRequested: root.closePages()
    }

    PageHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Интеграции"
        eyebrow: "ТАРВОЛЕН"
        embedded: root.embedded
    }

    Flickable {
        id: flick
        objectName: "scroll"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: body.height + 10 + 28
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        PullRefreshIndicator {
            objectName: "refreshIndicator"
            flickable: flick
            colour: "#6E59F0"
            onRefresh: panel.refresh()
        }

        Item {
            id: body
            readonly property bool wide: flick.width >= 1000
            x: 14
            y: 10
            width: flick.width - 28
            height: wide ? Math.max(settings.height, leadsColumn.height) : settings.height + 18 + leadsColumn.height

            Column {
                id: settings
                width: body.wide ? 440 : body.width
                spacing: 10

                StaggeredEntrance {
                    index: 0
                    width: parent.width
                    height: channelLabel.height
                    SectionLabel { id: channelLabel; width: parent.width; title: "Канал Avito" }
                }

                StaggeredEntrance {
                    index: 1
                    width: parent.width
                    height: card.height
                    SectionCard {
                        id: card
                        width: parent.width
                        height: cardColumn.height + 2 * padding
                        Column {
                            id: cardColumn
                            width: card.width - 2 * card.padding
                            spacing: 4

                            Item {
                                width: parent.width
                                height: urlField.height
                                LabeledField {
                                    id: urlField
                                    objectName: "urlField"
                                    width: parent.width - 42
                                    label: "Адрес моста (например 192.168.0.5:8080)"
                                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                                    text: panel.bridgeUrl
                                    onTextChanged: panel.bridgeUrl = text
                                }
                                RoundIconButton {
                                    objectName: "clearUrl"
                                    anchors { right: parent.right; bottom: parent.bottom; bottomMargin: 20 }
                                    icon: "x"; tooltip: "Очистить"
                                    onTapped: panel.clearUrl()
                                }
                            }

                            Column {
                                width: parent.width
                                spacing: 7
                                bottomPadding: 14
                                KitText { role: "label"; colour: Theme.textSecondary; text: "Токен доступа" }
                                Item {
                                    width: parent.width
                                    height: 50
                                    Rectangle {
                                        id: tokenBox
                                        width: parent.width - 42
                                        height: parent.height
                                        radius: 20
                                        color: Theme.inputFill
                                        border.width: 1
                                        border.color: tokenInput.activeFocus ? Theme.accentColor : Theme.glassEdge
                                        TextField {
                                            id: tokenInput
                                            objectName: "tokenField"
                                            Accessible.name: "Токен доступа"
                                            anchors.fill: parent
                                            leftPadding: 14; rightPadding: 14
                                            echoMode: TextInput.Password
                                            passwordCharacter: "•"
                                            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                            font: TextStyles.font("body")
                                            color: Theme.textPrimary
                                            background: null
                                            text: panel.bridgeToken
                                            onTextChanged: panel.bridgeToken = text
                                        }
                                    }
                                    RoundIconButton {
                                        objectName: "clearToken"
                                        anchors { right: parent.right; verticalCenter: tokenBox.verticalCenter }
                                        icon: "x"; tooltip: "Очистить"
                                        onTapped: panel.clearToken()
                                    }
                                }
                            }

                            Row {
                                width: parent.width
                                spacing: 8
                                bottomPadding: 12
                                Icon {
                                    visible: panel.statusKind !== "none"
                                    name: panel.statusKind === "ok" ? "circle-check" : "circle-alert"
                                    size: 16
                                    colour: panel.statusKind === "ok" ? "#23C98C" : "#FF5A6A"
                                }
                                KitText {
                                    objectName: "statusLine"
                                    width: parent.width - 24
                                    role: "caption"
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 4
                                    elide: Text.ElideRight
                                    colour: panel.statusKind === "ok" ? "#23C98C"
                                          : panel.statusKind === "error" ? "#FF5A6A" : Theme.mutedColor
                                    text: panel.statusText
                                }
                            }

                            AccentButton {
                                objectName: "checkButton"
                                label: panel.checking ? "Проверяю…" : "Проверить"
                                icon: "plug"
                                onTapped: if (!panel.checking) panel.checkBridgeFromPanel()
                            }
                        }
                    }
                }

                StaggeredEntrance {
                    index: 2
                    width: parent.width
                    height: switchTile.height
                    SectionCard {
                        id: switchTile
                        width: parent.width
                        height: 76
                        Row {
                            width: switchTile.width - 2 * switchTile.padding
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            Rectangle {
                                width: 40; height: 40; radius: 12
                                color: Theme.alpha(Theme.accentColor, 0.12)
                                anchors.verticalCenter: parent.verticalCenter
                                Icon { anchors.centerIn: parent; name: "inbox"; size: 20; colour: Theme.accentColor }
                            }
                            Column {
                                width: parent.width - 40 - intake.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                KitText { role: "label"; text: "Получать лиды" }
                                KitText {
                                    width: parent.width
                                    role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                                    text: "Новые обращения из чатов Avito — в разбор ассистенту"
                                }
                            }
                            KitSwitch {
                                id: intake
                                objectName: "intakeSwitch"
                                Accessible.name: "Получать лиды"
                                anchors.verticalCenter: parent.verticalCenter
                                checked: panel.leadsEnabled
                                onToggled: panel.toggleLeadIntake(checked)
                                Connections {
                                    target: panel
                                    function onLeadsEnabledChanged() { intake.checked = panel.leadsEnabled }
                                }
                            }
                        }
                    }
                }
            }

            Column {
                id: leadsColumn
                x: body.wide ? settings.width + 24 : 0
                y: body.wide ? 0 : settings.height + 18
                width: body.wide ? body.width - settings.width - 24 : body.width
                spacing: 10

                StaggeredEntrance {
                    index: 3
                    width: parent.width
                    height: leadsLabel.height
                    SectionLabel {
                        id: leadsLabel
                        width: parent.width
                        title: "Новые лиды"
                        badge: panel.leads.count > 0 ? String(panel.leads.count) : ""
                        colour: "#6E59F0"
                    }
                }

                KitText {
                    objectName: "leadsHint"
                    width: parent.width
                    role: "caption"
                    colour: Theme.textSecondary
                    wrapMode: Text.Wrap
                    text: panel.leadsHint
                }

                Flow {
                    id: cards
                    objectName: "leadCards"
                    visible: panel.showLeads
                    width: parent.width
                    spacing: 12
                    readonly property int columns: Math.max(1, Math.floor(width / 340))
                    readonly property real cardWidth: columns === 1 ? width : (width - (columns - 1) * 12) / columns

                    Repeater {
                        model: panel.leads
                        delegate: PressScale {
                            id: leadCard
                            objectName: "leadCard"
                            required property int index
                            required property string displayName
                            required property string itemTitle
                            required property string text
                            tappable: true
                            width: cards.cardWidth
                            height: cardBody.height + 28
                            onTapped: panel.sendLeadToAssistant(index)

                            SurfaceCard { anchors.fill: parent; radius: 18 }
                            Row {
                                id: cardBody
                                x: 14; y: 14
                                width: parent.width - 28
                                spacing: 12
                                Rectangle {
                                    width: 40; height: 40; radius: 12
                                    color: Theme.alpha("#6E59F0", 0.14)
                                    Icon { anchors.centerIn: parent; name: "message-circle"; size: 19; colour: "#7B6BFF" }
                                }
                                Column {
                                    width: parent.width - 40 - 18 - 24
                                    spacing: 3
                                    KitText {
                                        width: parent.width; role: "label"; styleWeight: 700
                                        elide: Text.ElideRight; maximumLineCount: 1
                                        text: leadCard.displayName
                                    }
                                    KitText {
                                        visible: leadCard.itemTitle.length > 0
                                        width: parent.width; role: "caption"; colour: Theme.textSecondary
                                        elide: Text.ElideRight; maximumLineCount: 1
                                        text: leadCard.itemTitle
                                    }
                                    KitText {
                                        width: parent.width; role: "body"
                                        wrapMode: Text.Wrap; elide: Text.ElideRight; maximumLineCount: 3
                                        text: leadCard.text
                                    }
                                }
                                Icon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "arrow-right"; size: 18; colour: Theme.textSecondary
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
