import QtQuick

// A surface card with the panel radius.
SurfaceCard {
    radius: 20
}
