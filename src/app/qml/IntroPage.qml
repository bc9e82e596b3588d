import QtQuick
import Tarvolen.Ui

// The intro until onboarding brings its slides: it only has to be seen once.
GatePage {
    id: page
    signal done()
    kicker: "ДОБРО ПОЖАЛОВАТЬ"
    title: "ТАРВОЛЕН"
    text: "Заказы, клиенты и деньги фрилансера в одном месте. Всё хранится на этом компьютере."
    GateButton { objectName: "introNext"; text: "Начать"; onClicked: page.done() }
}
