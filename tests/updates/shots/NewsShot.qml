import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Updates

// The news screen with a release on offer and a full feed; narrow: under the banner.
Item {
    id: root
    readonly property bool narrow: width < 1000
    UpdateBanner { id: banner; visible: root.narrow; width: parent.width; height: root.narrow ? implicitHeight : 0 }
    NewsScreen {
        id: screen
        anchors.top: banner.bottom; anchors.bottom: parent.bottom
        width: parent.width
    }
    Timer {
        interval: 1; running: true
        onTriggered: {
            fixture.fill(screen.state, fixture.shotOffer, false, 7, "https://example.test/news")
            if (fixture.shotOffer) fixture.announce(5000, false)
            if (fixture.shotProgress >= 0) fixture.setProgress(fixture.shotProgress)
        }
    }
}
