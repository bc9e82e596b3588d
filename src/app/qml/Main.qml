import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 1280
    height: 800
    minimumWidth: 420
    minimumHeight: 560
    visible: true
    title: "ТАРВОЛЕН"
    color: "#101216"

    Column {
        anchors.centerIn: parent
        spacing: 12
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "ТАРВОЛЕН"
            color: "#f2f3f5"
            font.pixelSize: 34
            font.weight: Font.DemiBold
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            color: appStatus.databaseState === "failed" ? "#ff6b6b" : "#9aa3ad"
            font.pixelSize: 15
            text: appStatus.databaseState === "ready" ? "база готова"
                : appStatus.databaseState === "failed" ? "база не открылась: " + appStatus.databaseError
                : "открываю базу…"
        }
    }
}
