import QtQuick
import Tarvolen.Ui

// The lock phase. The password check comes with the account subsystem; this
// page never lets anyone past on its own.
GatePage {
    signal retry()
    kicker: "ВХОД ЗАЩИЩЁН"
    title: "Нужен пароль"
    text: "На этом профиле стоит пароль входа. Экран ввода пароля ещё в работе; если хранилище ключей было недоступно, откройте его и повторите."
}
