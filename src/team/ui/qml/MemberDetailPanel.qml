import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Team

// "Разбор по человеку": the selected member's money, hours, steps and slots.
SectionCard {
    id: root
    objectName: "memberDetail"
    property var detail: ({})
    // The page the panel scrolls with: a member's slots are drawn only where it shows them.
    required property Flickable page
    readonly property bool present: detail.id !== undefined
    signal editRequested(double id)
    signal deleteRequested(double id)
    signal messageRequested(double id)
    implicitHeight: col.implicitHeight + 2 * padding

    component MoneyLine: RowLayout {
        property string caption
        property string value
        property bool small: false
        property color tone: Theme.textPrimary
        width: col.width
        KitText { Layout.fillWidth: true; role: small ? "caption" : "body"; colour: small ? Theme.alpha(Theme.textSecondary, 0.55) : Theme.textSecondary; text: caption }
        KitText { role: small ? "caption" : "label"; styleWeight: small ? 0 : 700; colour: tone; text: value }
    }

    Column {
        id: col
        width: parent.width
        spacing: 10
        KitText { visible: !root.present; role: "heading"; text: "Разбор по человеку" }
        KitText { objectName: "detailPlaceholder"; visible: !root.present; width: col.width; wrapMode: Text.Wrap; colour: Theme.textSecondary
                  text: "Выберите строку слева: на каких заказах стоит, сколько часов отработал, чем закрыты деньги и из какого кармана." }
        RowLayout {
            visible: root.present
            width: col.width
            spacing: 12
            LetterAvatar { name: root.detail.name || ""; size: 44 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText { objectName: "detailName"; Layout.fillWidth: true; role: "heading"; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; text: root.detail.name || "" }
                KitText { role: "caption"; colour: Theme.textSecondary; text: root.detail.code || "" }
            }
        }
        MoneyLine { visible: root.present; caption: "Начислено"; value: root.detail.accruedText || "" }
        MoneyLine { visible: root.present; caption: "Выплачено"; value: root.detail.paidText || "" }
        MoneyLine { visible: root.present && (root.detail.transitText || "") !== ""; small: true; caption: "· из них транзитом"; value: root.detail.transitText || "" }
        MoneyLine { visible: root.present && (root.detail.ownText || "") !== ""; small: true; caption: "· из нашего кармана"; value: root.detail.ownText || "" }
        Rectangle { visible: root.present; width: col.width; height: 1; color: Theme.hairline }
        MoneyLine {
            objectName: "debtLine"
            visible: root.present
            caption: root.detail.debtCaption || ""
            value: root.detail.debtText || ""
            tone: root.detail.debtTone === "warn" ? TeamPalette.amber : root.detail.debtTone === "good" ? TeamPalette.green : Theme.textPrimary
        }
        MoneyLine { visible: root.present && (root.detail.hoursText || "") !== ""; caption: "Отработано за всё время"; value: root.detail.hoursText || "" }
        Column {
            visible: root.present && root.detail.steps !== undefined
            width: col.width
            spacing: 6
            KitText { role: "kicker"; colour: Theme.textSecondary; text: "ЭТАПЫ" }
            RowLayout {
                width: parent.width
                KitText { Layout.fillWidth: true; text: root.detail.steps ? root.detail.steps.line : "" }
                KitText { visible: text !== ""; role: "label"; styleWeight: 700; colour: TeamPalette.red; text: root.detail.steps ? root.detail.steps.overdueText : "" }
            }
            Repeater {
                model: root.detail.steps ? root.detail.steps.overdue : []
                RowLayout {
                    required property var modelData
                    width: parent.width
                    spacing: 8
                    Icon { name: "alarm-clock"; size: 14; colour: TeamPalette.red }
                    KitText { Layout.fillWidth: true; role: "caption"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: modelData.title }
                    KitText { role: "caption"; colour: TeamPalette.red; text: modelData.due }
                }
            }
        }
        Column {
            visible: root.present && (root.detail.slots || []).length > 0
            width: col.width
            spacing: 8
            KitText { role: "kicker"; colour: Theme.textSecondary; text: "НА ЗАКАЗАХ" }
            WindowedList {
                objectName: "detailSlots"
                page: root.page
                model: root.detail.slots || []
                rowHeight: 40
                rowSpacing: 8
                delegate: RowLayout {
                    required property var modelData
                    objectName: "detailSlot"
                    width: ListView.view ? ListView.view.width : 0
                    height: 40
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        KitText { Layout.fillWidth: true; elide: Text.ElideRight; text: modelData.title }
                        KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: modelData.role }
                    }
                    ColumnLayout {
                        spacing: 0
                        KitText { Layout.alignment: Qt.AlignRight; role: "label"; text: modelData.amountText }
                        KitText { objectName: "restText"; Layout.alignment: Qt.AlignRight; visible: modelData.restText !== ""; role: "caption"; colour: TeamPalette.amber; text: modelData.restText }
                    }
                }
            }
        }
        Rectangle { visible: root.present; width: col.width; height: 1; color: Theme.hairline }
        RowLayout {
            visible: root.present
            width: col.width
            spacing: 8
            TextButton { objectName: "messageMember"; icon: "message-circle"; label: "Написать"; framed: false; onTapped: root.messageRequested(root.detail.id) }
            TextButton { objectName: "editMember"; icon: "pencil"; label: "Править"; framed: false; onTapped: root.editRequested(root.detail.id) }
            Item { Layout.fillWidth: true }
            TextButton { objectName: "deleteMember"; icon: "trash-2"; label: "Удалить"; colour: TeamPalette.red; framed: false; onTapped: root.deleteRequested(root.detail.id) }
        }
    }
}
