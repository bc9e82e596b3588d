#include "signalpopups.h"

#include "reminders/signalnotifier.h"

#include <QJSEngine>

namespace tarvolen {

SignalPopups::SignalPopups()
{
    connect(&SignalNotifier::instance(), &SignalNotifier::countChanged, this, &SignalPopups::countChanged);
}

SignalPopups &SignalPopups::instance()
{
    static SignalPopups *popups = new SignalPopups;
    return *popups;
}

SignalPopups *SignalPopups::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&SignalNotifier::instance(), QJSEngine::CppOwnership);
    return &instance();
}

QAbstractListModel *SignalPopups::cards() const { return &SignalNotifier::instance(); }
int SignalPopups::count() const { return SignalNotifier::instance().count(); }
void SignalPopups::dismiss(int cardId) { SignalNotifier::instance().dismissSignalPopup(cardId); }
void SignalPopups::activate(int cardId) { SignalNotifier::instance().activate(cardId); }
void SignalPopups::mount() { SignalNotifier::instance().overlayMounted(); }
void SignalPopups::unmount() { SignalNotifier::instance().overlayUnmounted(); }

} // namespace tarvolen
