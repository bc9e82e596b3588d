#include "../common/testenv.h"
#include "documents/legaldocuments.h"
#include "ui/motion.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_DocumentsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OnboardingPlugin)

// One private profile for the run; the deployment names a privacy page.
class Setup : public QObject
{
    Q_OBJECT
    std::unique_ptr<tarvolen::test::TestEnv> env;
public Q_SLOTS:
    void applicationAvailable()
    {
        env = std::make_unique<tarvolen::test::TestEnv>();
        tarvolen::SystemAppearance::instance().overrideForTest(true, true);
        tarvolen::LegalOperator::instance().privacyPageUrl = QStringLiteral("https://example.org/privacy");
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanupTestCase() { env.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_onboardingviews, Setup)
#include "tst_onboardingviews.moc"
