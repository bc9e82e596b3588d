import QtQuick
import Tarvolen.Ui
import Tarvolen.App

// The notice about updated terms; accepting stores the current edition.
GatePage {
    id: page
    signal done()
    kicker: "ДОКУМЕНТЫ"
    title: "Условия обновились"
    text: "Мы обновили условия использования (редакция от 2 августа 2026 года)."
    GateButton { text: "Принимаю"; onClicked: { GateActions.acceptLegal(); page.done() } }
}
