import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Qt5Compat.GraphicalEffects
import Tarvolen.Ui
import Tarvolen.Onboarding
import Tarvolen.Account

// The local profile: role, login, optional password, name, company, photo and
// the consent. Two columns from 820 px, the compact card below.
Item {
    id: root
    objectName: "setupScreen"
    signal done()
    // A link asked for one of the legal documents ("privacy", "consent").
    signal openDocument(string key)
    signal snack(string text)
    property alias setup: setup
    readonly property bool wide: width >= 820
    readonly property color accent: "#6E59F0"
    SetupScreenState {
        id: setup
        onDone: root.done()
        onSnack: (text) => root.snack(text)
    }
    Keys.onReturnPressed: setup.createLocalProfile()
    Keys.onEnterPressed: setup.createLocalProfile()

    FileDialog {
        id: photoDialog
        title: "Фото профиля"
        nameFilters: ["Изображения (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"]
        onAccepted: setup.pickProfilePhoto(selectedFile)
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { }

        Item {
            id: card
            objectName: "setupCard"
            width: Math.min(root.wide ? 940 : 460, scroll.width - 32)
            height: root.wide ? Math.max(welcomeWide.implicitHeight, form.implicitHeight) + 64
                              : welcomeCompact.implicitHeight + form.implicitHeight + 65
            x: (scroll.width - width) / 2
            y: Math.max(24, (scroll.contentHeight - height) / 2)
            SoftShadow { colour: Theme.alpha("black", Theme.dark ? 0.35 : 0.10); radius: 26 }
            Rectangle {
                anchors.fill: parent
                radius: 26
                color: Theme.dark ? Theme.alpha("#15151F", 0.94) : Theme.alpha("#FFFFFF", 0.96)
                border.width: 1; border.color: Theme.glassEdge
            }

            // Wide: welcome (5) | line | form (6).
            Column {
                id: welcomeWide
                visible: root.wide
                x: 32
                width: (card.width - 1) * 5 / 11 - 64
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0
                StaggeredEntrance { index: 0; width: parent.width; height: 96
                    Item { width: 96; height: 96; BreathingBrandMark { anchors.centerIn: parent; size: 74; glowColour: "#F5A623" } } }
                Item { width: 1; height: 24 }
                StaggeredEntrance { index: 1; width: parent.width; height: welcomeTexts.implicitHeight
                    WelcomeTexts { id: welcomeTexts; width: parent.width } }
                Item { width: 1; height: 32 }
                Repeater {
                    model: [{ i: "hard-drive", t: "Данные хранятся у вас на устройстве" },
                            { i: "refresh-cw", t: "Синхронизацию между устройствами включите позже" },
                            { i: "sparkles", t: "Ассистент подхватит дело с первой фразы" }]
                    Item {
                        id: line
                        required property var modelData
                        required property int index
                        width: welcomeWide.width
                        height: 50
                        StaggeredEntrance {
                            index: 2 + line.index
                            anchors.fill: parent
                            Row {
                                spacing: 10
                                width: parent.width
                                Rectangle {
                                    width: 34; height: 34; radius: 11
                                    color: Theme.alpha(root.accent, 0.16)
                                    Icon { anchors.centerIn: parent; name: line.modelData.i; size: 17; colour: root.accent }
                                }
                                KitText { width: parent.width - 44; anchors.verticalCenter: parent.verticalCenter; role: "body"; wrapMode: Text.Wrap; elide: Text.ElideNone; text: line.modelData.t }
                            }
                        }
                    }
                }
            }
            Rectangle {
                visible: root.wide
                x: (card.width - 1) * 5 / 11
                y: 24; width: 1; height: card.height - 48
                color: Theme.hairline
            }

            // Compact: the small welcome above a line.
            Column {
                id: welcomeCompact
                visible: !root.wide
                x: 24; y: 28
                width: card.width - 48
                spacing: 16
                StaggeredEntrance { index: 0; width: parent.width; height: 48
                    BrandMark { size: 48 } }
                StaggeredEntrance { index: 1; width: parent.width; height: compactTexts.implicitHeight
                    WelcomeTexts { id: compactTexts; width: parent.width } }
                Rectangle { width: parent.width; height: 1; color: Theme.hairline }
            }

            Column {
                id: form
                objectName: "setupForm"
                x: root.wide ? (card.width - 1) * 5 / 11 + 33 : 24
                y: root.wide ? 32 : welcomeCompact.y + welcomeCompact.implicitHeight + 1
                width: root.wide ? card.width - x - 32 : card.width - 48
                topPadding: root.wide ? 0 : 20
                bottomPadding: root.wide ? 0 : 24
                spacing: 0

                StaggeredEntrance { index: 1; width: parent.width; height: 16
                    KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "ВАШ ПРОФИЛЬ" } }
                Item { width: 1; height: 16 }
                StaggeredEntrance {
                    index: 2; width: parent.width; height: 84
                    PressScale {
                        id: avatar
                        objectName: "setupAvatar"
                        width: 84; height: 84
                        anchors.horizontalCenter: parent.horizontalCenter
                        tappable: !setup.busy
                        Accessible.name: "Фото профиля"
                        onTapped: photoDialog.open()
                        Rectangle {
                            anchors.fill: parent; radius: 42
                            gradient: Gradient {
                                GradientStop { position: 0; color: "#6457F5" }
                                GradientStop { position: 1; color: "#9A5CF6" }
                            }
                        }
                        KitText {
                            objectName: "setupInitial"
                            visible: photo.status !== Image.Ready
                            anchors.centerIn: parent
                            role: "display"; styleSize: 32; colour: "white"
                            text: setup.initial
                        }
                        Image {
                            id: photo
                            objectName: "setupPhoto"
                            anchors.fill: parent
                            visible: false
                            source: setup.photoUrl
                            cache: false
                            fillMode: Image.PreserveAspectCrop
                            sourceSize.width: 168
                        }
                        Rectangle { id: photoMask; anchors.fill: parent; radius: 42; visible: false }
                        OpacityMask {
                            anchors.fill: parent
                            visible: photo.status === Image.Ready
                            source: photo
                            maskSource: photoMask
                        }
                        Rectangle {
                            width: 28; height: 28; radius: 14
                            anchors { right: parent.right; bottom: parent.bottom; rightMargin: -2; bottomMargin: -2 }
                            border.width: 2; border.color: Theme.backgroundBottom
                            gradient: Gradient {
                                GradientStop { position: 0; color: "#6457F5" }
                                GradientStop { position: 1; color: "#9A5CF6" }
                            }
                            Icon { anchors.centerIn: parent; name: "camera"; size: 14; colour: "white" }
                        }
                    }
                }
                Item { width: 1; height: 24 }
                StaggeredEntrance {
                    index: 3; width: parent.width; height: 48
                    Rectangle {
                        id: roles
                        objectName: "setupRoles"
                        width: parent.width; height: 48; radius: 20
                        color: Theme.inputFill
                        border.width: 1; border.color: Theme.glassEdge
                        Row {
                            x: 4; y: 4
                            spacing: 4
                            Repeater {
                                model: [{ r: "owner", t: "Руководитель", i: "crown" }, { r: "employee", t: "Сотрудник", i: "user" }]
                                Item {
                                    id: segment
                                    required property var modelData
                                    readonly property bool selected: setup.role === modelData.r
                                    objectName: "role_" + modelData.r
                                    width: (roles.width - 12) / 2; height: 40
                                    Rectangle {
                                        anchors.fill: parent; radius: 17
                                        opacity: segment.selected ? 1 : 0
                                        Behavior on opacity { enabled: Motion.active; NumberAnimation { duration: 140 } }
                                        gradient: Gradient {
                                            orientation: Gradient.Horizontal
                                            GradientStop { position: 0; color: "#6457F5" }
                                            GradientStop { position: 1; color: "#9A5CF6" }
                                        }
                                    }
                                    Row {
                                        anchors.centerIn: parent
                                        spacing: 6
                                        Icon { name: segment.modelData.i; size: 16; colour: segment.selected ? "white" : Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                                        KitText { role: "label"; colour: segment.selected ? "white" : Theme.textSecondary; text: segment.modelData.t; anchors.verticalCenter: parent.verticalCenter }
                                    }
                                    TapArea {
                                        objectName: "roleArea_" + segment.modelData.r
                                        anchors.fill: parent; focusRadius: 17; enabled: !setup.busy; name: segment.modelData.t
                                        Accessible.role: Accessible.RadioButton
                                        Accessible.checkable: true
                                        Accessible.checked: segment.selected
                                        onActivated: setup.role = segment.modelData.r
                                    }
                                }
                            }
                        }
                    }
                }
                Item { width: 1; height: 10; visible: setup.employeeNote }
                KitText {
                    objectName: "employeeNote"
                    visible: setup.employeeNote
                    width: parent.width
                    role: "caption"; colour: Theme.textSecondary
                    wrapMode: Text.Wrap; elide: Text.ElideNone
                    text: "Сотрудник подключится к компании по ID руководителя, когда заработает сервер."
                }
                Item { width: 1; height: 24 }
                StaggeredEntrance { index: 4; width: parent.width; height: 62
                    SetupTextField { id: loginField; onSubmitted: setup.createLocalProfile(); objectName: "setupLogin"; width: parent.width; label: "Логин"; icon: "at-sign"
                        onEdited: (t) => setup.login = t } }
                StaggeredEntrance { index: 5; width: parent.width; height: 62
                    SetupTextField {
                        id: passwordField
                        onSubmitted: setup.createLocalProfile()
                        objectName: "setupPassword"
                        width: parent.width
                        label: "Пароль для входа (можно позже)"; icon: "lock"
                        obscure: setup.obscurePassword
                        onEdited: (t) => setup.password = t
                        trailing: Component {
                            KitText {
                                objectName: "passwordToggle"
                                role: "caption"; colour: root.accent
                                text: setup.obscurePassword ? "показать" : "скрыть"
                                TapArea { anchors.fill: parent; anchors.margins: -8; name: setup.obscurePassword ? "Показать пароль" : "Скрыть пароль"; onActivated: setup.obscurePassword = !setup.obscurePassword }
                            }
                        }
                    } }
                // The key store did not take the password: why, and the way on without it.
                Rectangle {
                    objectName: "passwordProblem"
                    visible: setup.passwordProblem.length > 0
                    width: parent.width
                    height: visible ? problemColumn.implicitHeight + 24 : 0
                    radius: 14
                    color: Theme.alpha(Theme.dangerColor, 0.10)
                    border.width: 1; border.color: Theme.alpha(Theme.dangerColor, 0.35)
                    Column {
                        id: problemColumn
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 10
                        Row {
                            width: parent.width
                            spacing: 8
                            Icon { name: "key-round"; size: 16; colour: Theme.dangerColor }
                            KitText {
                                objectName: "passwordProblemText"
                                width: parent.width - 24
                                role: "caption"; wrapMode: Text.Wrap; elide: Text.ElideNone
                                text: setup.passwordProblem
                            }
                        }
                        KitText {
                            objectName: "setupWithoutPassword"
                            x: 24
                            role: "label"; colour: root.accent; styleWeight: Font.DemiBold
                            text: "Продолжить без пароля"
                            TapArea {
                                anchors.fill: parent; anchors.margins: -8
                                enabled: !setup.busy
                                name: parent.text
                                onActivated: { passwordField.text = ""; setup.continueWithoutPassword() }
                            }
                        }
                    }
                }
                Item { width: 1; height: setup.passwordProblem.length > 0 ? 10 : 0 }
                StaggeredEntrance { index: 6; width: parent.width; height: 62
                    SetupTextField { id: nameField; onSubmitted: setup.createLocalProfile(); objectName: "setupName"; width: parent.width; label: "Имя или ФИО"; icon: "user"
                        onEdited: (t) => setup.name = t } }
                StaggeredEntrance { index: 7; width: parent.width; height: 52
                    SetupTextField { id: companyField; onSubmitted: setup.createLocalProfile(); objectName: "setupCompany"; width: parent.width; label: "Компания (необязательно)"; icon: "briefcase"
                        onEdited: (t) => setup.company = t } }
                Item { width: 1; height: 24 }
                StaggeredEntrance {
                    index: 8; width: parent.width; height: consent.implicitHeight
                    Column {
                        id: consent
                        width: parent.width
                        spacing: 6
                        Item {
                            objectName: "setupConsent"
                            width: parent.width
                            height: Math.max(20, consentText.implicitHeight)
                            Rectangle {
                                id: box
                                width: 20; height: 20; radius: 6
                                anchors.verticalCenter: parent.verticalCenter
                                color: setup.consentGiven ? root.accent : "transparent"
                                border.width: setup.consentGiven ? 0 : 1.5
                                border.color: Theme.alpha(Theme.textSecondary, 0.6)
                                Behavior on color { enabled: Motion.active; ColorAnimation { duration: 140 } }
                                Icon { anchors.centerIn: parent; visible: setup.consentGiven; name: "check"; size: 14; colour: "white" }
                            }
                            KitText {
                                id: consentText
                                x: 30
                                width: parent.width - 30
                                anchors.verticalCenter: parent.verticalCenter
                                role: "caption"; wrapMode: Text.Wrap; elide: Text.ElideNone
                                text: "Принимаю условия и даю согласие на обработку данных"
                            }
                            TapArea {
                                objectName: "setupConsentArea"
                                anchors.fill: parent; focusRadius: 6
                                enabled: !setup.busy
                                name: consentText.text
                                Accessible.role: Accessible.CheckBox
                                Accessible.checkable: true
                                Accessible.checked: setup.consentGiven
                                onActivated: setup.consentGiven = !setup.consentGiven
                            }
                        }
                        Row {
                            x: 30
                            spacing: 12
                            Repeater {
                                model: [{ k: "privacy", t: "Конфиденциальность" }, { k: "consent", t: "Согласие ПД" }]
                                KitText {
                                    required property var modelData
                                    objectName: "legalLink_" + modelData.k
                                    role: "caption"; colour: root.accent
                                    text: modelData.t
                                    // Underlined by a line of its own: a font sub-property would drop the kit's family.
                                    Rectangle { width: parent.width; height: 1; y: parent.height - 1; color: root.accent }
                                    TapArea { anchors.fill: parent; anchors.margins: -4; focusRadius: 6; name: modelData.t; Accessible.role: Accessible.Link; onActivated: root.openDocument(modelData.k) }
                                }
                            }
                        }
                    }
                }
                Item { width: 1; height: 10 }
                StaggeredEntrance {
                    index: 9; width: parent.width; height: 52
                    PressScale {
                        id: createButton
                        objectName: "setupCreate"
                        width: parent.width; height: 52
                        tappable: !setup.busy
                        focusRadius: 20
                        Accessible.name: setup.buttonText
                        opacity: setup.buttonDimmed ? 0.7 : 1
                        onTapped: setup.createLocalProfile()
                        SoftShadow { colour: Theme.alpha("#6457F5", 0.4); offsetY: 8; blur: 20; spreadPx: -6; radius: 20 }
                        Rectangle {
                            anchors.fill: parent; radius: 20
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: "#6457F5" }
                                GradientStop { position: 1; color: "#9A5CF6" }
                            }
                        }
                        Text {
                            objectName: "setupCreateLabel"
                            anchors.centerIn: parent
                            text: setup.buttonText
                            color: "white"
                            font.family: "Inter"; font.pixelSize: 16; font.weight: 700
                        }
                    }
                }
                // The database stays unencrypted for want of a key store.
                Item { width: 1; height: 12; visible: setup.keyStoreNote.length > 0 }
                Row {
                    objectName: "keyStoreNote"
                    visible: setup.keyStoreNote.length > 0
                    width: parent.width
                    spacing: 8
                    Icon { name: "shield-off"; size: 16; colour: Theme.alpha(Theme.textSecondary, 0.7) }
                    KitText {
                        width: parent.width - 24
                        role: "caption"; colour: Theme.textSecondary
                        wrapMode: Text.Wrap; elide: Text.ElideNone
                        text: setup.keyStoreNote
                    }
                }
                // One outlined button per configured sign-in provider.
                Repeater {
                    model: setup.providers
                    delegate: StaggeredEntrance {
                        id: providerEntry
                        required property var modelData
                        index: 10; width: parent.width; height: 62
                        PressScale {
                            objectName: "setupProvider_" + providerEntry.modelData.id
                            y: 10
                            width: parent.width; height: 52
                            tappable: !setup.busy
                            focusRadius: 20
                            Accessible.name: providerEntry.modelData.label
                            opacity: setup.busy ? 0.6 : 1
                            onTapped: setup.signInWithProviderAtSetup(providerEntry.modelData.id)
                            Rectangle { anchors.fill: parent; radius: 20; color: "transparent"; border.width: 1; border.color: Theme.glassEdge }
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                Icon { name: "log-in"; size: 18; colour: root.accent; anchors.verticalCenter: parent.verticalCenter }
                                KitText { role: "label"; styleWeight: 700; text: providerEntry.modelData.label; maximumLineCount: 2; anchors.verticalCenter: parent.verticalCenter }
                            }
                        }
                    }
                }
                // A second device joins the same account with its key; the
                // sheet's success finishes the setup as the button does.
                StaggeredEntrance {
                    index: 11; width: parent.width; height: keyLink.implicitHeight + 20
                    KitText {
                        id: keyLink
                        objectName: "setupKeySignIn"
                        y: 10
                        anchors.horizontalCenter: parent.horizontalCenter
                        role: "label"; styleWeight: 600; colour: root.accent
                        opacity: setup.busy ? 0.5 : 1
                        text: "Уже есть аккаунт? Войти по Ключу"
                        TapArea {
                            anchors.fill: parent; anchors.margins: -6
                            enabled: !setup.busy
                            name: keyLink.text
                            onActivated: root.openKeySignIn()
                        }
                    }
                }
            }
        }
    }

    function openKeySignIn() {
        keySheet.open()
    }
    AccountKeySignInSheet {
        id: keySheet
        completion: () => root.done()
    }

    component WelcomeTexts: Column {
        spacing: 10
        KitText { role: "kicker"; colour: "#7B6BFF"; text: "ТАРВОЛЕН" }
        KitText { width: parent.width; role: "display"; styleSpacing: -0.5; wrapMode: Text.Wrap; elide: Text.ElideNone
                  lineHeightMode: Text.ProportionalHeight; lineHeight: 1.05; text: "Добро пожаловать" }
        KitText { width: parent.width; role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone
                  lineHeightMode: Text.ProportionalHeight; lineHeight: 1.4
                  text: "Создадим локальный профиль. Вход по сети и синхронизацию подключите позже, когда будете готовы." }
    }
}
