import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Voice

// For a person to look at: the dictation panel held, swiping, pinned, and the
// input bar while the words are recognised.
//   xvfb-run -a build/tools/screenshot/tarvolen-screenshot --out /tmp/d.png tests/voice/shots/DictationStates.qml
Rectangle {
    id: root
    width: 1280; height: 800
    color: Theme.backgroundBottom
    component FakeVoice: QtObject {
        property bool dictating: true
        property bool dictationPinned: false
        property real pinProgress: 0
        property bool canStart: true
        property string liveText: ""
        property string elapsedText: "00:12"
        property bool wakeMode: false
    }
    FakeVoice { id: held; liveText: "Заказ для Ивана, свадебная съёмка пятнадцатого августа" }
    FakeVoice { id: swiping; pinProgress: 0.6; liveText: "" }
    FakeVoice { id: pinned; dictationPinned: true; pinProgress: 1; elapsedText: "01:27"; liveText: "Добавь расход пятьсот рублей на такси по заказу Ирины и напомни завтра позвонить клиенту" }
    FakeVoice { id: idle; dictating: false; wakeMode: true }

    component Bar: RowLayout {
        property var v
        property string hint: "Слушаю, говори…"
        spacing: 8
        WakeToggle { voice: parent.v }
        Rectangle {
            Layout.fillWidth: true; implicitHeight: 48; radius: 24
            color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge
            KitText { x: 16; anchors.verticalCenter: parent.verticalCenter; role: "body"; colour: Theme.textSecondary; text: parent.parent.hint }
            MicButton { voice: parent.parent.v; anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter }
        }
    }
    Flow {
        anchors.fill: parent; anchors.margins: 16
        spacing: 16
        readonly property real cell: width > 900 ? (width - 16) / 2 : width
        Column { width: parent.cell; spacing: 8
            DictationPanel { width: parent.width; voice: held }
            Bar { width: parent.width; v: held } }
        Column { width: parent.cell; spacing: 8
            DictationPanel { width: parent.width; voice: swiping }
            Bar { width: parent.width; v: swiping } }
        Column { width: parent.cell; spacing: 8
            DictationPanel { width: parent.width; voice: pinned }
            Bar { width: parent.width; v: pinned } }
        Column { width: parent.cell; spacing: 8
            Bar { width: parent.width; v: idle; hint: "Разбираю сказанное…" } }
    }
}
