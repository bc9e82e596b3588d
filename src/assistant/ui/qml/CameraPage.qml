import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtMultimedia
import Tarvolen.Ui

// A still from the webcam, saved into the screen's private folder.
Popup {
    id: page
    objectName: "cameraPage"
    property string folder
    property bool answered: false
    signal taken(string path)
    signal failed(string error)
    function finish(path) { if (!answered) { answered = true; close(); taken(path) } }
    function fail(error) { if (!answered) { answered = true; close(); failed(error) } }
    parent: T.Overlay.overlay
    modal: true
    width: Math.min(720, parent ? parent.width - 32 : 720)
    height: Math.min(620, parent ? parent.height - 32 : 620)
    anchors.centerIn: parent
    padding: 16
    onClosed: if (!answered) { answered = true; taken("") }
    background: Rectangle { radius: 20; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }

    MediaDevices { id: devices }
    CaptureSession {
        camera: Camera {
            id: cam
            active: page.opened && devices.videoInputs.length > 0
            onErrorOccurred: (error, errorString) => page.fail(errorString)
        }
        imageCapture: ImageCapture {
            id: still
            onImageSaved: (requestId, path) => page.finish(path)
            onErrorOccurred: (requestId, error, message) => page.fail(message)
        }
        videoOutput: preview
    }
    contentItem: Column {
        spacing: 12
        KitText { role: "heading"; text: "Снимок с камеры" }
        Rectangle {
            width: parent.width
            height: parent.height - 120
            radius: 14
            color: "black"
            clip: true
            VideoOutput { id: preview; anchors.fill: parent; fillMode: VideoOutput.PreserveAspectFit }
            KitText {
                objectName: "noCamera"
                visible: devices.videoInputs.length === 0
                anchors.centerIn: parent
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                role: "body"; colour: "white"
                text: "Не удалось открыть камеру или галерею"
            }
        }
        KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary
                  text: "Снимок остаётся на этом компьютере; текст с него прочитаю здесь же." }
        Row {
            anchors.right: parent.right
            spacing: 10
            TextButton { label: "Отмена"; onTapped: page.finish("") }
            AccentButton {
                objectName: "shootButton"
                label: "Снять"
                enabled: still.readyForCapture
                opacity: enabled ? 1 : 0.45
                onTapped: still.captureToFile(page.folder + "/kadr-" + Date.now() + ".jpg")
            }
        }
    }
}
