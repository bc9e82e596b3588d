import QtQuick
import Tarvolen.Ui

// The requisites of the desktop hub: four groups in two columns from 624 px,
// hint lines under the fields, and the save-state bar.
Column {
    id: root
    required property var form
    property var hub: null
    readonly property bool twoColumns: width >= 624
    spacing: 18
    readonly property var groups: [
        { title: "Личные данные", icon: "user-round", keys: ["nameLast", "nameFirst", "namePatronymic", "phone", "email"] },
        { title: "Бизнес и налоги", icon: "briefcase", keys: ["company", "inn", "ogrnip", "address"], taxRow: true },
        { title: "Оплата", icon: "credit-card", keys: ["card", "account", "bank", "bik", "corrAccount"] },
        { title: "Договор", icon: "file-signature", keys: ["contract"] }
    ]

    Item {
        objectName: "requisitesGroups"
        width: parent.width
        height: root.twoColumns ? Math.max(left.height, right.height) : left.height + 16 + right.height
        readonly property real cell: root.twoColumns ? (width - 24) / 2 : width
        Column {
            id: left
            objectName: "requisitesLeft"
            width: parent.cell
            spacing: 16
            Group { group: root.groups[0] }
            Group { group: root.groups[1] }
        }
        Column {
            id: right
            objectName: "requisitesRight"
            x: root.twoColumns ? parent.cell + 24 : 0
            y: root.twoColumns ? 0 : left.height + 16
            width: parent.cell
            spacing: 16
            Group { group: root.groups[2] }
            Group { group: root.groups[3] }
        }
    }

    Row {
        id: bar
        objectName: "saveStateBar"
        spacing: 10
        height: 44
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.form.dirty ? "circle-alert" : "circle-check"
            size: 18
            colour: root.form.dirty ? Theme.warningColor : Theme.alpha(Theme.textSecondary, 0.55)
        }
        KitText {
            objectName: "saveStateText"
            anchors.verticalCenter: parent.verticalCenter
            role: "label"
            colour: root.form.dirty ? Theme.warningColor : Theme.alpha(Theme.textSecondary, 0.55)
            text: root.form.dirty ? "Есть несохранённые изменения" : "Всё сохранено"
        }
        AccentButton {
            objectName: "saveRequisites"
            visible: root.form.dirty
            anchors.verticalCenter: parent.verticalCenter
            icon: "save"; label: "Сохранить"
            onTapped: Overlay.toastIfMounted(root, root.form.save())
        }
    }

    component Group: SectionCard {
        required property var group
        width: parent.width
        padding: 20
        implicitHeight: grp.implicitHeight + 40
        Column {
            id: grp
            width: parent.width
            spacing: 12
            Row {
                spacing: 10
                Icon { name: group.icon; size: 17; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "headingLarge"; text: group.title; anchors.verticalCenter: parent.verticalCenter }
            }
            RequisitesFields { width: parent.width; form: root.form; keys: group.keys; hints: true; contractLines: 5 }
            TaxRegimeRow {
                visible: group.taxRow === true
                width: parent.width
                regime: root.hub ? root.hub.taxRegime : ""
                onTapped: if (root.hub) root.hub.selectSection("tax")
            }
        }
    }
}
