import QtQuick
import Tarvolen.Ui

// Text coloured by a view-model tone name.
KitText {
    property string tone: "primary"
    colour: Tones.of(tone)
    elide: Text.ElideRight
}
