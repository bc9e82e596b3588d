import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Onboarding

// Three slides before the setup; ←/→ or a drag move them, Enter presses the button.
FocusScope {
    id: root
    objectName: "introScreen"
    signal done()
    property alias intro: intro
    readonly property var curve: [0.23, 1, 0.32, 1, 1, 1]
    readonly property int moveMs: Motion.active ? 220 : 0
    // A phone-narrow window gets smaller titles, margins and tiles, so every slide fits the pager.
    readonly property bool compactSlides: width < 400
    // What the fixed rows leave, shared 3 : 2 : 1 by the gaps around the mark and the pager.
    readonly property real flex: Math.max(0, height - (48 + 128 + 300 + 7 + 24 + 54 + 16))
    IntroScreenState { id: intro; onDone: root.done() }
    focus: true
    Keys.onLeftPressed: intro.previousSlide()
    Keys.onRightPressed: intro.nextSlide()
    Keys.onReturnPressed: intro.nextSlide()
    Keys.onEnterPressed: intro.nextSlide()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            TextButton {
                id: skip
                objectName: "introSkip"
                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                framed: false
                label: "Пропустить"
                colour: Theme.textSecondary
                opacity: intro.lastPage ? 0 : 1
                enabled: !intro.lastPage
                Behavior on opacity { NumberAnimation { duration: root.moveMs } }
                onTapped: intro.skip()
            }
        }
        Item { Layout.preferredHeight: root.flex * 3 / 6 }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 128
            BreathingBrandMark { anchors.centerIn: parent; size: 128; glowColour: "#F5A623" }
        }
        Item { Layout.preferredHeight: root.flex * 2 / 6 }
        ListView {
            id: pager
            objectName: "introPager"
            Layout.fillWidth: true
            Layout.preferredHeight: 300
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: root.moveMs
            boundsBehavior: Flickable.StopAtBounds
            interactive: true
            clip: true
            model: intro.slides
            currentIndex: intro.currentPage
            onCurrentIndexChanged: intro.currentPage = currentIndex
            delegate: Item {
                id: slide
                required property var modelData
                required property int index
                width: pager.width
                height: pager.height
                Column {
                    x: root.compactSlides ? 16 : 32
                    width: parent.width - 2 * x
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0
                    KitText {
                        objectName: "slideTitle_" + slide.index
                        width: parent.width
                        role: "display"; styleSize: root.compactSlides ? 24 : 30
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap; elide: Text.ElideNone
                        lineHeightMode: Text.ProportionalHeight; lineHeight: 1.1
                        text: slide.modelData.title
                    }
                    Item { width: 1; height: 14 }
                    KitText {
                        width: parent.width
                        role: "body"; colour: Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap; elide: Text.ElideNone
                        lineHeightMode: Text.ProportionalHeight; lineHeight: 1.5
                        text: slide.modelData.text
                    }
                    Item { width: 1; height: 22 }
                    Loader {
                        anchors.horizontalCenter: parent.horizontalCenter
                        sourceComponent: slide.modelData.element === "tiles" ? tiles
                                       : slide.modelData.element === "chips" ? chips : demo
                    }
                }
            }
        }
        Item { Layout.preferredHeight: root.flex * 1 / 6 }
        Row {
            Layout.alignment: Qt.AlignHCenter
            Repeater {
                model: 3
                Item {
                    required property int index
                    width: dot.width + 6; height: 7
                    Rectangle {
                        id: dot
                        objectName: "introDot_" + parent.index
                        x: 3
                        height: 7; radius: 3.5
                        width: parent.index === intro.currentPage ? 22 : 7
                        color: parent.index === intro.currentPage ? "#6E59F0" : Theme.alpha(Theme.textSecondary, 0.35)
                        Behavior on width { NumberAnimation { duration: root.moveMs; easing.type: Easing.BezierSpline; easing.bezierCurve: root.curve } }
                        Behavior on color { ColorAnimation { duration: root.moveMs; easing.type: Easing.BezierSpline; easing.bezierCurve: root.curve } }
                    }
                }
            }
        }
        Item { Layout.preferredHeight: 24 }
        PressScale {
            id: mainButton
            objectName: "introNext"
            // It holds the focus Enter presses, so the keyboard sees where it is.
            focus: true
            Layout.fillWidth: true
            Layout.leftMargin: 24; Layout.rightMargin: 24
            Layout.preferredHeight: 54
            tappable: true
            onTapped: intro.nextSlide()
            SoftShadow { colour: Theme.alpha("#6457F5", 0.45); offsetY: 8; blur: 22; spreadPx: -6; radius: 20 }
            Rectangle {
                anchors.fill: parent
                radius: 20
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
            }
            Text {
                objectName: "introNextLabel"
                anchors.centerIn: parent
                text: intro.buttonText
                color: "white"
                font.family: "Inter"; font.pixelSize: 16; font.weight: 700; font.letterSpacing: 0.2
            }
        }
        Item { Layout.preferredHeight: 16 }
    }

    Component {
        id: tiles
        Flow {
            readonly property int tile: root.compactSlides ? 64 : 76
            width: 4 * tile + 3 * spacing
            spacing: root.compactSlides ? 6 : 8
            Repeater {
                model: [{ t: "Заказы", i: "clipboard-list" }, { t: "Клиенты", i: "users" }, { t: "Финансы", i: "wallet" }, { t: "Команда", i: "user-round-plus" }]
                Rectangle {
                    required property var modelData
                    width: parent.tile; height: 64; radius: 14
                    color: Theme.surface; border.width: 1; border.color: Theme.glassEdge
                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: modelData.i; size: 20; colour: "#6E59F0" }
                        KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "caption"; text: modelData.t }
                    }
                }
            }
        }
    }
    Component {
        id: chips
        Row {
            spacing: 10
            Repeater {
                model: [{ t: "Голос", i: "mic" }, { t: "Текст", i: "type" }, { t: "Скриншот", i: "image" }]
                Rectangle {
                    required property var modelData
                    width: chipRow.implicitWidth + 26; height: 34; radius: 17
                    color: Theme.surface; border.width: 1; border.color: Theme.glassEdge
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        Icon { name: modelData.i; size: 15; colour: "#6E59F0"; anchors.verticalCenter: parent.verticalCenter }
                        KitText { role: "label"; text: modelData.t; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
    }
    Component {
        id: demo
        Rectangle {
            width: 280; height: 68; radius: 20
            color: Theme.surface; border.width: 1; border.color: Theme.glassEdge
            Rectangle { x: 14; anchors.verticalCenter: parent.verticalCenter; width: 3; height: 40; radius: 1.5; color: "#F5A623" }
            Column {
                x: 29
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                KitText { role: "label"; styleWeight: 700; text: "Заказ · Иван" }
                KitText { role: "caption"; colour: Theme.textSecondary; text: "Завтра 14:00 · Съёмка клипа" }
            }
            KitText { anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                      role: "label"; styleSize: 15; styleWeight: 700; colour: "#23C98C"; text: "50 000 ₽" }
        }
    }
}
