import QtQuick
import Tarvolen.Ui
import Tarvolen.Account

UiScaleHost {
    id: host
    AppBackground { anchors.fill: parent }
    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: shotView === "security" ? security : lock
    }
    OverlayLayer { anchors.fill: parent }
    Component {
        id: lock
        GateBackdrop {
            property alias screen: lockScreen
            LockScreen {
                id: lockScreen
                width: Math.min(480, parent.width); height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
                inputReadyMs: 0
            }
        }
    }
    Component { id: security; LoginSecurityScreen { embedded: shotState !== "page" } }
    Timer {
        interval: 200; running: shotView !== "security"
        onTriggered: {
            const s = loader.item.screen.lock
            if (shotState === "panel" || shotState === "wrong") {
                s.revealPasswordPanel()
                s.passwordEdited("неверный")
                if (shotState === "wrong")
                    s.submitPassword()
            }
        }
    }
}
