import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Tarvolen.Ui

// The input bar's attach button, its sheet and the pickers it opens. The
// pickers answer the screen's attach state; nothing leaves the machine.
Item {
    id: root
    property var screenModel: null // AssistantScreenModel
    readonly property var attach: screenModel ? screenModel.attach : null
    implicitWidth: 28; implicitHeight: 28

    PressScale {
        objectName: "attachButton"
        accessibleName: "Прикрепить"
        anchors.fill: parent
        tappable: root.attach !== null && !root.attach.reading
        onTapped: root.attach.attachTapped()
        Icon { visible: !(root.attach && root.attach.reading); anchors.centerIn: parent; name: "paperclip"; size: 21; colour: Theme.textSecondary }
        BusyIndicator {
            objectName: "attachSpinner"
            anchors.centerIn: parent
            width: 24; height: 24
            running: visible
            visible: root.attach !== null && root.attach.reading
        }
    }

    Connections {
        target: root.attach
        function onSheetRequested() { sheet.open() }
        function onGalleryRequested() { gallery.open() }
        function onFileRequested(extensions) { fileDialog.open() }
        function onCameraRequested() { camera.active = true }
    }
    AttachSheet { id: sheet; objectName: "attachSheet"; onChosen: (kind) => root.attach.choose(kind) }
    FileDialog {
        id: gallery
        title: "Фото и скриншоты"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Изображения (*.png *.jpg *.jpeg *.webp *.bmp *.gif *.heic *.tif *.tiff)"]
        onAccepted: root.attach.answerImages(selectedFiles.map(u => u.toString()))
        onRejected: root.attach.answerImages([])
    }
    FileDialog {
        id: fileDialog
        title: "Файл для ассистента"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Документы (*.txt *.csv *.docx *.xlsx *.pdf)"]
        onAccepted: root.attach.answerFile(selectedFile.toString())
        onRejected: root.attach.answerFile("")
    }
    // The camera page is built only when asked for: without a camera it is never needed.
    Loader {
        id: camera
        active: false
        source: active ? Qt.resolvedUrl("CameraPage.qml") : ""
        onLoaded: {
            item.folder = root.attach.captureFolder()
            item.open()
        }
        onStatusChanged: if (status === Loader.Error) { active = false; root.attach.answerFailed("камера недоступна") }
        Connections {
            target: camera.item
            ignoreUnknownSignals: true
            function onTaken(path) { camera.active = false; root.attach.answerImages(path === "" ? [] : [path]) }
            function onFailed(error) { camera.active = false; root.attach.answerFailed(error) }
        }
    }
}
