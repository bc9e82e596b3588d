import QtQuick
import Tarvolen.Ui

// Tiles in rows from 656 px on, one stretched column below.
Item {
    id: root
    default property alias tiles: flow.data
    property real maxTileWidth: 320
    readonly property bool wraps: width >= 656
    implicitHeight: flow.implicitHeight
    Flow {
        id: flow
        width: root.width
        spacing: root.wraps ? 12 : 10
        onPositioningComplete: root.sizeTiles()
    }
    function sizeTiles() {
        for (let i = 0; i < flow.children.length; ++i) {
            const c = flow.children[i]
            c.width = wraps ? Math.min(maxTileWidth, width) : width
        }
    }
    onWidthChanged: sizeTiles()
    onWrapsChanged: sizeTiles()
    Component.onCompleted: sizeTiles()
}
