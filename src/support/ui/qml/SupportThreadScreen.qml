import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Tarvolen.Ui
import Tarvolen.Support

// "Разработчик": the thread with the developer, live while open, and the
// composer with the work log and screenshots.
Item {
    id: root
    objectName: "supportThreadScreen"
    property bool embedded: true
    property alias state: chat
    readonly property bool wideWindow: (Window.window ? Window.window.width : width) >= 900
    readonly property real bubbleMax: (Window.window ? Window.window.width : width) > 900 ? 560 : (Window.window ? Window.window.width : width) * 0.78

    SupportThreadScreenState {
        id: chat
        objectName: "chatState"
        wideWindow: root.wideWindow
        onScrollToNewest: Qt.callLater(root.scrollDown)
        onComposerCleared: field.clear()
        onSaveRequested: (name) => { saveDialog.suggested = name; saveDialog.open() }
    }
    Component.onCompleted: chat.start()

    function scrollDown() {
        if (thread.count === 0)
            return
        scrollAnim.from = thread.contentY
        scrollAnim.to = Math.max(thread.originY, thread.originY + thread.contentHeight - thread.height)
        scrollAnim.restart()
    }
    NumberAnimation {
        id: scrollAnim
        target: thread; property: "contentY"; duration: Motion.active ? 220 : 0
        easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1]
    }

    PageHeader { id: header; width: parent.width; eyebrow: "ТАРВОЛЕН"; title: "Разработчик"; embedded: root.embedded }

    // The cloud is off: no thread, no composer.
    Column {
        objectName: "offlinePlaceholder"
        visible: !chat.cloudEnabled
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12
        Icon { name: "cloud-off"; size: 34; colour: Theme.textSecondary; anchors.horizontalCenter: parent.horizontalCenter }
        KitText { width: parent.width; role: "heading"; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: "Чат появится с подключением к сети" }
        KitText { width: parent.width; colour: Theme.textSecondary; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                  text: "Разработчику пишут через облако. Как только будет связь — откроется переписка." }
    }

    Item {
        id: body
        visible: chat.cloudEnabled
        anchors.top: header.bottom; anchors.bottom: parent.bottom
        width: parent.width

        BusyIndicator {
            objectName: "loadingSpinner"
            visible: chat.loading
            running: visible && Motion.active
            anchors.horizontalCenter: parent.horizontalCenter; y: Math.max(0, (bar.y - height) / 2)
        }

        Column {
            objectName: "introduction"
            visible: !chat.loading && chat.messages.length === 0
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(12, (bar.y - height) / 2)
            width: Math.min(parent.width - 48, 460)
            spacing: 12
            Rectangle {
                width: 64; height: 64; radius: 32
                anchors.horizontalCenter: parent.horizontalCenter
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
                Icon { anchors.centerIn: parent; name: "message-circle-heart"; size: 28; colour: "white" }
            }
            KitText { width: parent.width; role: "heading"; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: "Прямая линия с разработчиком" }
            KitText {
                width: parent.width; colour: Theme.textSecondary; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                text: "Напишите, что случилось. Отвечаю здесь же, лично, это доходит прямо до меня, а не в пустоту.\n\nВерсия и платформа уходят с сообщением сами, переспрашивать не придётся. Журнал работы и снимок экрана прикладываются кнопками ниже, по вашему решению."
            }
        }

        ListView {
            id: thread
            objectName: "thread"
            visible: !chat.loading && count > 0
            // Anchored at the bottom: a short thread sits right above the bar.
            anchors.bottom: bar.top
            width: parent.width
            height: Math.min(bar.y, contentHeight + topMargin + bottomMargin)
            clip: true
            spacing: 10
            topMargin: 12; bottomMargin: 12
            boundsBehavior: Flickable.StopAtBounds
            model: chat.messages
            ScrollIndicator.vertical: ScrollIndicator { }
            delegate: SupportBubble {
                required property var modelData
                width: thread.width
                message: modelData
                maxBubbleWidth: root.bubbleMax
                openingPath: chat.openingPath
                onAttachmentTapped: (m, a) => chat.openAttachment(m, a)
            }
        }

        Column {
            id: bar
            anchors.bottom: parent.bottom
            x: 16; width: parent.width - 32
            spacing: 8
            bottomPadding: 12
            Flow {
                objectName: "attachmentBar"
                width: parent.width
                spacing: 8
                TextButton {
                    objectName: "attachLog"
                    icon: "file-text"; label: "Журнал работы"
                    enabled: !chat.sending
                    onTapped: chat.attachDiagnostics()
                }
                TextButton {
                    objectName: "attachShot"
                    icon: "image"; label: "Снимок"
                    enabled: !chat.sending
                    onTapped: shotDialog.open()
                }
                Repeater {
                    model: chat.pending
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "pendingChip"
                        height: Math.max(34, chipText.implicitHeight + 12); radius: 17
                        width: chipRow.implicitWidth + 20
                        color: Theme.alpha(Theme.accentColor, 0.12)
                        border.width: 1; border.color: Theme.alpha(Theme.accentColor, 0.35)
                        Row {
                            id: chipRow
                            x: 10; anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Icon { name: modelData.kind === "image" ? "image" : "file-text"; size: 16; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
                            KitText {
                                id: chipText
                                role: "caption"
                                width: Math.min(implicitWidth, 180)
                                maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
                                text: modelData.displayName
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Icon {
                                objectName: "removeChip"
                                name: "x"; size: 14; colour: Theme.textSecondary
                                anchors.verticalCenter: parent.verticalCenter
                                TapArea { anchors.fill: parent; anchors.margins: -6; cursorShape: Qt.PointingHandCursor; onActivated: chat.removePending(index) }
                            }
                        }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 8
                Rectangle {
                    id: box
                    width: parent.width - 44 - 8
                    height: Math.max(44, Math.min(field.implicitHeight, field.lineHeight * 5 + 22))
                    radius: 22
                    color: Theme.glassFill
                    border.width: 1; border.color: Theme.glassEdge
                    Flickable {
                        anchors.fill: parent
                        contentHeight: field.implicitHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        TextArea.flickable: TextArea {
                            id: field
                            objectName: "composerField"
                            readonly property real lineHeight: TextStyles.lineHeightPx("body") > 0 ? TextStyles.lineHeightPx("body") : 20
                            placeholderText: "Опишите, что случилось…"
                            placeholderTextColor: Theme.textSecondary
                            color: Theme.textPrimary
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font: TextStyles.font("body")
                            leftPadding: 16; rightPadding: 16; topPadding: 11; bottomPadding: 11
                            background: null
                            Keys.onPressed: (event) => {
                                if (chat.sendsOnKey(event.key, event.modifiers)) {
                                    event.accepted = true
                                    chat.send(field.text)
                                }
                            }
                        }
                    }
                }
                PressScale {
                    objectName: "sendButton"
                    tappable: true
                    width: 44; height: 44
                    anchors.bottom: parent.bottom
                    onTapped: chat.send(field.text)
                    Rectangle {
                        anchors.fill: parent; radius: 22
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "#6457F5" }
                            GradientStop { position: 1; color: "#9A5CF6" }
                        }
                        Icon { visible: !chat.sending; anchors.centerIn: parent; name: "send"; size: 20; colour: "white" }
                        BusyIndicator { objectName: "sendSpinner"; visible: chat.sending; running: visible; anchors.centerIn: parent; width: 24; height: 24 }
                    }
                }
            }
        }
    }

    // A log the developer sent, read here as text.
    Rectangle {
        objectName: "logPage"
        visible: chat.logText.length > 0
        anchors.fill: parent
        color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
        PageHeader { id: logHeader; width: parent.width; title: "Журнал"; eyebrow: "ВЛОЖЕНИЕ"; canGoBack: true; onBack: chat.closeLog() }
        ScrollView {
            anchors.top: logHeader.bottom; anchors.bottom: parent.bottom
            x: 16; width: parent.width - 32
            TextArea {
                objectName: "logText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: Theme.textPrimary
                font.family: "monospace"
                font.pixelSize: 12
                text: chat.logText
                background: null
            }
        }
    }

    FileDialog {
        id: shotDialog
        title: "Снимок экрана"
        nameFilters: ["Изображения (*.png *.jpg *.jpeg *.webp)"]
        onAccepted: chat.attachScreenshot(selectedFile)
    }
    FileDialog {
        id: saveDialog
        property string suggested
        title: "Сохранить вложение"
        fileMode: FileDialog.SaveFile
        currentFolder: chat.saveFolder()
        selectedFile: suggested.length > 0 ? chat.suggestedSaveFile(suggested) : ""
        onAccepted: chat.saveAttachmentTo(selectedFile)
        onRejected: chat.saveAttachmentTo("")
    }
}
