#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QQmlApplicationEngine;
class QQuickWindow;

class QQuickItem;

namespace tarvolen {

class SingleInstance;

// The running app's object graph, built in one place: the platform seams, every
// slot that a lower library leaves for a higher one, and the screens. main()
// and the journey tests run these same steps, in this order.

// Which platform the seams talk to: the desktop's own (the key store, the
// window, the sound, the URL handler), or the stand-ins a headless test
// installs before (the in-memory key store, the recording fakes).
enum class AppPlatform { Desktop, StandIns };

// Platform seams and slots. `instance` is the running copy's single-instance
// claim; a test passes none and the update's release of it does nothing.
void composeApp(AppPlatform platform, SingleInstance *instance);

// Loads the one window, attaches the window control, the frame monitor, the
// tray and the lifecycle watcher. Null when the window did not load.
QQuickWindow *mountAppWindow(QQmlApplicationEngine &engine);

// Starts the service chain without awaiting it.
void startAppServices();

// A slot of the production wiring and whether the composition filled it.
struct WiredSlot
{
    QString name; // Table.member, as declared
    bool filled = false;
};

// Every slot that composeApp() must fill (the wiring test checks each one,
// and that no slot of the audited tables is missing from this list).
QList<WiredSlot> wiredSlots();

// The headers whose hook tables wiredSlots() covers, relative to src/.
QStringList wiredSlotHeaders();

// Whether every view-model under a shown screen that says if it has its
// data ("loading", "loaded") has it: what the start-up report and the
// benchmarks count as a frame with content.
bool screenHasData(QObject *screen);
// The shown page under `page` is a section's screen that has its data.
bool sectionShownWithData(QQuickItem *page);

} // namespace tarvolen
