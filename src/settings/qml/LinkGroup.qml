import QtQuick
import Tarvolen.Ui

// A titled group of link rows. rows: [{key, icon, title, subtitle}]
Column {
    id: root
    property string title
    property var rows: []
    signal chosen(string key, string title)
    spacing: 8
    SectionLabel { width: parent.width; title: root.title }
    PanelCard {
        width: parent.width
        padding: 4
        Column {
            width: parent.width
            Repeater {
                model: root.rows
                Column {
                    required property var modelData
                    required property int index
                    width: parent.width
                    SettingsDivider { visible: index > 0; width: parent.width }
                    LinkRow {
                        objectName: "link_" + modelData.key
                        width: parent.width
                        icon: modelData.icon; title: modelData.title; subtitle: modelData.subtitle
                        onTapped: root.chosen(modelData.key, modelData.title)
                    }
                }
            }
        }
    }
    Item { width: 1; height: 12 }
}
