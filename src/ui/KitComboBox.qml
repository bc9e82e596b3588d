import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// A choice from a short list, in the kit's field look and both themes.
ComboBox {
    id: box
    implicitHeight: 46
    font: TextStyles.font("body", 0, 0)
    background: Rectangle { radius: 14; color: Theme.inputFill; border.width: 1; border.color: box.activeFocus ? Theme.accentColor : Theme.glassEdge }
    contentItem: KitText { leftPadding: 14; rightPadding: 36; verticalAlignment: Text.AlignVCenter; elide: Text.ElideRight; text: box.displayText }
    indicator: Icon { x: box.width - width - 14; anchors.verticalCenter: parent.verticalCenter; name: "chevron-down"; size: 16; colour: Theme.textSecondary }
    delegate: ItemDelegate {
        id: option
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : box.width
        highlighted: box.highlightedIndex === index
        contentItem: KitText { text: option.modelData; colour: option.highlighted ? Theme.accentBright : Theme.textPrimary; verticalAlignment: Text.AlignVCenter }
        background: Rectangle { radius: 10; color: option.highlighted ? Theme.alpha(Theme.accentColor, 0.16) : "transparent" }
    }
    popup.background: DialogPanel { radius: 14 }
    popup.padding: 6
    popup.contentItem: ListView {
        clip: true
        implicitHeight: contentHeight
        model: box.popup.visible ? box.delegateModel : null
        currentIndex: box.highlightedIndex
        ScrollIndicator.vertical: ScrollIndicator { }
    }
}
