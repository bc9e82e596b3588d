import QtQuick
import Tarvolen.Ui

// The raised card decoration (speech bubble, signal popups).
DialogPanel {
    fillOpacity: 0.98
    shadowOpacity: 0.40
    shadowOffset: 0
    shadowBlur: 40
    shadowSpread: -8
}
