import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Shell

// The main screen from 900 px on: side panel, top bar, and the content area's
// own navigator with the current destination as its only root page.
Item {
    id: root
    property alias state: shellState
    DesktopShellState { id: shellState }

    // The tour's mark of the content area (a stack's own children would be pages).
    Item { objectName: "tour_content"; x: side.width + 1; y: topBar.height; width: content.width; height: content.height }
    Row {
        anchors.fill: parent
        SidePanel { id: side; shell: shellState; height: parent.height }
        Rectangle { width: 1; height: parent.height; color: Theme.glassEdge }
        Column {
            width: parent.width - side.width - 1
            height: parent.height
            TopBar {
                id: topBar
                shell: shellState
                width: parent.width
                onBackRequested: if (content.depth > 1) { content.pop(); shellState.shellPageClosed() }
            }
            StackView {
                id: content
                objectName: "content"
                width: parent.width
                height: parent.height - topBar.height
                clip: true
                replaceEnter: null; replaceExit: null
                Component.onCompleted: root.showRoot(shellState.destinationKey)
            }
        }
    }

    // A section is made, parked and shown at the stack's size: made at no
    // size, or left to shrink to it, its texts and layouts were all laid out
    // once more on the way in and out.
    Component {
        id: sectionComponent
        SectionHost { showHeader: false; width: parent ? parent.width : 0; height: parent ? parent.height : 0 }
    }

    // Sections the registry keeps alive, by key: built once, parked hidden
    // here while another section shows (the stack hands them back to their
    // parent instead of destroying them).
    property var keptAlive: ({})
    Item { id: keptParking; visible: false; width: content.width; height: content.height }
    // Sections left behind, hidden, until a frame made since is on screen.
    property var retired: []
    property bool retiredSynced: false
    Item { id: retiredParking; visible: false; width: content.width; height: content.height }
    function freeRetired() {
        const gone = root.retired
        root.retired = []
        root.retiredSynced = false
        for (let i = 0; i < gone.length; ++i)
            gone[i].destroy()
    }
    Connections {
        target: root.Window.window
        enabled: root.retired.length > 0
        // A frame already on its way at the switch still shows the section
        // left: freeing it on that frame's swap held up the new one's first frame.
        function onAfterSynchronizing() { root.retiredSynced = true }
        function onFrameSwapped() { if (root.retiredSynced) Qt.callLater(root.freeRetired) }
    }
    function showRoot(key) {
        const props = { destinationKey: key, kicker: shellState.kicker, title: shellState.title, showHeader: false,
                        screenProperties: shellState.rootScreenProperties() }
        // A section is made here, not by the stack, so the one left goes back
        // to its parking and is freed after the new one's first frame, not before it.
        const leaving = content.depth > 0 ? content.get(0) : null
        if (!Screens.keepsAlive(key)) {
            content.replace(null, sectionComponent.createObject(retiredParking, props), {}, StackView.Immediate)
        } else {
            let kept = keptAlive[key]
            if (!kept) {
                kept = sectionComponent.createObject(keptParking, props)
                keptAlive[key] = kept
            }
            if (content.depth > 0 && content.get(0) === kept)
                content.pop(null, StackView.Immediate)
            else
                content.replace(null, kept, {}, StackView.Immediate)
        }
        if (leaving && leaving.parent === retiredParking) {
            leaving.visible = false
            root.retiredSynced = false
            root.retired = root.retired.concat([leaving])
        }
    }
    Component {
        id: pageComponent
        Rectangle {
            id: page
            property string pageKey
            property string kicker
            property string title
            property int maxWidth: 1040
            property var pageProperties: ({})
            // A screen with a `pageTitle` of its own names the page in the bar.
            readonly property var screenTitle: host.screen && host.screen.pageTitle !== undefined ? host.screen.pageTitle : undefined
            function retitle() {
                if (screenTitle !== undefined && StackView.status === StackView.Active)
                    shellState.setOpenPageTitle(screenTitle)
            }
            onScreenTitleChanged: retitle()
            StackView.onActivated: retitle()
            StackView.onRemoved: Screens.reportPageClosed(pageKey)
            color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
            SectionHost {
                id: host
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, parent.maxWidth)
                screenProperties: parent.pageProperties
                embedScreen: true
                destinationKey: parent.pageKey
                title: parent.title
                showHeader: false
            }
        }
    }

    Connections {
        target: shellState
        function onRootRequested(key) { root.showRoot(key) }
        function onPageRequested(key, maxWidth) {
            content.push(pageComponent, { pageKey: key, kicker: shellState.pageKicker, title: shellState.pageTitle,
                                          maxWidth: maxWidth, pageProperties: root.nextPageProperties })
            root.nextPageProperties = ({})
        }
        function onPaletteRequested() { palette.open() }
        function onHotkeysSheetRequested() { hotkeys.open() }
        function onDictationRequested() { dictation.open() }
        // "Сообщить о проблеме": the registered form over the whole window.
        function onFeedbackRequested() { feedback.active = Screens.has("feedback") }
        // A palette result opens its card over the section it belongs to.
        function onClientCardRequested(row) { Screens.openPage("clientCard", { client: row }) }
        function onOrderCardRequested(row) { Screens.openPage("orderCard", { order: row }) }
        function onAchievementsRequested() { Screens.openPage("achievements") }
    }

    // Screens open pages and sections through the registry.
    property var nextPageProperties: ({})
    Connections {
        target: Screens
        function onPageRequested(key, properties) {
            if (root.fullWindowKeys.indexOf(key) >= 0) {
                fullWindow.push(fullWindowPage, { pageKey: key, pageProperties: properties || ({}) }, StackView.Immediate)
                return
            }
            root.nextPageProperties = properties
            shellState.openShellPage(key)
        }
        function onSectionRequested(key) { shellState.openSection(key) }
        function onClosePageRequested() {
            if (fullWindow.depth > 0) {
                if (fullWindow.depth === 1)
                    fullWindow.clear(StackView.Immediate)
                else
                    fullWindow.pop(StackView.Immediate)
                return
            }
            if (content.depth > 1) {
                content.pop()
                shellState.shellPageClosed()
            }
        }
        function onClosePagesRequested() {
            fullWindow.clear()
            while (content.depth > 1) {
                content.pop(StackView.Immediate)
                shellState.shellPageClosed()
            }
        }
    }

    // Pages that cover the whole window, side panel included (focus mode).
    readonly property var fullWindowKeys: ["focusMode"]
    StackView {
        id: fullWindow
        objectName: "fullWindow"
        anchors.fill: parent
        visible: depth > 0
        z: 2
    }
    Component {
        id: fullWindowPage
        Rectangle {
            property string pageKey
            property var pageProperties: ({})
            color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
            SectionHost { anchors.fill: parent; destinationKey: parent.pageKey; screenProperties: parent.pageProperties; showHeader: false }
        }
    }

    Loader {
        id: feedback
        objectName: "feedbackLoader"
        anchors.fill: parent
        z: 3
        active: false
        source: active ? Screens.urlFor("feedback") : ""
        Connections {
            target: feedback.item
            ignoreUnknownSignals: true
            function onClosed() { feedback.active = false }
        }
    }

    CommandPalette { id: palette; shell: shellState }
    HotkeysSheet { id: hotkeys; onSheetClosed: shellState.hotkeysSheetClosed() }
    DictationDialog { id: dictation; onFinished: (text, sent) => shellState.dictationFinished(text, sent) }

    Shortcut {
        sequence: "Esc"
        enabled: content.depth > 1 && !shellState.hotkeysSheetOpen && !Overlay.menuOpen && !feedback.active
        onActivated: { content.pop(); shellState.shellPageClosed() }
    }
}
