import QtQuick
import Tarvolen.Ui
import Tarvolen.Settings

UiScaleHost {
    id: host
    AppBackground { anchors.fill: parent }
    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: shotView === "mobile" ? mobile : desktop
    }
    OverlayLayer { anchors.fill: parent }
    Component { id: desktop; ProfileScreen { } }
    Component { id: mobile; MobileProfileScreen { } }
    Timer {
        interval: 400; running: true
        onTriggered: {
            if (shotView !== "mobile") loader.item.hub.selectSection(shotSection)
            if (shotDialog) {
                const find = (it) => { if (!it) return null; if (it.objectName === "dangerZone") return it; for (let i = 0; i < it.children.length; ++i) { const f = find(it.children[i]); if (f) return f } if (it.contentItem && it.contentItem !== it) return find(it.contentItem); return null }
                const z = find(loader.item)
                if (z) z.dialog.open()
            }
            if (shotView === "mobile" && shotSection === "bottom") {
                const flick = (it) => { if (!it) return null; if (it.contentHeight !== undefined && it.contentHeight > 2000) return it; for (let i = 0; i < it.children.length; ++i) { const f = flick(it.children[i]); if (f) return f } return null }
                const fl = flick(loader.item)
                if (fl) fl.contentY = fl.contentHeight - fl.height
            }
        }
    }
}
