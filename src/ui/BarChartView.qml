import QtQuick
import Tarvolen.Ui

BarChartPainter {
    axisColour: Theme.textSecondary
    textColour: Theme.textPrimary
}
