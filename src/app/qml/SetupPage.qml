import QtQuick
import Tarvolen.Ui
import Tarvolen.App

// The first-run setup until onboarding brings the profile form: accepting the
// terms and creating the local profile.
GatePage {
    id: page
    signal done()
    kicker: "ПЕРВЫЙ ЗАПУСК"
    title: "Локальный профиль"
    text: "Профиль создаётся на этом устройстве. Продолжая, вы принимаете условия использования от 2 августа 2026 года."
    GateButton {
        objectName: "setupDone"
        text: "Создать профиль"
        onClicked: { GateActions.finishSetup(); page.done() }
    }
}
