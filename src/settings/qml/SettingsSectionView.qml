import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings
import Tarvolen.Shell

// The pane's view for one section key. Sections whose screens belong to later
// parts of the app show their note; pages opened inside stay in the pane.
Item {
    id: root
    required property var hub
    property string sectionKey
    property string sectionTitle
    readonly property bool narrow: width < 700

    Component { id: reqView; ScrollView { contentWidth: availableWidth; RequisitesSection { width: parent.width; form: root.hub.form; hub: root.hub; bottomPadding: 28 } } }
    Component { id: lookView; ScrollView { contentWidth: availableWidth; AppearanceSection { width: parent.width; bottomPadding: 28 } } }
    // "Безопасность входа" belongs to the account part: the registry names its view.
    Component {
        id: securityView
        Loader {
            objectName: "securityLoader"
            Component.onCompleted: {
                if (Screens.has("security"))
                    source = Screens.urlFor("security")
                else
                    sourceComponent = inWorkView
            }
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    // "О приложении" and "Шаблоны сообщений" belong to support and documents: the registry names their views.
    Component {
        id: aboutView
        Loader {
            objectName: "aboutLoader"
            source: Screens.urlFor("about")
            sourceComponent: Screens.has("about") ? undefined : inWorkView
            onLoaded: item.embedded = true
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    Component {
        id: templatesView
        Loader {
            objectName: "templatesLoader"
            source: Screens.urlFor("templates")
            sourceComponent: Screens.has("templates") ? undefined : inWorkView
            onLoaded: item.embedded = true
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    // "Ключ аккаунта" belongs to the account part: the registry names its view.
    Component {
        id: keyView
        Loader {
            objectName: "accountKeyLoader"
            source: Screens.urlFor("accountKey")
            sourceComponent: Screens.has("accountKey") ? undefined : inWorkView
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    Component { id: marketView; MarketDemoPage { embedded: true } }
    Component {
        id: connectionsView
        Loader {
            id: connections
            objectName: "connectionsLoader"
            source: "qrc:/qt/qml/Tarvolen/Integrations/IntegrationsScreen.qml"
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
            // A tile's page ("Настроить", "Открыть") opens in this pane over the
            // screen; back on the screen, its tiles are read again.
            Connections {
                target: connections.item
                ignoreUnknownSignals: true
                function onOpenPage(target) { stack.push(connectionPage, { target: target, screen: connections.item }) }
            }
        }
    }
    Component {
        id: connectionPage
        Item {
            id: page
            objectName: "connectionPage"
            property string target
            property var screen
            readonly property bool leadInbox: target === "leadInbox"
            function back() {
                stack.pop()
                if (page.screen)
                    page.screen.reload()
            }
            PageHeader {
                id: pageHeader
                width: parent.width
                title: page.leadInbox ? "Интеграции" : "Ключ аккаунта"
                canGoBack: true
                onBack: page.back()
            }
            Loader {
                id: pageLoader
                objectName: "connectionPageLoader"
                anchors.top: pageHeader.bottom; anchors.bottom: parent.bottom
                width: parent.width
                Component.onCompleted: {
                    if (page.leadInbox)
                        setSource("qrc:/qt/qml/Tarvolen/Integrations/LeadInboxPanel.qml", { embedded: true })
                    else if (Screens.has("accountKey"))
                        setSource(Screens.urlFor("accountKey"), { embedded: true })
                    else
                        sourceComponent = keyInWork
                }
                onStatusChanged: if (status === Loader.Error) sourceComponent = keyInWork
            }
            Component { id: keyInWork; Item { SectionInWork { width: parent.width; title: "Ключ аккаунта" } } }
            // A lead handed to the assistant closes the page.
            Connections {
                target: pageLoader.item
                ignoreUnknownSignals: true
                function onClosePages() { page.back() }
            }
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
    Component {
        id: trashView
        Loader {
            source: "qrc:/qt/qml/Tarvolen/Personal/TrashScreen.qml"
            onLoaded: item.embedded = true
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    Component {
        id: accessView
        Loader {
            objectName: "accessLoader"
            source: "qrc:/qt/qml/Tarvolen/Team/TeamAccessScreen.qml"
            onLoaded: item.embedded = true
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    Component {
        id: crewView
        Loader {
            source: "qrc:/qt/qml/Tarvolen/Team/ContractorsScreen.qml"
            onLoaded: item.embedded = true
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    // Time tracking is the time module's; the hub takes it from the registry.
    Component {
        id: trackView
        Loader {
            source: Screens.urlFor("timeTracking")
            onLoaded: item.margin = 0
            sourceComponent: Screens.has("timeTracking") ? undefined : inWorkView
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    // "Синхронизация" is the sync module's; the hub takes it from the registry.
    Component {
        id: syncView
        Loader {
            objectName: "syncLoader"
            source: Screens.urlFor("sync")
            sourceComponent: Screens.has("sync") ? undefined : inWorkView
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    // "Достижения" is the achievements module's; the hub takes it from the registry.
    Component {
        id: achievementsView
        Loader {
            objectName: "achievementsLoader"
            source: Screens.urlFor("achievements")
            sourceComponent: Screens.has("achievements") ? undefined : inWorkView
            onLoaded: if (item.embedded !== undefined) item.embedded = true
            onStatusChanged: if (status === Loader.Error) sourceComponent = inWorkView
        }
    }
    Component { id: inWorkView; Item { SectionInWork { width: parent.width; title: root.sectionTitle } } }

    function viewFor(key) {
        switch (key) {
        case "req": return reqView
        case "look": return lookView
        case "security": return securityView
        case "key": return keyView
        case "about": return aboutView
        case "templates": return templatesView
        case "market": return marketView
        case "connections": return connectionsView
        case "notify": return notifyView
        case "tax": return taxView
        case "trash": return trashView
        case "access": return accessView
        case "crew": return crewView
        case "track": return trackView
        case "sync": return syncView
        case "achievements": return achievementsView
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
