import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// A person on the order or in the team, or an open role slot (dimmed).
ColumnLayout {
    id: root
    property var person: ({})
    property bool dense: false
    readonly property bool open: !!person.unassigned
    readonly property string firstLine: open ? (person.role || "Позиция") : (person.name || "Без имени")
    readonly property string secondLine: open ? ["никого не назначили", person.amountText || ""].filter(s => s !== "").join(" · ")
                                              : [person.role || "", person.amountText || ""].filter(s => s !== "").join(" · ")
    spacing: 1
    KitText { objectName: "personName"; Layout.fillWidth: true; role: root.dense ? "caption" : "label"; styleWeight: 600; elide: Text.ElideRight
              colour: root.open ? Theme.textSecondary : Theme.textPrimary; text: root.firstLine }
    KitText { objectName: "personDetail"; visible: text !== ""; Layout.fillWidth: true; role: "caption"; elide: Text.ElideRight
              colour: Theme.textSecondary; text: root.secondLine }
}
