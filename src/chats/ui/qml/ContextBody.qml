import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The figures, the open steps and the people of a context, as the panel and
// the card both show them.
ColumnLayout {
    id: root
    property var context: ({})
    property bool dense: false
    spacing: root.dense ? 6 : 8
    Repeater {
        model: root.context.facts || []
        ContextFactRow { required property var modelData; Layout.fillWidth: true; fact: modelData; dense: root.dense }
    }
    ContextSectionLabel {
        objectName: "stepsLabel"
        visible: (root.context.stepsTotal || 0) > 0
        Layout.fillWidth: true; Layout.topMargin: 6
        dense: root.dense
        label: "ЭТАПЫ"
        counter: (root.context.stepsDone || 0) + " из " + (root.context.stepsTotal || 0)
    }
    Repeater {
        model: (root.context.stepsTotal || 0) > 0 ? root.context.steps : []
        ContextStepRow { required property var modelData; Layout.fillWidth: true; step: modelData; dense: root.dense }
    }
    ContextSectionLabel {
        objectName: "peopleLabel"
        visible: (root.context.people || []).length > 0
        Layout.fillWidth: true; Layout.topMargin: 6
        dense: root.dense
        label: (root.context.peopleCaption || "").toUpperCase()
        counter: String((root.context.people || []).length)
    }
    Repeater {
        model: root.context.people || []
        ContextPersonRow { required property var modelData; Layout.fillWidth: true; person: modelData; dense: root.dense }
    }
}
