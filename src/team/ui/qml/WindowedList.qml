import QtQuick

// A list of rows of one height inside a scrolling page: the list is as tall
// as all its rows, but its view stands over the part of it inside the page's
// viewport and makes only the rows there (a studio has a thousand positions,
// a member hundreds of slots). A list below the fold or hidden makes none.
Item {
    id: plist
    // The page the list scrolls with.
    required property Flickable page
    // A list model with a `count` or a JS array.
    property var model
    property alias delegate: rowsView.delegate
    property real rowHeight: 52
    property real rowSpacing: 8
    readonly property int count: !model ? 0 : model.count !== undefined ? model.count : (model.length || 0)
    width: parent ? parent.width : 0
    implicitHeight: count > 0 ? count * (rowHeight + rowSpacing) - rowSpacing : 0
    visible: count > 0
    // The list's top in the page's content; read again as the page scrolls or its layout changes.
    readonly property real pageTop: {
        page.contentY; page.contentHeight; page.width; plist.y; plist.height
        return plist.mapToItem(page.contentItem, 0, 0).y
    }
    // The part of the list inside the page's viewport; `visible` reads as shown on screen, ancestors included.
    readonly property real viewTop: Math.max(0, Math.min(height, page.contentY - pageTop))
    readonly property real viewHeight: plist.visible ? Math.max(0, Math.min(height, page.contentY + page.height - pageTop) - viewTop) : 0
    ListView {
        id: rowsView
        objectName: "windowedView"
        y: parent.viewTop
        width: parent.width
        height: parent.viewHeight
        // A view of no height still makes rows: it has the model only while some part of it shows.
        model: parent.viewHeight > 0 ? parent.model : null
        // Set, not bound: a reset of the model moves the view back to its start.
        function follow() { if (parent && contentY !== originY + parent.viewTop) contentY = originY + parent.viewTop }
        onYChanged: follow()
        onCountChanged: follow()
        onOriginYChanged: follow()
        onContentYChanged: Qt.callLater(follow)
        Component.onCompleted: follow()
        interactive: false
        spacing: parent.rowSpacing
        cacheBuffer: 0
        reuseItems: true
    }
}
