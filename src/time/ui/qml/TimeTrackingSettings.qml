import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Time

// "Учёт времени": the time report, the pomodoro lengths, the window tracker (switch, privacy
// note, exclusions, erase) and, while it is on, today's time per program.
Item {
    id: root
    objectName: "timeTrackingSettings"
    property alias screenState: st
    property real margin: width < 700 ? 16 : 20
    TimeTrackingSettingsState { id: st; objectName: "screenState" }
    readonly property bool twoColumns: st.twoColumns(width - 2 * margin)

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: st.loading
        running: visible
    }

    component Card: Rectangle {
        id: card
        default property alias content: cardBody.data
        property string overline
        property string description
        radius: 20
        color: Theme.surface
        border.width: 1; border.color: Theme.glassEdge
        implicitHeight: cardColumn.implicitHeight + 36
        Column {
            id: cardColumn
            x: 18; y: 18
            width: card.width - 36
            spacing: 10
            KitText { width: parent.width; role: "kicker"; colour: Theme.textSecondary; text: card.overline }
            KitText { width: parent.width; visible: text.length > 0; role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; text: card.description }
            Column { id: cardBody; width: parent.width; spacing: 12 }
        }
    }

    Flickable {
        id: flick
        objectName: "scroll"
        visible: !st.loading
        anchors.fill: parent
        contentWidth: width
        contentHeight: layout.height + layout.y + 28
        clip: true
        ScrollIndicator.vertical: ScrollIndicator { }

        Item {
            id: layout
            x: root.margin; y: root.margin > 0 ? 12 : 0
            width: root.twoColumns ? flick.width - 2 * root.margin : Math.min(900, flick.width - 2 * root.margin)
            height: root.twoColumns ? Math.max(mainColumn.height, todayCard.height)
                                    : mainColumn.height + (todayCard.visible ? todayCard.height + 16 : 0)

            Column {
                id: mainColumn
                objectName: "mainColumn"
                width: root.twoColumns ? (layout.width - 16) * 0.6 : layout.width
                spacing: 16

                TimeReportCard { width: parent.width }

                Card {
                    objectName: "pomodoroCard"
                    width: parent.width
                    overline: "ПОМИДОР"
                    description: "Длительности чередования. Классика — 25 / 5 / 15 через четыре помидора."
                    Flow {
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: st.steppers
                            Rectangle {
                                objectName: "stepper_" + modelData.key
                                width: 148; height: 92; radius: 14
                                color: "transparent"; border.width: 1; border.color: Theme.glassEdge
                                KitText { x: 12; y: 10; width: parent.width - 24; role: "caption"; colour: Theme.textSecondary; maximumLineCount: 2; wrapMode: Text.Wrap; text: modelData.label }
                                Row {
                                    anchors { left: parent.left; leftMargin: 8; bottom: parent.bottom; bottomMargin: 8 }
                                    spacing: 6
                                    Rectangle {
                                        objectName: "minus_" + modelData.key
                                        readonly property bool enabledStep: modelData.canMinus
                                        width: 34; height: 34; radius: 17
                                        color: Theme.alpha(Theme.textSecondary, 0.10); border.width: 1; border.color: Theme.alpha(Theme.textSecondary, 0.30)
                                        opacity: enabledStep ? 1 : 0.35
                                        scale: minusArea.pressed && enabledStep ? 0.94 : 1
                                        Icon { anchors.centerIn: parent; name: "minus"; size: 16; colour: Theme.textPrimary }
                                        TapArea { id: minusArea; name: modelData.label + " −"; anchors.fill: parent; onActivated: if (parent.enabledStep) st.changePomodoroDuration(modelData.key, -1) }
                                    }
                                    Item { width: 52; height: 34; Figure { objectName: "value_" + modelData.key; anchors.centerIn: parent; size: 24; text: String(modelData.value) } }
                                    Rectangle {
                                        objectName: "plus_" + modelData.key
                                        readonly property bool enabledStep: modelData.canPlus
                                        width: 34; height: 34; radius: 17
                                        color: Theme.alpha(Theme.textSecondary, 0.10); border.width: 1; border.color: Theme.alpha(Theme.textSecondary, 0.30)
                                        opacity: enabledStep ? 1 : 0.35
                                        scale: plusArea.pressed && enabledStep ? 0.94 : 1
                                        Icon { anchors.centerIn: parent; name: "plus"; size: 16; colour: Theme.textPrimary }
                                        TapArea { id: plusArea; name: modelData.label + " +"; anchors.fill: parent; onActivated: if (parent.enabledStep) st.changePomodoroDuration(modelData.key, 1) }
                                    }
                                }
                            }
                        }
                    }
                    KitText { objectName: "pomodoroNote"; width: parent.width; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; text: st.pomodoroNote }
                }

                Card {
                    objectName: "trackerCard"
                    width: parent.width
                    overline: "НА ЧТО УХОДИТ ДЕНЬ"
                    description: "Приложение само отмечает, в каком окне вы работали, и складывает это в отрезки — чтобы вечером было видно, куда ушёл день и сколько времени на самом деле досталось заказу. Отметки сохраняются чекпоинтами каждые 10 минут, поэтому долгая работа без переключений не пропадёт."
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        KitSwitch {
                            id: trackerSwitch
                            objectName: "trackerSwitch"
                            Accessible.name: st.statusText
                            checked: st.enabled
                            enabled: !st.busy
                            // The switch shows the stored value once the change has been reloaded.
                            onToggled: { const on = checked; checked = Qt.binding(() => st.enabled); st.setTrackerEnabled(on) }
                        }
                        KitText {
                            objectName: "trackerStatus"
                            Layout.fillWidth: true
                            role: "label"; maximumLineCount: 1; elide: Text.ElideRight
                            colour: st.statusTone === "on" ? "#23C98C" : st.statusTone === "unavailable" ? "#F5A623" : Theme.textSecondary
                            text: st.statusText
                        }
                        KitText {
                            objectName: "trackerCurrent"
                            Layout.maximumWidth: 220
                            visible: text.length > 0
                            role: "caption"; colour: Theme.textSecondary; maximumLineCount: 1; elide: Text.ElideRight
                            text: st.currentText
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: privacy.implicitHeight + 24
                        radius: 14
                        color: Theme.alpha(Theme.accentColor, 0.10)
                        border.width: 1; border.color: Theme.alpha(Theme.accentColor, 0.30)
                        Icon { id: privacyIcon; x: 12; y: 12; name: "shield-check"; size: 18; colour: Theme.accentBright }
                        KitText {
                            id: privacy
                            objectName: "privacyNote"
                            x: 40; y: 12; width: parent.width - 52
                            role: "caption"; colour: Theme.textPrimary; wrapMode: Text.Wrap
                            text: "Пишется имя приложения и заголовок окна. Эти записи остаются на этом компьютере: в облако они не синхронизируются и в резервную копию команды не попадают. Нажатия клавиш, содержимое экрана и буфер обмена не читаются никогда."
                        }
                    }
                    KitText {
                        objectName: "waylandNote"
                        visible: !st.available
                        width: parent.width
                        role: "caption"; colour: "#F5A623"; wrapMode: Text.Wrap
                        text: "В сеансе Wayland чужие окна приложению не видны, поэтому слежка здесь не работает. В сеансе X11 она включится сама."
                    }
                    KitText { width: parent.width; role: "kicker"; colour: Theme.textSecondary; text: "ЧТО НЕ ЗАПИСЫВАТЬ" }
                    KitText {
                        width: parent.width; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                        text: "Кусок названия приложения или заголовка. Совпало — заголовок не сохранится вовсе. Само приложение останется видно, иначе время пропало бы из суток и сумма перестала бы сходиться."
                    }
                    Flow {
                        objectName: "exclusionChips"
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: st.exclusions
                            Rectangle {
                                objectName: "exclusion" + index
                                height: 32; radius: 16
                                width: Math.min(chipText.implicitWidth + 46, parent.width)
                                color: Theme.alpha(Theme.textSecondary, 0.13)
                                border.width: 1; border.color: Theme.alpha(Theme.textSecondary, 0.40)
                                KitText { id: chipText; x: 12; width: parent.width - 40; anchors.verticalCenter: parent.verticalCenter; role: "label"; maximumLineCount: 1; elide: Text.ElideRight; text: modelData }
                                Icon { anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter } name: "x"; size: 14; colour: Theme.textSecondary }
                                TapArea { objectName: "removeExclusion" + index; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: st.removeTrackerExclusion(modelData) }
                            }
                        }
                        PillChip { objectName: "addExclusion"; label: "+ Добавить"; selected: true; onTapped: exclusionDialog.open() }
                    }
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; text: "Стереть собранное за последние 30 дней. Отменить это нельзя." }
                        Rectangle {
                            objectName: "eraseButton"
                            implicitWidth: eraseLabel.implicitWidth + 28; implicitHeight: 36; radius: 12
                            color: eraseArea.pressed ? Theme.alpha("#FF5A6A", 0.12) : "transparent"
                            border.width: 1; border.color: "#FF5A6A"
                            KitText { id: eraseLabel; anchors.centerIn: parent; role: "label"; colour: "#FF5A6A"; text: "Стереть историю" }
                            TapArea { id: eraseArea; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: eraseDialog.open() }
                        }
                    }
                }
            }

            Card {
                id: todayCard
                objectName: "todayCard"
                visible: st.enabled
                x: root.twoColumns ? mainColumn.width + 16 : 0
                y: root.twoColumns ? 0 : mainColumn.height + 16
                width: root.twoColumns ? layout.width - mainColumn.width - 16 : layout.width
                height: implicitHeight
                overline: "СЕГОДНЯ"
                description: st.todayText
                Repeater {
                    model: st.todayRows
                    Item {
                        objectName: "todayRow" + index
                        width: parent.width
                        height: Math.max(appLabel.implicitHeight, 22)
                        KitText { id: appLabel; objectName: "todayApp" + index; width: 190; role: "body"; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; text: modelData.label }
                        Rectangle {
                            anchors { left: appLabel.right; leftMargin: 10; right: duration.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                            height: 6; radius: 3
                            color: Theme.alpha(Theme.textSecondary, 0.16)
                            Rectangle { objectName: "todayBar" + index; height: parent.height; radius: 3; width: parent.width * modelData.share; color: Theme.accentColor }
                        }
                        KitText { id: duration; objectName: "todayDuration" + index; width: 84; horizontalAlignment: Text.AlignRight; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "label"; colour: Theme.textSecondary; maximumLineCount: 1; text: modelData.duration }
                    }
                }
            }
        }
    }

    Popup {
        id: exclusionDialog
        objectName: "exclusionDialog"
        modal: true
        anchors.centerIn: parent
        width: Math.min(420, root.width - 32)
        padding: 24
        onOpened: { field.text = ""; field.forceActiveFocus() }
        background: Rectangle { radius: 20; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
        function accept() { close(); st.addTrackerExclusion(field.text) }
        contentItem: ColumnLayout {
            spacing: 12
            KitText { role: "heading"; text: "Что не записывать" }
            KitText { role: "caption"; colour: Theme.textSecondary; text: "Кусок названия или заголовка" }
            TextField {
                id: field
                objectName: "exclusionField"
                Layout.fillWidth: true
                placeholderText: "например: банк, Telegram, личное"
                color: Theme.textPrimary
                placeholderTextColor: Theme.textSecondary
                font.family: "Inter"; font.pixelSize: 15
                background: Rectangle { radius: 10; color: Theme.glassFill; border.width: 1; border.color: field.activeFocus ? Theme.accentColor : Theme.glassEdge }
                onAccepted: exclusionDialog.accept()
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                TextButton { objectName: "exclusionCancel"; label: "Отмена"; onTapped: exclusionDialog.close() }
                AccentButton { objectName: "exclusionAdd"; label: "Добавить"; onTapped: exclusionDialog.accept() }
            }
        }
    }

    Popup {
        id: eraseDialog
        objectName: "eraseDialog"
        modal: true
        anchors.centerIn: parent
        width: Math.min(440, root.width - 32)
        padding: 24
        background: Rectangle { radius: 20; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
        contentItem: ColumnLayout {
            spacing: 12
            KitText { role: "heading"; text: "Стереть историю слежки" }
            KitText {
                Layout.fillWidth: true; wrapMode: Text.Wrap; colour: Theme.textSecondary
                text: "Записи об активных окнах за последние 30 дней будут удалены без возможности вернуть. Рабочие сессии по заказам и помидоры не тронутся."
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                TextButton { objectName: "eraseCancel"; label: "Отмена"; onTapped: eraseDialog.close() }
                AccentButton { objectName: "eraseConfirm"; label: "Стереть"; colour: "#FF5A6A"; onTapped: { eraseDialog.close(); st.eraseTrackerHistory() } }
            }
        }
    }
}
