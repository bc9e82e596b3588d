import QtQuick

// A page that names itself, as the order card does with its order's title.
Item {
    property string pageTitle: "Логотип для кофейни"
}
