import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Reminders

// "Уведомления": what the reminders send, and whether they can reach the user.
Item {
    id: root
    property alias state: screen
    // Pages of the shell have no margins of their own; the settings hub gives its own.
    // 16 px on a narrow page, as the profile's pages; 20 on the desktop.
    property real margin: width < 700 ? 16 : 20
    readonly property bool twoColumns: width >= 980

    NotificationSettingsState { id: screen; objectName: "screenState" }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: screen.loading
        running: visible
    }

    Flickable {
        id: flick
        objectName: "scroll"
        visible: !screen.loading
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + body.y + 28
        clip: true
        ScrollIndicator.vertical: ScrollIndicator { }

        Flow {
            id: body
            objectName: "body"
            x: root.margin; y: root.margin > 0 ? 12 : 0
            width: flick.width - 2 * root.margin
            spacing: 16

            Column {
                id: switchesColumn
                objectName: "switchesColumn"
                width: root.twoColumns ? body.width - statusColumn.width - body.spacing : body.width
                spacing: 12
                KitText {
                    width: parent.width
                    role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                    text: "Что присылать. Тумблеры действуют на новые напоминания: уже поставленные будильники остаются."
                }
                SurfaceCard {
                    width: parent.width
                    radius: 20
                    padding: 4
                    Column {
                        width: parent.width
                        SwitchRow { key: "notif_deadlines"; icon: "calendar-clock"; title: "Сроки заказов"; subtitle: "Напоминание в срок задачи и предупреждение за день" }
                        SettingsDivider { width: parent.width }
                        SwitchRow { key: "notif_stages"; icon: "list-checks"; title: "Этапы проектов"; subtitle: "Будильник на каждый этап чек-листа с датой" }
                        SettingsDivider { width: parent.width }
                        SwitchRow { key: "notif_next_up"; icon: "pin"; title: "Строка «ближайшая задача»"; subtitle: "Постоянное тихое уведомление в шторке с ближайшим сроком" }
                        SettingsDivider { width: parent.width }
                        SwitchRow { key: "notif_escalation"; icon: "bell-ring"; title: "Дожим при игноре"; subtitle: "Срок прошёл, а вы не открыли приложение — повтор сигнала через 10 и 20 минут" }
                        SettingsDivider { width: parent.width }
                        SwitchRow { key: "notif_digest"; icon: "sunrise"; title: "Утренний дайджест"; subtitle: "Каждый день в 9:00: задачи на сегодня, просрочка, доход за вчера" }
                    }
                }
            }

            Column {
                id: statusColumn
                objectName: "statusColumn"
                width: root.twoColumns ? 320 : body.width
                spacing: 12

                SurfaceCard {
                    objectName: "channelCard"
                    width: parent.width
                    radius: 20
                    padding: 16
                    Column {
                        width: parent.width
                        spacing: 10
                        Caption { text: "КАНАЛ" }
                        Item {
                            width: parent.width
                            height: figure.height
                            KitText {
                                id: figure
                                objectName: "pendingFigure"
                                role: "displayLarge"
                                text: screen.pendingFigure
                            }
                            KitText {
                                objectName: "pendingCaption"
                                x: figure.width + 8
                                width: parent.width - x
                                anchors.baseline: figure.baseline
                                role: "body"; colour: Theme.textSecondary
                                elide: Text.ElideRight; maximumLineCount: 1
                                text: screen.pendingCaption
                            }
                        }
                        StatusLine {
                            objectName: "exactLine"
                            icon: screen.exactTone === "ok" ? "check" : screen.exactTone === "bad" ? "triangle-alert" : "loader"
                            tone: screen.exactTone === "ok" ? Theme.successColor : screen.exactTone === "bad" ? Theme.dangerColor : Theme.textSecondary
                            text: screen.exactText
                        }
                        StatusLine {
                            objectName: "deniedLine"
                            visible: !screen.notificationsAllowed
                            icon: "triangle-alert"; tone: Theme.dangerColor
                            text: "Система запретила уведомления ТАРВОЛЕНУ — ни один будильник выше не прозвонит. Плашка в приложении ниже работает всё равно."
                        }
                        OutlineActionButton {
                            objectName: "allowButton"
                            visible: !screen.notificationsAllowed
                            width: parent.width
                            label: "Разрешить уведомления"
                            onTapped: screen.allowNotifications()
                        }
                        StatusLine {
                            objectName: "toastsLine"
                            visible: screen.windowsToastsOff
                            icon: "triangle-alert"; tone: Theme.dangerColor
                            // On Linux the switch is the desktop's «Не беспокоить», said of the desktop.
                            text: "На рабочем столе включён режим «Не беспокоить» — системные всплывашки не придут. Плашки ТАРВОЛЕНА ниже работают всё равно."
                        }
                        AccentButton {
                            objectName: "testButton"
                            width: parent.width
                            icon: "send"
                            label: "Проверить"
                            onTapped: screen.sendTestSignal()
                        }
                    }
                }

                SurfaceCard {
                    objectName: "inAppCard"
                    width: parent.width
                    radius: 20
                    padding: 4
                    Column {
                        width: parent.width
                        Item { width: 1; height: 10 }
                        Caption { x: 14; text: "КАНАЛЫ ТАРВОЛЕНА" }
                        SwitchRow { key: "notify_popup"; icon: "panel-top"; title: "Плашка в приложении"; subtitle: "Сигнал появляется поверх экрана и ложится в «Важное»" }
                        SettingsDivider { width: parent.width }
                        SwitchRow { key: "notify_sound"; icon: "volume-2"; title: "Звук сигнала"; subtitle: "Короткий системный сигнал вместе с плашкой" }
                        SettingsDivider { width: parent.width }
                        SwitchRow { key: "notify_barge"; icon: "app-window"; title: "Врываться поверх окон"; subtitle: "Срочное поднимает окно ТАРВОЛЕНА над другими программами" }
                    }
                }

                SurfaceCard {
                    objectName: "helpCard"
                    width: parent.width
                    radius: 20
                    padding: 16
                    Column {
                        width: parent.width
                        spacing: 8
                        Caption { text: "ЕСЛИ НЕ ПРИХОДЯТ" }
                        KitText {
                            width: parent.width
                            role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                            text: "Пока ТАРВОЛЕН открыт, напоминания показывает он сам — системные настройки на это не влияют. Когда программа закрыта, сигналы копятся и приходят сводкой при следующем запуске."
                        }
                    }
                }
            }
        }
    }

    component Caption: KitText {
        role: "kicker"
        colour: Theme.alpha(Theme.textSecondary, 0.55)
    }

    component SwitchRow: SettingsSwitchRow {
        property string key
        objectName: "switch_" + key
        width: parent.width
        checked: screen.switches[key] === true
        onToggled: (v) => screen.setSwitch(key, v)
    }

    component StatusLine: Row {
        id: line
        property string icon
        property color tone
        property string text
        width: parent.width
        spacing: 8
        Icon { name: line.icon; size: 16; colour: line.tone; anchors.top: parent.top; anchors.topMargin: 2 }
        KitText {
            objectName: "statusText"
            width: line.width - 16 - line.spacing
            role: "caption"; colour: line.tone === Theme.textSecondary ? Theme.textSecondary : Theme.textPrimary
            wrapMode: Text.Wrap
            text: line.text
        }
    }
}
