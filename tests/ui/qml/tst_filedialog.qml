import QtQuick
import QtQuick.Dialogs
import QtTest

// Where the desktop offers no dialog of its own, every picker of the app
// (photos, files, screenshots, backups) is Qt Quick's file dialog, whose own
// QML imports Qt.labs.folderlistmodel. Without that module Qt 6.4 does not
// report a failure: opening the dialog crashes the app.
TestCase {
    id: testCase
    name: "QuickFileDialog"
    when: windowShown

    Component {
        id: dialogComponent
        FileDialog { fileMode: FileDialog.OpenFiles; nameFilters: ["Изображения (*.png *.jpg)"] }
    }

    function test_itsFolderModelIsInstalled() {
        let model = null
        try {
            model = Qt.createQmlObject("import Qt.labs.folderlistmodel; FolderListModel {}", testCase)
        } catch (e) {
            fail("Qt.labs.folderlistmodel is missing (Debian qml6-module-qt-labs-folderlistmodel): " + e.qmlErrors.map(x => x.message).join("; "))
        }
        verify(model !== null)
        model.destroy()
    }

    function test_opensAndCloses() {
        try {
            Qt.createQmlObject("import Qt.labs.folderlistmodel; FolderListModel {}", testCase).destroy()
        } catch (e) {
            skip("would crash Qt: see test_itsFolderModelIsInstalled")
        }
        const dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog !== null)
        dialog.open()
        tryVerify(() => dialog.visible)
        dialog.reject()
        tryVerify(() => !dialog.visible)
    }
}
