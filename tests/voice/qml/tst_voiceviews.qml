import QtQuick
import QtTest
import Tarvolen.Ui
import Tarvolen.Voice

Item {
    id: top
    width: 480; height: 700

    // Stands in for the screen's voice controller.
    QtObject {
        id: fakeVoice
        property bool dictating: false
        property bool dictationPinned: false
        property real pinProgress: 0
        property bool canStart: true
        property string liveText: ""
        property string elapsedText: "00:07"
        property bool wakeMode: false
        property var calls: []
        function micTapped() { calls.push("tap") }
        function micLongPressed() { calls.push("hold"); dictating = true }
        function micMoved(dy) { calls.push("move " + Math.round(dy)) }
        function micReleased() { calls.push("release") }
        function panelCancel() { calls.push("cancel") }
        function panelDone() { calls.push("done") }
        function wakeToggleTapped() { calls.push("wake") }
    }

    MicButton { id: mic; voice: fakeVoice; x: 200; y: 600 }
    DictationPanel { id: panel; voice: fakeVoice; width: 440; x: 20; y: 20 }
    WakeToggle { id: wake; voice: fakeVoice; x: 100; y: 600 }
    VoiceOverlay { id: overlay }
    MenuWakeTile { id: wakeTile; width: 420; x: 20; y: 400 }

    function find(item, name) {
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const hit = find(item.children[i], name)
            if (hit) return hit
        }
        return null
    }

    TestCase {
        name: "VoiceViews"
        when: windowShown

        function init() {
            fakeVoice.dictating = false; fakeVoice.dictationPinned = false; fakeVoice.pinProgress = 0
            fakeVoice.liveText = ""; fakeVoice.calls = []; overlayDriver.hide()
        }

        function test_micIdleAndActive() {
            verify(find(mic, "micIdleIcon").visible)
            verify(!find(mic, "micActive").visible)
            fakeVoice.dictating = true
            verify(find(mic, "micActive").visible)
            verify(find(mic, "micPulse").visible)
            fakeVoice.dictating = false
            verify(!find(mic, "micPulse").visible)
        }

        function test_micTapAndHold() {
            mouseClick(mic)
            compare(fakeVoice.calls, ["tap"])
            fakeVoice.calls = []
            mousePress(mic, 20, 20)
            wait(450)
            mouseMove(mic, 20, -40)
            mouseRelease(mic, 20, -40)
            compare(fakeVoice.calls[0], "hold")
            verify(fakeVoice.calls.indexOf("move -60") >= 0)
            compare(fakeVoice.calls[fakeVoice.calls.length - 1], "release")
        }

        // Holding needs a pointer: from the keyboard the mic is a tap.
        function test_micKeys_data() {
            return [{ tag: "space", key: Qt.Key_Space }, { tag: "return", key: Qt.Key_Return }, { tag: "enter", key: Qt.Key_Enter }]
        }
        function test_micKeys(data) {
            verify(mic.activeFocusOnTab)
            mic.forceActiveFocus()
            keyClick(data.key)
            compare(fakeVoice.calls, ["tap"])
        }

        function test_panelHeldThenPinned() {
            fakeVoice.dictating = true
            compare(find(panel, "panelTitle").text, "Слушаю")
            verify(find(panel, "panelHint").visible)
            verify(!find(panel, "panelButtons").visible)
            compare(find(panel, "panelLiveText").text, "Говорите — текст появится здесь и останется на экране, ничего не потеряется")
            fakeVoice.liveText = "  Заказ для Ивана "
            compare(find(panel, "panelLiveText").text, "Заказ для Ивана")
            compare(find(panel, "panelElapsed").text, "00:07")
            fakeVoice.dictationPinned = true
            compare(find(panel, "panelTitle").text, "Запись, говорите")
            verify(find(panel, "panelButtons").visible)
            waitForRendering(panel)
            mouseClick(find(panel, "panelDone"))
            mouseClick(find(panel, "panelCancel"))
            compare(fakeVoice.calls, ["done", "cancel"])
        }

        function test_menuWakeTileFollowsTheMode() {
            overlayDriver.wakeMode(false)
            compare(find(wakeTile, "wakeTitle").text, "Голосовой вызов")
            compare(find(wakeTile, "wakeSubtitle").text, "Включить отклик на имя")
            compare(find(wakeTile, "wakeState").text, "Выкл")
            compare(find(wakeTile, "wakeIcon").name, "mic-off")
            compare(find(wakeTile, "wakeState").colour, Theme.textSecondary)
            overlayDriver.wakeMode(true)
            compare(find(wakeTile, "wakeSubtitle").text, "Слушаю обращение «Тарволен»")
            compare(find(wakeTile, "wakeState").text, "Вкл")
            compare(find(wakeTile, "wakeIcon").name, "mic")
            compare(find(wakeTile, "wakeState").colour, Theme.accentColor)
            compare(find(wakeTile, "wakeIcon").colour, Theme.accentColor)
            let taps = 0
            const count = function() { ++taps }
            wakeTile.tapped.connect(count)
            mouseClick(wakeTile, 200, 30)
            wakeTile.tapped.disconnect(count)
            compare(taps, 1)
            overlayDriver.wakeMode(false)
        }

        function test_wakeToggle() {
            compare(find(wake, "wakeIcon").name, "ear")
            fakeVoice.wakeMode = true
            compare(find(wake, "wakeIcon").name, "audio-lines")
            mouseClick(wake)
            compare(fakeVoice.calls, ["wake"])
        }

        function test_overlayModes() {
            verify(!overlay.visible)
            overlayDriver.show()
            verify(overlay.visible)
            compare(find(overlay, "overlayTitle").text, "Слушаю…")
            compare(find(overlay, "overlayText").text, "Говорите — например «заверши заказ Ивана»…")
            overlayDriver.live("добавь расход 500")
            compare(find(overlay, "overlayText").text, "добавь расход 500")
            mouseClick(find(overlay, "overlayDone"))
            compare(overlayDriver.finishCount(), 1)
            overlayDriver.processing()
            compare(find(overlay, "overlayTitle").text, "Обрабатываю…")
            verify(!find(overlay, "overlayButtons").visible)
            // The backdrop cancels only while listening.
            mouseClick(overlay, 10, 10)
            compare(overlayDriver.cancelCount(), 0)
            overlayDriver.result("")
            compare(find(overlay, "overlayTitle").text, "Готово")
            compare(find(overlay, "overlayText").text, "Сделано.")
            overlayDriver.show()
            mouseClick(overlay, 10, 10)
            compare(overlayDriver.cancelCount(), 1)
        }
    }
}
