#include <QCameraDevice>
#include <QMediaDevices>

namespace tarvolen {

// Whether the machine has a video input the camera page can open.
bool cameraInputAvailable() { return !QMediaDevices::videoInputs().isEmpty(); }

} // namespace tarvolen
