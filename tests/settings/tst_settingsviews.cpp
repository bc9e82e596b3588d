#include "../data/storefixtures.h"
#include "platform/appenv.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin) // the hub asks the screen registry for other modules' sections
Q_IMPORT_QML_PLUGIN(Tarvolen_IntegrationsPlugin) // the connections section shows its screen

// One private profile for the whole run, with a few orders and clients.
class Setup : public QObject
{
    Q_OBJECT
    std::unique_ptr<tarvolen::test::TestEnv> env;
public Q_SLOTS:
    void applicationAvailable()
    {
        env = std::make_unique<tarvolen::test::TestEnv>();
        tarvolen::SystemAppearance::instance().overrideForTest(true, true);
        auto db = tarvolen::test::openDb();
        tarvolen::test::addRows(*db, 4, 3);
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanupTestCase() { env.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_settingsviews, Setup)
#include "tst_settingsviews.moc"
