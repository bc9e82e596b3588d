import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// The greeting: the brand, the headline, three features and two actions.
// The backdrop is dark in both themes, so its texts are light in both.
Item {
    id: root
    objectName: "tourWelcome"
    property string subtitle
    property var features: []
    readonly property bool animated: !Motion.animationsDisabled && Motion.active
    signal started()
    signal skipped()

    property real t: animated ? 0 : 1
    NumberAnimation on t { id: entrance; from: 0; to: 1; duration: 950; running: false }
    Component.onCompleted: if (animated) entrance.start()

    TourBackdrop { anchors.fill: parent }

    // A short window (1280 × 800 at 1.25) or a narrow one gets a smaller mark and gaps.
    readonly property bool compact: height < 760 || width < 600
    readonly property real actionsGap: compact ? 28 : 40
    // The mark gives way where the column would not fit with it: the cards
    // come up from under the fade.
    readonly property real markBlock: (compact ? 72 : 104) + (compact ? 18 : 30)
    readonly property real restHeight: headline.implicitHeight + (compact ? 14 : 20) + sub.implicitHeight + (compact ? 24 : 38) + cards.height
    readonly property bool showMark: markBlock + restHeight + actionsGap + actionsBar.height + 64 <= height
    // The content and the actions are centred together when they fit; else
    // the content scrolls above the actions, which stay at the window's foot.
    readonly property real groupHeight: column.implicitHeight + actionsGap + actionsBar.height
    readonly property bool fits: groupHeight + 64 <= height
    readonly property real groupTop: fits ? Math.max(32, (height - groupHeight) / 2) : 32

    Flickable {
        id: scroller
        objectName: "tourWelcomeScroll"
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
        height: root.fits ? root.height : Math.max(0, actionsBar.y - 16)
        contentWidth: width
        contentHeight: root.fits ? height : column.y + column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: Math.min(720, root.width - 40)
            x: (root.width - width) / 2
            y: root.groupTop
            // The mark takes its own size in the column; its breathing glow, twice as
            // wide, spills into the space around it and pushes nothing down.
            Item {
                visible: root.showMark
                width: parent.width; height: root.compact ? 72 : 104
                readonly property real e: root.animated ? Kit.ease([0.23, 1, 0.32, 1, 1, 1], root.t) : 1
                Loader {
                    id: mark
                    anchors.centerIn: parent
                    opacity: parent.e
                    scale: 0.6 + 0.4 * parent.e
                    sourceComponent: root.animated ? breathing : still
                }
                Component { id: breathing; BreathingBrandMark { size: root.compact ? 72 : 104; glowColour: "#F5A623" } }
                Component { id: still; BrandMark { size: root.compact ? 72 : 104 } }
            }
            Item { visible: root.showMark; width: 1; height: root.compact ? 18 : 30 }
            TourEntrance {
                width: parent.width; height: headline.implicitHeight
                t: root.t; order: 1; animated: root.animated
                KitText {
                    id: headline
                    width: parent.width
                    role: "title"; styleSize: root.compact ? 38 : 46; styleWeight: 800; styleSpacing: -1.4
                    colour: "#F4F4F8"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    lineHeightMode: Text.ProportionalHeight; lineHeight: 1.04
                    text: "Это ваше дело.<br><font color=\"#7B6BFF\">Целиком.</font>"
                }
            }
            Item { width: 1; height: root.compact ? 14 : 20 }
            TourEntrance {
                width: parent.width; height: sub.implicitHeight
                t: root.t; order: 2; animated: root.animated
                KitText {
                    id: sub
                    width: parent.width
                    role: "body"; styleSize: 17; colour: "#B4B4C4"
                    horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                    lineHeightMode: Text.ProportionalHeight; lineHeight: 1.3
                    text: root.subtitle
                }
            }
            Item { width: 1; height: root.compact ? 24 : 38 }
            Flow {
                id: cards
                readonly property int perRow: Math.max(1, Math.floor((parent.width + 12) / (205 + 12)))
                width: perRow === 1 ? parent.width : Math.min(parent.width, perRow * 205 + (perRow - 1) * 12)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Repeater {
                    model: root.features
                    TourEntrance {
                        required property var modelData
                        required property int index
                        // One to a row: across the column, the icon beside the texts, so the three fit.
                        width: cards.perRow === 1 ? cards.parent.width : 205; height: card.height
                        t: root.t; order: 3 + index; animated: root.animated
                        IntroFeatureCard { id: card; width: parent.width; across: cards.perRow === 1; icon: modelData.icon; title: modelData.title; text: modelData.text }
                    }
                }
            }
        }
    }
    // More below: the content fades out above the actions.
    Rectangle {
        objectName: "tourWelcomeFade"
        visible: !root.fits && !scroller.atYEnd
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: scroller.bottom
        height: 56
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.03, 0.03, 0.05, 0) }
            GradientStop { position: 1; color: Qt.rgba(0.03, 0.03, 0.05, 0.92) }
        }
    }
    TourEntrance {
        id: actionsBar
        width: column.width; x: column.x
        height: actions.height
        y: root.fits ? root.groupTop + column.implicitHeight + root.actionsGap : root.height - height - 20
        t: root.t; order: 6; animated: root.animated
        // Side by side, or stacked and centred when the window is too narrow.
        Grid {
            id: actions
            readonly property real natural: startButton.implicitWidth + 14 + skipButton.implicitWidth
            columns: natural > parent.width ? 1 : 2
            anchors.horizontalCenter: parent.horizontalCenter
            columnSpacing: 14; rowSpacing: 10
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter
            TourPrimaryButton { id: startButton; objectName: "tourStart"; label: "Показать, как это работает"; icon: "arrow-right"; onTapped: root.started() }
            TourTextButton { id: skipButton; objectName: "tourSkipAll"; label: "Пропустить, я сам"; onTapped: root.skipped() }
        }
    }
}
