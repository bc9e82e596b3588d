import QtQuick
import Tarvolen.Voice

// Over every screen while a voice command runs: listening, processing, the reply.
VoiceOverlayCard {
    objectName: "voiceOverlay"
    anchors.fill: parent
    visible: VoiceOverlayState.shown
    mode: VoiceOverlayState.overlayMode
    live: VoiceOverlayState.overlayLiveText
    result: VoiceOverlayState.overlayResultText
    onCancelTapped: VoiceOverlayState.cancelTapped()
    onFinishTapped: VoiceOverlayState.finishTapped()
    onBackdropTapped: VoiceOverlayState.backdropTapped()
}
