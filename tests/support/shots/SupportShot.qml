import QtQuick
import Tarvolen.Ui
import Tarvolen.Support
import Tarvolen.Documents

// One of the support views with fixture data, for a person to look at.
Rectangle {
    id: root
    color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
    Loader {
        anchors.fill: parent
        sourceComponent: fixture.view === "feedback" ? feedbackC : fixture.view === "about" ? aboutC
                       : fixture.view === "templates" ? templatesC : chatC
    }
    Component { id: chatC; SupportThreadScreen { embedded: false; Component.onCompleted: fixture.fillThread(state, fixture.messages) } }
    Component { id: feedbackC; Item { FeedbackHost { } } }
    Component { id: aboutC; AboutScreen { } }
    Component { id: templatesC; MessageTemplatesScreen { Component.onCompleted: fixture.fillOrders(state, fixture.orders) } }
}
