import QtQuick
import Tarvolen.Ui

// The bubble of one step: the step label, title, demo, text, dots, buttons.
Rectangle {
    id: root
    objectName: "tourBubble"
    property var step: ({})
    property int stepIndex: 0
    property int stepCount: 1
    property bool isLast: false
    property real maxHeight: 600
    signal next()
    signal back()
    signal skip()

    radius: 24
    color: Theme.dark ? "#17171E" : "white"
    border.width: 0.8
    border.color: Theme.glassEdge
    // Never shorter than the way on and a line or two of the step: a target
    // with little room beside it would otherwise squeeze the buttons out.
    height: Math.max(footer.implicitHeight + 64 + 48, Math.min(maxHeight, body.implicitHeight + 20 + footer.implicitHeight + 44))
    readonly property bool animated: !Motion.animationsDisabled && Motion.active

    // Soft shadows under the card: the accent glow and a dark drop.
    Rectangle { z: -2; anchors.fill: parent; anchors.topMargin: 16; anchors.margins: -6; radius: 30; color: Qt.rgba(0.431, 0.349, 0.941, 0.10) }
    Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 12; anchors.margins: -3; radius: 27; color: Qt.rgba(0, 0, 0, Theme.dark ? 0.30 : 0.08) }

    Flickable {
        id: scroller
        objectName: "tourBubbleScroll"
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: 22
        anchors.bottomMargin: 20
        contentWidth: width
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: body
            width: parent.width
            Row {
                spacing: 13
                Rectangle {
                    width: 38; height: 38; radius: 19
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#7B6BFF" }
                        GradientStop { position: 1; color: "#5B46E0" }
                    }
                    Icon { anchors.centerIn: parent; name: "sparkles"; size: 19; colour: "white" }
                }
                KitText {
                    objectName: "tourStepLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    role: "caption"; styleWeight: 800; styleSpacing: 1.5; colour: "#6E59F0"
                    text: root.step.label || ""
                }
            }
            Item { width: 1; height: 16 }
            KitText { objectName: "tourStepTitle"; width: parent.width; role: "title"; wrapMode: Text.Wrap; text: root.step.title || "" }
            Item { width: 1; height: 14; visible: demo.active }
            // The holder takes the demo's height; an empty loader would keep the last
            // demo's size, and a loader given a height would squeeze the demo to it.
            Item {
                width: parent.width
                height: demo.active && demo.item ? demo.item.height : 0
                Loader {
                    id: demo
                    width: parent.width
                    active: !!root.step.illustration
                    source: active ? "qrc:/qt/qml/Tarvolen/Onboarding/" + root.step.illustration + ".qml" : ""
                }
            }
            Item { width: 1; height: 11 }
            KitText {
                width: parent.width
                role: "body"; styleSize: 14.5; colour: Theme.textSecondary; wrapMode: Text.Wrap
                lineHeightMode: Text.ProportionalHeight; lineHeight: 1.25
                text: root.step.text || ""
            }
        }
    }
    // A step longer than its room fades out at the foot of its text, so it
    // shows that it scrolls rather than ending mid-line.
    Rectangle {
        objectName: "tourBubbleFade"
        visible: scroller.contentHeight > scroller.height + 1 && !scroller.atYEnd
        anchors.left: scroller.left; anchors.right: scroller.right; anchors.bottom: scroller.bottom
        height: Math.min(48, scroller.height / 3)
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0) }
            GradientStop { position: 1; color: root.color }
        }
    }
    Rectangle {
        objectName: "tourBubbleScrollBar"
        visible: scroller.contentHeight > scroller.height + 1
        x: root.width - 10; width: 3; radius: 1.5
        y: scroller.y + scroller.visibleArea.yPosition * scroller.height
        height: Math.max(16, scroller.visibleArea.heightRatio * scroller.height)
        color: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.45)
    }
    // The dots and buttons stay outside the scrolled part: a long step on a
    // short window scrolls its text, never its way on.
    Column {
        id: footer
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        anchors.margins: 22
        spacing: 16
        Row {
            spacing: 5
            Repeater {
                model: root.stepCount
                Rectangle {
                    required property int index
                    height: 6; radius: 3
                    width: index === root.stepIndex ? 20 : 6
                    color: index === root.stepIndex ? "#6E59F0" : Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.32)
                    Behavior on width { enabled: root.animated; NumberAnimation { duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: Theme.softEase } }
                    Behavior on color { enabled: root.animated; ColorAnimation { duration: 220 } }
                }
            }
        }
        Item {
            width: footer.width
            height: Math.max(backButton.implicitHeight, nextButton.implicitHeight)
            TourTextButton {
                id: backButton
                objectName: root.stepIndex > 0 ? "tourBack" : "tourSkip"
                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                maxWidth: parent.width - nextButton.width - 24
                label: root.stepIndex > 0 ? "Назад" : "Пропустить"
                onTapped: root.stepIndex > 0 ? root.back() : root.skip()
            }
            TourPrimaryButton {
                id: nextButton
                objectName: "tourNext"
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                label: root.isLast ? "Готово" : "Дальше"
                icon: root.isLast ? "check" : "arrow-right"
                onTapped: root.next()
            }
        }
    }
}
