import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// "Проверка" of the wide screen: "ЧТО НЕ СХОДИТСЯ", groups dealt into columns.
Flickable {
    id: root
    property var state
    readonly property var ck: state ? (state.loadCount, state.checkTab(width)) : ({})
    contentHeight: content.implicitHeight + 8
    clip: true
    ScrollBar.vertical: ScrollBar {}
    Column {
        id: content
        width: root.width
        Row {
            width: Math.min(760, root.width); spacing: 12
            CountedHeader { objectName: "checkHeader"; count: root.ck.count || 0; title: "ЧТО НЕ СХОДИТСЯ" }
            KitText {
                objectName: "showHidden"
                anchors.verticalCenter: parent.verticalCenter
                colour: Theme.textSecondary; text: "Показать скрытые"
                TapHandler { onTapped: root.state.showHiddenFindings() }
            }
        }
        Item { width: 1; height: 6 }
        KitText { width: Math.min(760, root.width); wrapMode: Text.Wrap; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "Приложение сверяет статусы, суммы, сроки и налоговую схему между собой. Здесь то, что противоречит друг другу — каждая строка закрывается одним действием." }
        Item { width: 1; height: 16 }
        Repeater {
            model: root.ck.groups || []
            Column {
                id: grp
                required property var modelData
                width: root.width
                Row {
                    width: parent.width; spacing: 10
                    KitText { role: "caption"; styleWeight: 700; text: grp.modelData.title }
                    KitText { width: parent.width - x; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: grp.modelData.subtitle; elide: Text.ElideRight; maximumLineCount: 1 }
                }
                Item { width: 1; height: 10 }
                Row {
                    spacing: 16
                    Repeater {
                        model: grp.modelData.columns
                        Column {
                            required property var modelData
                            width: grp.modelData.columns.length === 1 ? root.width : 760
                            spacing: 8
                            Repeater {
                                model: parent.modelData
                                AdviceCard { required property var modelData; width: parent.width; finding: modelData; actions: root.state; desktop: true; canOpen: true }
                            }
                        }
                    }
                }
                Item { width: 1; height: 16 }
            }
        }
        MoneyCard {
            objectName: "allClear"
            visible: root.ck.allClear === true
            width: Math.min(760, root.width)
            KitText { role: "heading"; text: "Всё сходится" }
            KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Статусы заказов не спорят с названиями, гонорары выделены, дебиторка без старых долгов, схема налогов настроена." }
        }
        MoneyCard {
            objectName: "checkFailed"
            visible: root.ck.failed === true
            width: Math.min(760, root.width)
            KitText { role: "heading"; colour: "#F5A623"; text: root.ck.failedTitle || "" }
            KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: root.ck.failedText || "" }
        }
        Item { width: 1; height: 8 }
    }
}
