import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// "Витрина": explains the prototype and opens it in the browser.
Item {
    id: root
    property alias page: demo
    property bool embedded: false
    MarketDemoPageState { id: demo; objectName: "demoState" }
    PageHeader { id: header; width: parent.width; eyebrow: "ВИТРИНА · ДЕМО"; title: "Маркет"; embedded: root.embedded }
    Flickable {
        anchors.top: header.bottom; anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: body.implicitHeight + 54
        clip: true
        Column {
            id: body
            x: 16; y: 10
            width: Math.min(parent.width - 32, 720)
            spacing: 16
            PanelCard {
                width: parent.width
                padding: 16
                Column {
                    width: parent.width
                    spacing: 0
                    Row {
                        spacing: 12
                        Rectangle { width: 38; height: 38; radius: 14; color: Theme.alpha(Theme.accentColor, 0.14); Icon { anchors.centerIn: parent; name: "store"; size: 20; colour: Theme.accentColor } }
                        KitText { role: "kicker"; colour: Theme.accentColor; text: "ВИТРИНА · ПРОТОТИП"; anchors.verticalCenter: parent.verticalCenter }
                    }
                    Item { width: 1; height: 16 }
                    KitText { role: "body"; width: parent.width; wrapMode: Text.Wrap; text: "Демо будущего маркета — каталог, карточка мастера, детальный профиль и тарифы. Это направление развития, а не работающая фича." }
                    Item { width: 1; height: 10 }
                    KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: "На ПК прототип открывается в вашем браузере: встроенного просмотрщика в этой сборке нет, а в браузере витрина к тому же показывается со своими шрифтами." }
                }
            }
            AccentButton {
                objectName: "openDemo"
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "external-link"; label: "Открыть демо в браузере"
                onTapped: demo.openShowcasePage()
            }
            KitText {
                objectName: "demoError"
                visible: demo.errorText.length > 0
                role: "caption"; colour: Theme.dangerColor; width: parent.width; wrapMode: Text.Wrap
                text: demo.errorText
            }
        }
    }
}
