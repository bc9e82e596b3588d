import QtQuick
import Tarvolen.Ui

// The requisites of the desktop hub: the fields in groups and one save.
Column {
    id: root
    required property var form
    spacing: 16
    readonly property var groups: [
        { title: "Личные данные", keys: ["nameLast", "nameFirst", "namePatronymic", "phone", "email"] },
        { title: "Бизнес и налоги", keys: ["company", "inn", "ogrnip", "address", "taxSystem"] },
        { title: "Оплата", keys: ["card", "account", "bank", "bik", "corrAccount"] },
        { title: "Договор", keys: ["contract"] }
    ]
    Flow {
        width: parent.width
        spacing: 16
        Repeater {
            model: root.groups
            SectionCard {
                required property var modelData
                width: root.width >= 900 ? (root.width - 16) / 2 : root.width
                padding: 20
                implicitHeight: grp.implicitHeight + 40
                Column {
                    id: grp
                    width: parent.width
                    spacing: 12
                    KitText { role: "headingLarge"; text: modelData.title }
                    RequisitesFields { width: parent.width; form: root.form; keys: modelData.keys }
                }
            }
        }
    }
    Row {
        spacing: 14
        AccentButton {
            objectName: "saveRequisites"
            icon: "save"; label: "Сохранить реквизиты"
            onTapped: Overlay.showFloatingToast(root.form.save(), false)
        }
        KitText {
            visible: root.form.dirty
            anchors.verticalCenter: parent.verticalCenter
            role: "caption"; colour: Theme.warningColor
            text: "Есть несохранённые изменения"
        }
    }
}
