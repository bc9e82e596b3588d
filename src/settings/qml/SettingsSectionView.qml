import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// The pane's view for one section key. Sections whose screens belong to later
// parts of the app show their note; pages opened inside stay in the pane.
Item {
    id: root
    required property var hub
    property string sectionKey
    property string sectionTitle
    readonly property bool narrow: width < 700

    Component { id: reqView; ScrollView { contentWidth: availableWidth; RequisitesSection { width: parent.width; form: root.hub.form; bottomPadding: 28 } } }
    Component { id: lookView; ScrollView { contentWidth: availableWidth; AppearanceSection { width: parent.width; bottomPadding: 28 } } }
    Component { id: securityView; LoginSecurityScreen { } }
    Component { id: aboutView; AboutScreen { onOpenLog: stack.push(logView) } }
    Component { id: logView; LogViewer { canGoBack: true; onBack: stack.pop() } }
    Component { id: marketView; MarketDemoPage { embedded: true } }
    Component {
        id: connectionsView
        Loader {
            source: "qrc:/qt/qml/Tarvolen/Integrations/IntegrationsScreen.qml"
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    Component {
        id: notifyView
        Loader {
            source: "qrc:/qt/qml/Tarvolen/Reminders/NotificationSettingsScreen.qml"
            onLoaded: item.margin = 0
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    Component {
        id: taxView
        Loader {
            source: "qrc:/qt/qml/Tarvolen/Money/FinancialSchemeScreen.qml"
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    Component { id: inWorkView; Item { SectionInWork { width: parent.width; title: root.sectionTitle } } }

    function viewFor(key) {
        switch (key) {
        case "req": return reqView
        case "look": return lookView
        case "security": return securityView
        case "about": return aboutView
        case "market": return marketView
        case "connections": return connectionsView
        case "notify": return notifyView
        case "tax": return taxView
        default: return inWorkView
        }
    }

    StackView {
        id: stack
        objectName: "paneStack"
        anchors.fill: parent
        clip: true
        initialItem: root.viewFor(root.sectionKey)
    }
}
