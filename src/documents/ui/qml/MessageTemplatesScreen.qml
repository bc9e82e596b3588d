import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Documents

// "Шаблоны сообщений": pick an open order (or none) and a kind; the assistant
// writes the text. Two columns from a 1000 px body.
Item {
    id: root
    objectName: "messageTemplatesScreen"
    // The shells title their pages themselves; a bare host shows the header.
    property bool embedded: true
    property alias state: vm
    readonly property bool twoColumns: width >= 1000
    MessageTemplatesScreenState { id: vm; objectName: "templatesState" }
    Component.onCompleted: vm.load()

    readonly property var kindIcons: ({ greeting: "hand-heart", offer: "receipt", requisites: "wallet", invoice: "file-check", thanks: "party-popper" })

    component Picker: Column {
        id: picker
        objectName: "orderPicker"
        visible: vm.orderCount > 0
        spacing: 8
        readonly property int columns: Math.max(1, Math.min(3, Math.floor(width / 230)))
        readonly property real chipWidth: (width - (columns - 1) * 8) / columns
        // Read again whenever the candidates change.
        readonly property int shown: vm.candidates.length >= 0 ? vm.shownCandidates(columns) : 0
        Item {
            width: parent.width; height: 20
            KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "ДАННЫЕ ЗАКАЗА" }
            KitText { objectName: "noOrderMark"; visible: !vm.hasSelectedOrder; anchors.right: parent.right; role: "caption"; colour: Theme.textSecondary; text: "не выбран" }
        }
        Rectangle {
            objectName: "orderSearch"
            visible: vm.orderCount > 5
            width: parent.width; height: 40; radius: 12
            color: Theme.alpha(Theme.textPrimary, Theme.dark ? 0.06 : 0.05)
            Icon { x: 12; name: "search"; size: 16; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            TextField {
                id: search
                objectName: "orderSearchField"
                Accessible.name: placeholderText
                x: 34; width: parent.width - 34 - (clear.visible ? 36 : 8); height: parent.height
                placeholderText: "Поиск заказа по клиенту или проекту"
                placeholderTextColor: Theme.textSecondary
                color: Theme.textPrimary
                font: TextStyles.font("body")
                background: null
                onTextChanged: vm.setOrderQuery(text)
            }
            Icon {
                id: clear
                objectName: "clearSearch"
                visible: vm.orderQuery.length > 0
                anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                name: "circle-x"; size: 16; colour: Theme.textSecondary
                TapArea { anchors.fill: parent; anchors.margins: -8; cursorShape: Qt.PointingHandCursor; onActivated: search.clear() }
            }
        }
        KitText {
            objectName: "nothingFound"
            visible: vm.candidates.length === 0
            role: "caption"; colour: Theme.textSecondary
            text: "Ничего не найдено — очистите поиск."
        }
        Flow {
            width: parent.width
            spacing: 8
            OrderChip {
                objectName: "noOrderChip"
                visible: vm.orderQuery.length === 0
                width: picker.chipWidth
                label: "Без заказа"
                selected: !vm.hasSelectedOrder
                onTapped: vm.selectOrder(-1)
            }
            Repeater {
                model: vm.candidates
                delegate: OrderChip {
                    required property var modelData
                    required property int index
                    objectName: "orderChip"
                    visible: index < picker.shown
                    width: picker.chipWidth
                    label: modelData.label
                    selected: modelData.selected
                    onTapped: vm.selectOrder(modelData.id)
                }
            }
        }
        KitText {
            objectName: "moreOrders"
            visible: picker.shown < vm.candidates.length
            role: "caption"; colour: Theme.textSecondary
            text: "Ещё " + (vm.candidates.length - picker.shown) + " — найдите поиском выше"
        }
    }

    component OrderChip: PressScale {
        id: chip
        property string label
        property bool selected: false
        tappable: true
        height: Math.max(40, chipText.implicitHeight + 16)
        Rectangle {
            anchors.fill: parent; radius: 12
            color: chip.selected ? Theme.alpha(Theme.accentColor, 0.16) : Theme.alpha(Theme.textPrimary, Theme.dark ? 0.05 : 0.04)
            border.width: 1; border.color: chip.selected ? Theme.accentColor : Theme.glassEdge
            Behavior on color { enabled: Motion.active; ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
        }
        KitText {
            id: chipText
            x: 12; width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
            styleWeight: chip.selected ? 700 : 0
            text: chip.label
        }
    }

    component KindCards: Column {
        spacing: 10
        KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "ШАБЛОН СООБЩЕНИЯ" }
        Repeater {
            model: vm.templateKinds
            delegate: Item {
                id: kindItem
                required property var modelData
                required property int index
                width: parent.width
                height: card.height
                StaggeredEntrance {
                width: parent.width
                height: card.height
                index: kindItem.index
                PressScale {
                    id: card
                    objectName: "kindCard_" + kindItem.modelData.key
                    tappable: !vm.composing
                    width: parent.width
                    height: Math.max(64, kindTexts.implicitHeight + 24)
                    onTapped: vm.compose(kindItem.modelData.title)
                    Rectangle { anchors.fill: parent; radius: 16; color: Theme.alpha(Theme.textPrimary, Theme.dark ? 0.05 : 0.04); border.width: 1; border.color: Theme.glassEdge }
                    Rectangle {
                        x: 12; width: 40; height: 40; radius: 12
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.alpha(Theme.accentColor, 0.16)
                        Icon { anchors.centerIn: parent; name: root.kindIcons[kindItem.modelData.key] || "message-square-text"; size: 20; colour: Theme.accentColor }
                    }
                    Column {
                        id: kindTexts
                        x: 64; width: parent.width - 64 - 32
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        KitText { width: parent.width; styleWeight: 700; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; text: kindItem.modelData.title }
                        KitText { width: parent.width; role: "caption"; colour: Theme.textSecondary; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; text: kindItem.modelData.desc }
                    }
                    Rectangle { width: 8; height: 8; radius: 4; color: Theme.accentColor; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter }
                }
                }
            }
        }
    }

    component PreviewRow: Item {
        property string label
        property string value
        width: parent ? parent.width : 0
        height: Math.max(24, valueText.implicitHeight + 6)
        Rectangle { width: 8; height: 8; radius: 4; y: 8; color: parent.value.length > 0 ? Theme.successColor : Theme.alpha(Theme.textSecondary, 0.4) }
        KitText { x: 18; width: 130; y: 2; role: "caption"; colour: Theme.textSecondary; elide: Text.ElideRight; text: parent.label }
        KitText {
            id: valueText
            x: 152; y: 2; width: parent.width - 152
            maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
            textFormat: Text.PlainText
            colour: parent.value.length > 0 ? Theme.textPrimary : Theme.alpha(Theme.textSecondary, 0.6)
            text: parent.value.length > 0 ? parent.value : "пусто"
        }
    }

    component Result: Column {
        spacing: 10
        SurfaceCard {
            objectName: "composingCard"
            visible: vm.composing
            width: parent.width
            padding: 16
            Row {
                spacing: 10
                BusyIndicator { running: vm.composing; width: 24; height: 24 }
                KitText { text: "Составляю текст…"; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        SurfaceCard {
            objectName: "resultCard"
            visible: !vm.composing && vm.composedText.length > 0
            width: parent.width
            padding: 16
            Column {
                width: parent.width
                spacing: 12
                TextEdit {
                    objectName: "composedText"
                    width: parent.width
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: Theme.textPrimary
                    selectionColor: Theme.alpha(Theme.accentColor, 0.4)
                    font: TextStyles.font("body")
                    text: vm.composedText
                }
                Row {
                    objectName: "clarifyWarning"
                    visible: vm.needsClarifying
                    width: parent.width
                    spacing: 8
                    Icon { name: "triangle-alert"; size: 16; colour: Theme.warningColor }
                    KitText { width: parent.width - 24; role: "caption"; colour: Theme.warningColor; wrapMode: Text.Wrap
                              text: "В тексте есть метки [УТОЧНИТЬ] — заполни их перед отправкой или выбери заказ с данными выше." }
                }
                Item {
                    width: parent.width; height: 40
                    PressScale {
                        objectName: "copyButton"
                        tappable: true
                        anchors.right: parent.right
                        width: copyRow.implicitWidth + 28; height: 40
                        onTapped: vm.copyComposed()
                        Rectangle {
                            anchors.fill: parent; radius: 20
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: "#6457F5" }
                                GradientStop { position: 1; color: "#9A5CF6" }
                            }
                        }
                        Row {
                            id: copyRow
                            anchors.centerIn: parent
                            spacing: 8
                            Icon { name: "copy"; size: 16; colour: "white"; anchors.verticalCenter: parent.verticalCenter }
                            KitText { role: "label"; colour: "white"; text: "Копировать"; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                }
            }
        }
        Column {
            objectName: "preview"
            visible: !vm.composing && vm.composedText.length === 0 && root.twoColumns
            width: parent.width
            spacing: 10
            KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "ЧТО ПОДСТАВИТСЯ" }
            SurfaceCard {
                width: parent.width
                padding: 16
                Column {
                    width: parent.width
                    spacing: 6
                    KitText { role: "label"; styleWeight: 600; text: "Ваши реквизиты" }
                    Repeater { model: vm.previewRows; delegate: PreviewRow { required property var modelData; label: modelData.label; value: modelData.value } }
                    KitText { visible: vm.hasSelectedOrder; topPadding: 8; role: "label"; styleWeight: 600; text: "Выбранный заказ" }
                    Repeater { model: vm.orderPreviewRows; delegate: PreviewRow { required property var modelData; label: modelData.label; value: modelData.value } }
                }
            }
            KitText {
                objectName: "previewHint"
                width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary
                text: vm.previewHasEmpty ? "Пустые поля ассистент пометит в тексте как [УТОЧНИТЬ]. Заполнить их можно в разделе «Реквизиты»."
                                         : "Все поля на месте — текст соберётся целиком."
            }
        }
    }

    PageHeader { id: header; width: parent.width; eyebrow: "ТАРВОЛЕН"; title: "Шаблоны сообщений"; embedded: root.embedded }

    // A text composed (or being composed) below the cards, or above a body
    // scrolled down, is brought into sight, its top first.
    // The card's height settles over the next layout passes, so the body
    // follows it for a moment unless the user scrolls meanwhile.
    Connections {
        target: vm
        function onComposedChanged() {
            if (!vm.composing && vm.composedText.length === 0)
                return
            scroll.revealing = true
            revealEnd.restart()
            Qt.callLater(scroll.showResult)
        }
    }
    Timer { id: revealEnd; interval: 400; onTriggered: scroll.revealing = false }

    Flickable {
        id: scroll
        objectName: "templatesScroll"
        anchors.top: header.bottom; anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: (root.twoColumns ? Math.max(leftCol.implicitHeight, rightCol.implicitHeight) : oneCol.implicitHeight) + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator { }
        property bool revealing: false
        onContentHeightChanged: if (revealing) Qt.callLater(showResult)
        onMovementStarted: revealing = false
        function showResult() {
            const result = root.twoColumns ? twoResult : oneResult
            oneCol.forceLayout()
            rightCol.forceLayout()
            result.forceLayout()
            const top = result.mapToItem(contentItem, 0, 0).y
            const shown = Math.min(result.height, height - 24)
            if (top >= contentY && top + shown <= contentY + height)
                return
            const target = Math.max(0, Math.min(top - 12, contentHeight - height))
            if (Motion.active) {
                toResult.to = target
                toResult.restart()
            } else {
                contentY = target
            }
        }
        NumberAnimation { id: toResult; target: scroll; property: "contentY"; duration: 220; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }
        Row {
            visible: root.twoColumns
            x: 16; y: 12
            spacing: 20
            Column {
                id: leftCol
                width: 520
                spacing: 16
                KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Ассистент составит готовый текст для клиента по вашим реквизитам и данным выбранного заказа." }
                Picker { width: parent.width }
                KindCards { width: parent.width }
            }
            Column {
                id: rightCol
                width: Math.min(760, root.width - 520 - 20 - 32)
                Result { id: twoResult; width: parent.width }
            }
        }
        Column {
            id: oneCol
            visible: !root.twoColumns
            x: 16; y: 12
            width: root.width - 32
            spacing: 16
            KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Ассистент составит готовый текст для клиента по вашим реквизитам и данным выбранного заказа." }
            Picker { width: parent.width }
            KindCards { width: parent.width }
            Result { id: oneResult; width: parent.width }
        }
    }
}
