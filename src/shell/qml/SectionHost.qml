import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell

// Shows the registered screen of a section or page, or the honest
// "раздел в работе" page when there is none or it failed to load.
Item {
    id: root
    property string destinationKey
    property string kicker
    property string title
    property bool showHeader: true
    property var screenProperties: ({})
    // "narrow" asks for the narrow layout's own view first, when one is registered.
    property string layout: ""
    // Desktop pages are side panels: a screen that can drop its own title and
    // back button (an `embedded` property) is told to.
    property bool embedScreen: false
    readonly property url screenUrl: layout !== "" && Screens.has(layout + ":" + destinationKey)
                                     ? Screens.urlFor(layout + ":" + destinationKey) : Screens.urlFor(destinationKey)
    readonly property bool hasScreen: screenUrl.toString() !== ""
    readonly property alias screen: loader.item

    // A page that is not shown yet (a narrow page beside the current one)
    // builds its screen the first time it is shown, and keeps it after.
    property bool deferred: false
    property bool started: false
    // A page opened for a result: the screen's `finished(result)` answers it,
    // and the host going away answers none if nothing came first.
    property int resultToken: 0
    function startScreen() {
        if (started || deferred || !hasScreen)
            return
        started = true
        const props = Object.assign({}, screenProperties)
        if (props.pageResultToken !== undefined) {
            resultToken = props.pageResultToken
            delete props.pageResultToken
        }
        loader.setSource(screenUrl, props)
    }
    Component.onDestruction: if (resultToken > 0) Screens.finishPage(resultToken)
    onDeferredChanged: startScreen()
    Component.onCompleted: startScreen()

    Loader {
        id: loader
        anchors.fill: parent
        active: root.hasScreen
        onLoaded: if (root.embedScreen && item.embedded !== undefined) item.embedded = true
    }
    // Screens that speak in signals reach the shell through the registry.
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onOpenPage(key) { Screens.openPage(key) }
        function onClosePages() { Screens.closePages() }
        function onSchemeRequested() { Screens.openPage("financialScheme") }
        function onClosed() { Screens.closePage() }
        function onFinished(result) { if (root.resultToken > 0) Screens.finishPage(root.resultToken, result) }
    }
    SectionPage {
        anchors.fill: parent
        visible: !root.hasScreen || loader.status === Loader.Error
        destinationKey: root.destinationKey
        kicker: root.kicker
        title: root.title
        showHeader: root.showHeader
    }
}
