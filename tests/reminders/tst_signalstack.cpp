#include "../common/quickprofile.h"
#include "reminders/signalnotifier.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_RemindersPlugin)

using namespace tarvolen;

// Puts signals on the stack as the delivery does.
class SignalDriver : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void push(const QString &title, const QString &body, const QString &kind)
    {
        const NotifyKind k = kind == QLatin1String("deadline") ? NotifyKind::deadline
                           : kind == QLatin1String("stage")    ? NotifyKind::stage
                           : kind == QLatin1String("message")  ? NotifyKind::message
                                                               : NotifyKind::system;
        SignalNotifier::instance().showSignalPopup(NotifySignal{title, body, k, false, {}});
    }
    Q_INVOKABLE void setDismissMs(int ms) { SignalNotifier::instance().setDismissMs(ms); }
    Q_INVOKABLE void clear()
    {
        for (int id : SignalNotifier::instance().cardIds())
            SignalNotifier::instance().dismissSignalPopup(id);
        SignalNotifier::instance().setDismissMs(SignalNotifier::kDismissMs);
    }
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        m_profile.install(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("Driver"), &m_driver);
    }

private:
    test::QuickProfile m_profile;
    SignalDriver m_driver;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_signalstack, Setup)
#include "tst_signalstack.moc"
