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
    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 80)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: Math.min(720, root.width - 40)
            x: (root.width - width) / 2
            y: Math.max(40, (root.height - implicitHeight) / 2)
            Item {
                width: parent.width; height: mark.height
                readonly property real e: root.animated ? Kit.ease([0.23, 1, 0.32, 1, 1, 1], root.t) : 1
                Loader {
                    id: mark
                    anchors.horizontalCenter: parent.horizontalCenter
                    opacity: parent.e
                    scale: 0.6 + 0.4 * parent.e
                    sourceComponent: root.animated ? breathing : still
                }
                Component { id: breathing; BreathingBrandMark { size: 104; glowColour: "#F5A623" } }
                Component { id: still; BrandMark { size: 104 } }
            }
            Item { width: 1; height: 30 }
            TourEntrance {
                width: parent.width; height: headline.implicitHeight
                t: root.t; order: 1; animated: root.animated
                KitText {
                    id: headline
                    width: parent.width
                    role: "title"; styleSize: 46; styleWeight: 800; styleSpacing: -1.4
                    colour: "#F4F4F8"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    lineHeightMode: Text.ProportionalHeight; lineHeight: 1.04
                    text: "Это ваше дело.<br><font color=\"#7B6BFF\">Целиком.</font>"
                }
            }
            Item { width: 1; height: 20 }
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
            Item { width: 1; height: 38 }
            Flow {
                id: cards
                readonly property int perRow: Math.max(1, Math.floor((parent.width + 12) / (205 + 12)))
                width: Math.min(parent.width, perRow * 205 + (perRow - 1) * 12)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Repeater {
                    model: root.features
                    TourEntrance {
                        required property var modelData
                        required property int index
                        width: 205; height: card.height
                        t: root.t; order: 3 + index; animated: root.animated
                        IntroFeatureCard { id: card; icon: modelData.icon; title: modelData.title; text: modelData.text }
                    }
                }
            }
            Item { width: 1; height: 40 }
            TourEntrance {
                width: parent.width; height: actions.height
                t: root.t; order: 6; animated: root.animated
                Flow {
                    id: actions
                    readonly property real natural: startButton.implicitWidth + 14 + skipButton.implicitWidth
                    width: Math.min(parent.width, natural)
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 14
                    TourPrimaryButton { id: startButton; objectName: "tourStart"; label: "Показать, как это работает"; icon: "arrow-right"; onTapped: root.started() }
                    TourTextButton { id: skipButton; objectName: "tourSkipAll"; label: "Пропустить, я сам"; onTapped: root.skipped() }
                }
            }
        }
    }
}
