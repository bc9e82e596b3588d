#include "../common/testenv.h"
#include "ui/motion.h"
#include "voice/voiceoverlay.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_VoicePlugin)

using namespace tarvolen;

// Drives the process's overlay as a voice command would.
class OverlayDriver : public QObject
{
    Q_OBJECT
public:
    int cancels = 0;
    int finishes = 0;
    Q_INVOKABLE void show()
    {
        VoiceOverlayController::instance().showVoiceOverlay([this] { ++cancels; }, [this] { ++finishes; });
    }
    Q_INVOKABLE void live(const QString &t) { VoiceOverlayController::instance().setOverlayLiveText(t); }
    Q_INVOKABLE void processing() { VoiceOverlayController::instance().setOverlayProcessing(); }
    Q_INVOKABLE void result(const QString &t) { VoiceOverlayController::instance().showOverlayResult(t); }
    Q_INVOKABLE void hide() { VoiceOverlayController::instance().hideVoiceOverlay(); }
    Q_INVOKABLE void wakeMode(bool on) { WakeModeNotifier::instance().setWakeModeOn(on); }
    Q_INVOKABLE int cancelCount() const { return cancels; }
    Q_INVOKABLE int finishCount() const { return finishes; }
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        m_env.emplace();
        Motion::instance().setDisabledForTest(true);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("overlayDriver"), &m_driver);
    }

private:
    std::optional<test::TestEnv> m_env;
    OverlayDriver m_driver;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_voiceviews, Setup)
#include "tst_voiceviews.moc"
