import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Documents

// One legal document: the header card, the sections, the footer; the table of
// contents beside the list from 1140 px, a chip strip in the list below that.
Item {
    id: root
    objectName: "legalDocumentScreen"
    property string documentKey: "privacy"
    property bool embedded: true
    property bool canGoBack: false
    signal back()
    readonly property var doc: LegalDocs.document(documentKey)
    readonly property var sections: doc.sections || []
    readonly property bool wide: viewState.wide(width)
    readonly property alias currentSection: viewState.currentSection
    readonly property alias list: list
    LegalDocumentState { id: viewState }

    // Makes the section current and scrolls its card to 2 % below the list's top.
    function goToLegalSection(index) {
        const item = list.itemAtIndex(index)
        if (!item)
            return
        viewState.currentSection = index
        const target = Math.max(list.originY, Math.min(item.y - 0.02 * list.height,
                                list.originY + list.contentHeight - list.height))
        scrollAnim.stop()
        scrollAnim.to = Math.max(list.originY, target)
        if (Motion.active)
            scrollAnim.start()
        else
            list.contentY = scrollAnim.to
    }
    function trackLegalSection() {
        const tops = []
        for (let i = 0; i < root.sections.length; ++i) {
            const item = list.itemAtIndex(i)
            tops.push(item ? item.y - list.contentY : NaN)
        }
        viewState.trackSections(tops)
    }

    PageHeader {
        id: header
        width: parent.width
        title: root.doc.title || ""
        eyebrow: "ТАРВОЛЕН · ДОКУМЕНТЫ"
        embedded: root.embedded
        canGoBack: root.canGoBack
        fitTitle: true
        onBack: root.back()
    }
    Item {
        id: body
        anchors { top: header.bottom; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: root.wide ? Math.min(1100, root.width - 28) : root.width - 28

        SurfaceCard {
            id: toc
            objectName: "legalToc"
            visible: root.wide
            width: 300
            y: 4
            radius: 20
            padding: 14
            height: Math.min(body.height - 18, tocColumn.implicitHeight + 28)
            Column {
                id: tocColumn
                width: parent.width
                spacing: 2
                KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "СОДЕРЖАНИЕ"; bottomPadding: 8 }
                Repeater {
                    model: root.sections
                    Rectangle {
                        id: entry
                        required property int index
                        required property var modelData
                        readonly property bool current: index === root.currentSection
                        objectName: "tocEntry_" + index
                        width: tocColumn.width
                        height: entryRow.implicitHeight + 14
                        radius: 10
                        color: current ? Theme.alpha(Theme.accentColor, 0.16) : "transparent"
                        Behavior on color { enabled: Motion.active; ColorAnimation { duration: 140; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] } }
                        Row {
                            id: entryRow
                            x: 8; y: 7
                            width: parent.width - 16
                            KitText {
                                width: 22; role: "label"
                                colour: entry.current ? Theme.accentColor : Theme.alpha(Theme.textSecondary, 0.55)
                                text: entry.index + 1
                            }
                            KitText {
                                width: parent.width - 22; role: "label"
                                wrapMode: Text.Wrap; elide: Text.ElideNone
                                colour: entry.current ? Theme.textPrimary : Theme.alpha(Theme.textSecondary, 0.55)
                                text: entry.modelData.heading
                            }
                        }
                        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.goToLegalSection(entry.index) }
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "legalSections"
            anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
            anchors.topMargin: 4
            width: root.wide ? parent.width - 316 : parent.width
            clip: true
            spacing: 10
            // Eleven cards at most: all built, so every entry of the contents can scroll to its card.
            cacheBuffer: 20000
            boundsBehavior: Flickable.StopAtBounds
            model: root.sections
            onContentYChanged: root.trackLegalSection()
            ScrollBar.vertical: ScrollBar { }
            NumberAnimation { id: scrollAnim; target: list; property: "contentY"; duration: 320; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }

            header: Column {
                width: list.width
                bottomPadding: 10
                // The header grows as its texts wrap; the list at its top keeps showing it whole.
                onHeightChanged: if (!list.moving && !scrollAnim.running && viewState.currentSection === 0) list.contentY = list.originY
                SurfaceCard {
                    objectName: "legalHeaderCard"
                    width: parent.width
                    radius: 20
                    padding: 20
                    height: headColumn.implicitHeight + 40
                    Column {
                        id: headColumn
                        width: parent.width
                        spacing: 8
                        KitText { width: parent.width; role: "kicker"; colour: Theme.accentColor; wrapMode: Text.Wrap; elide: Text.ElideNone; text: (root.doc.subtitle || "").toUpperCase() }
                        KitText { width: parent.width; role: "titleLarge"; wrapMode: Text.Wrap; elide: Text.ElideNone; text: root.doc.title || "" }
                        KitText { width: parent.width; role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone; text: root.doc.intro || "" }
                        Item { width: 1; height: 6; visible: siteCard.visible }
                        SectionCard {
                            id: siteCard
                            objectName: "legalSiteLink"
                            visible: (root.doc.siteLink || "") !== ""
                            width: parent.width
                            height: 52
                            padding: 14
                            tappable: true
                            onTapped: Qt.openUrlExternally(root.doc.siteLink)
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                spacing: 10
                                Icon { name: "globe"; size: 18; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
                                KitText { width: parent.width - 56; role: "label"; text: "Полная редакция на сайте"; anchors.verticalCenter: parent.verticalCenter }
                                Icon { name: "chevron-right"; size: 16; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                            }
                        }
                    }
                }
                Item { width: 1; height: 10; visible: !root.wide }
                ListView {
                    id: chips
                    objectName: "legalChips"
                    visible: !root.wide
                    width: parent.width
                    height: visible ? 34 : 0
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    model: root.sections
                    delegate: Rectangle {
                        id: chip
                        required property int index
                        required property var modelData
                        readonly property bool current: index === root.currentSection
                        objectName: "legalChip_" + index
                        height: 34
                        width: chipText.implicitWidth + 24
                        radius: 17
                        color: current ? Theme.alpha(Theme.accentColor, 0.18) : Theme.glassFill
                        border.width: current ? 0 : 1
                        border.color: Theme.glassEdge
                        KitText {
                            id: chipText
                            anchors.centerIn: parent
                            role: "label"
                            colour: chip.current ? Theme.accentColor : Theme.textSecondary
                            text: (chip.index + 1) + ". " + chip.modelData.heading
                        }
                        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.goToLegalSection(chip.index) }
                    }
                    onCountChanged: positionViewAtIndex(root.currentSection, ListView.Contain)
                    Connections { target: viewState; function onCurrentSectionChanged() { chips.positionViewAtIndex(root.currentSection, ListView.Contain) } }
                }
            }

            delegate: SurfaceCard {
                id: card
                required property int index
                required property var modelData
                objectName: "legalSection_" + index
                width: list.width
                radius: 18
                padding: 18
                height: sectionColumn.implicitHeight + 36
                Column {
                    id: sectionColumn
                    width: parent.width
                    spacing: 8
                    Row {
                        width: parent.width
                        KitText { width: 34; role: "heading"; colour: Theme.accentColor; text: card.index + 1 }
                        KitText { width: parent.width - 34; role: "heading"; wrapMode: Text.Wrap; elide: Text.ElideNone; text: card.modelData.heading }
                    }
                    KitText {
                        x: 34
                        width: parent.width - 34
                        role: "body"; colour: Theme.textSecondary
                        wrapMode: Text.Wrap; elide: Text.ElideNone
                        text: card.modelData.body
                    }
                }
            }

            footer: Column {
                width: list.width
                topPadding: 20
                bottomPadding: 28
                spacing: 6
                KitText { objectName: "legalOperatorLine"; width: parent.width; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); wrapMode: Text.Wrap; elide: Text.ElideNone; text: root.doc.operatorLine || "" }
                KitText { width: parent.width; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); wrapMode: Text.Wrap; elide: Text.ElideNone; text: root.doc.editionLine || "" }
            }
        }
    }
}
