import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Tarvolen.Ui
import Tarvolen.Account

// The lock: logo, titles and the tap hint until a click, wheel turn or key
// opens the password panel. Every rule lives in LockScreenState.
FocusScope {
    id: root
    objectName: "lockScreen"
    signal unlocked()
    property alias lock: lock
    // The screen's delays; tests shorten them.
    property int inputReadyMs: 700
    property int collapseMs: 25000
    property int countdownTickMs: 1000
    readonly property var exitCurve: [0.23, 1, 0.32, 1, 1, 1]
    readonly property bool still: Motion.reducedMotion || Motion.animationsDisabled
    readonly property int switchMs: still ? 0 : 320

    LockScreenState {
        id: lock
        inputReadyMs: root.inputReadyMs
        collapseMs: root.collapseMs
        countdownTickMs: root.countdownTickMs
        onUnlocked: root.unlocked()
        onExitStarted: exitAnimation.restart()
        onFocusPasswordRequested: Qt.callLater(() => { if (lock.panelExpanded) field.forceActiveFocus() })
        onCollapsed: { field.focus = false; root.forceActiveFocus() }
    }
    focus: true
    Component.onCompleted: { lock.watch(root); lock.start(); root.forceActiveFocus() }

    // The exit progress, the logo's breathing and the hint's pulse, all 0..1.
    property real exitRaw: 0
    readonly property real e: lock.unlocking ? Kit.ease(exitCurve, exitRaw) : 0
    property real breathRaw: 0
    readonly property real b: still || e > 0 ? 0 : Kit.ease([0.42, 0, 0.58, 1, 1, 1], breathRaw)
    property real pulseRaw: 0
    readonly property real pulse: still ? 1 : Kit.ease([0.42, 0, 0.58, 1, 1, 1], pulseRaw)
    NumberAnimation {
        id: exitAnimation
        target: root; property: "exitRaw"; from: 0; to: 1; duration: 320
        onFinished: lock.exitFinished()
    }
    SequentialAnimation on breathRaw {
        running: Motion.active && !root.still && !lock.unlocking
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 3200 }
        NumberAnimation { from: 1; to: 0; duration: 3200 }
    }
    SequentialAnimation on pulseRaw {
        running: Motion.active && !root.still && !lock.unlocking && !lock.panelShown
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1800 }
        NumberAnimation { from: 1; to: 0; duration: 1800 }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: content
            width: Math.min(380, root.width - 32)
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.height - implicitHeight) / 2)

            StaggeredEntrance {
                index: 0
                width: parent.width; height: 150
                Item {
                    id: logo
                    objectName: "lockLogo"
                    width: 150; height: 150
                    x: (parent.width - width) / 2
                    RadialGlow {
                        anchors.centerIn: parent
                        diameter: 150
                        colour: Theme.alpha("#6E59F0", 0.4 + 0.45 * root.e + 0.06 * root.b)
                        scale: 1 + 0.45 * root.e + 0.05 * root.b
                    }
                    Shape {
                        objectName: "lockRing"
                        anchors.fill: parent
                        visible: root.e > 0
                        ShapePath {
                            strokeColor: "#7B6BFF"; strokeWidth: 3; fillColor: "transparent"; capStyle: ShapePath.RoundCap
                            PathAngleArc { centerX: 75; centerY: 75; radiusX: 70; radiusY: 70; startAngle: -90; sweepAngle: 360 * root.e }
                        }
                    }
                    BrandMark { anchors.centerIn: parent; size: 92; scale: 1 + 0.06 * root.e + 0.02 * root.b }
                }
            }
            Item { width: 1; height: 16 }
            StaggeredEntrance {
                index: 1
                width: parent.width; height: titles.implicitHeight
                opacity: 1 - root.e
                transform: Translate { y: 16 * root.e }
                Column {
                    id: titles
                    width: parent.width
                    KitText { role: "kicker"; colour: "#7B6BFF"; text: "ЗАЩИЩЁННЫЙ ВХОД"; width: parent.width; horizontalAlignment: Text.AlignHCenter }
                    Item { width: 1; height: 10 }
                    KitText { role: "titleLarge"; styleSpacing: 2; text: "ТАРВОЛЕН"; width: parent.width; horizontalAlignment: Text.AlignHCenter }
                    Item { width: 1; height: 6 }
                    KitText { role: "body"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "Твоё дело под замком"; width: parent.width; horizontalAlignment: Text.AlignHCenter }
                }
            }
            Item { width: 1; height: 32 }
            // The hint or the panel, cross-faded; the block's height follows.
            Item {
                id: switcher
                width: parent.width
                height: lock.panelShown ? panel.implicitHeight : hint.implicitHeight
                Behavior on height { NumberAnimation { duration: root.switchMs; easing.type: Easing.BezierSpline; easing.bezierCurve: root.exitCurve } }
                opacity: 1 - root.e
                transform: Translate { y: 16 * root.e }

                Column {
                    id: hint
                    objectName: "lockHint"
                    width: parent.width
                    opacity: lock.panelShown ? 0 : 1
                    visible: opacity > 0
                    y: lock.panelShown ? -0.06 * implicitHeight : 0
                    Behavior on opacity { NumberAnimation { duration: root.switchMs; easing.type: Easing.BezierSpline; easing.bezierCurve: lock.panelShown ? [0.4, 0, 1, 1, 1, 1] : root.exitCurve } }
                    Behavior on y { NumberAnimation { duration: root.switchMs; easing.type: Easing.BezierSpline; easing.bezierCurve: root.exitCurve } }
                    RotatingTagline {
                        width: Math.min(340, parent.width)
                        x: (parent.width - width) / 2
                        large: true
                        rotating: !root.still
                        line: lock.tagline
                    }
                    Item { width: 1; height: 24 }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8
                        opacity: 0.5 + 0.5 * root.pulse
                        Icon { name: "mouse-pointer-click"; size: 16; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
                        KitText { role: "label"; colour: Theme.textSecondary; text: "Нажмите, чтобы войти"; anchors.verticalCenter: parent.verticalCenter }
                    }
                }

                SurfaceCard {
                    id: panel
                    objectName: "lockPanel"
                    width: parent.width
                    radius: 26
                    padding: 20
                    implicitHeight: panelColumn.implicitHeight + 2 * padding
                    opacity: lock.panelShown ? 1 : 0
                    visible: opacity > 0
                    y: lock.panelShown ? 0 : 0.06 * implicitHeight
                    Behavior on opacity { NumberAnimation { duration: root.switchMs; easing.type: Easing.BezierSpline; easing.bezierCurve: lock.panelShown ? root.exitCurve : [0.4, 0, 1, 1, 1, 1] } }
                    Behavior on y { NumberAnimation { duration: root.switchMs; easing.type: Easing.BezierSpline; easing.bezierCurve: root.exitCurve } }
                    Column {
                        id: panelColumn
                        width: panel.width - 2 * panel.padding
                        Rectangle {
                            id: fieldBox
                            objectName: "passwordBox"
                            width: parent.width; height: 50
                            radius: 16
                            color: Theme.inputFill
                            border.width: 1
                            border.color: field.activeFocus ? Theme.accentColor : Theme.dark ? Theme.glassEdge : Theme.alpha(Theme.textSecondary, 0.25)
                            Behavior on border.color { ColorAnimation { duration: root.still ? 0 : 140; easing.type: Easing.BezierSpline; easing.bezierCurve: root.exitCurve } }
                            Icon {
                                id: keyIcon
                                x: 14; anchors.verticalCenter: parent.verticalCenter
                                name: "key-round"; size: 18
                                colour: field.activeFocus ? Theme.accentColor : Theme.textSecondary
                            }
                            TextField {
                                id: field
                                objectName: "passwordField"
                                anchors { left: keyIcon.right; leftMargin: 8; right: reveal.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
                                placeholderText: "Пароль приложения"
                                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                                echoMode: lock.obscurePassword ? TextInput.Password : TextInput.Normal
                                passwordCharacter: "•"
                                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhHiddenText
                                font: TextStyles.font("body")
                                color: Theme.textPrimary
                                background: null
                                enabled: !lock.unlocking
                                onTextChanged: lock.passwordEdited(text)
                                onAccepted: lock.submitPassword()
                            }
                            TapArea {
                                id: reveal
                                objectName: "revealToggle"
                                anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                                width: revealText.implicitWidth + 28
                                cursorShape: Qt.PointingHandCursor
                                onActivated: lock.obscurePassword = !lock.obscurePassword
                                KitText {
                                    id: revealText
                                    anchors.centerIn: parent
                                    role: "caption"; styleWeight: 600
                                    colour: Theme.accentColor
                                    text: lock.obscurePassword ? "показать" : "скрыть"
                                }
                            }
                        }
                        Item { width: 1; height: 10; visible: lock.message.length > 0 }
                        Row {
                            objectName: "lockMessage"
                            visible: lock.message.length > 0
                            width: parent.width
                            spacing: 8
                            Icon { id: messageIcon; name: "circle-alert"; size: 16; colour: "#FF5A6A" }
                            KitText {
                                objectName: "lockMessageText"
                                width: parent.width - messageIcon.width - 8
                                role: "label"; colour: "#FF5A6A"
                                text: lock.message
                                wrapMode: Text.Wrap; elide: Text.ElideNone
                            }
                        }
                        Item { width: 1; height: 16 }
                        PressScale {
                            id: submit
                            objectName: "lockSubmit"
                            width: parent.width; height: 50
                            tappable: lock.buttonEnabled
                            opacity: lock.buttonEnabled ? 1 : 0.55
                            onTapped: lock.submitPassword()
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
                                objectName: "lockSubmitText"
                                anchors.centerIn: parent
                                width: parent.width - 24
                                horizontalAlignment: Text.AlignHCenter
                                text: lock.buttonText
                                color: "white"
                                font.family: "Inter"; font.pixelSize: 15; font.weight: 700
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
