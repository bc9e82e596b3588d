import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Settings

// "Замок и блокировка": the app lock comes with the account part of the app;
// the database encryption block at its end already works.
ScrollView {
    id: root
    contentWidth: availableWidth
    Column {
        width: Math.min(root.availableWidth, 780)
        spacing: 0
        bottomPadding: 28
        SectionInWork { width: parent.width; title: "Пароль, отпечаток и авто-замок" }
        DatabaseSecuritySection { objectName: "databaseSection"; width: parent.width }
    }
}
