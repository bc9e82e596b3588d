#include "../common/testenv.h"
#include "account/accountkeystates.h"
#include "documents/legaldocuments.h"
#include "ui/motion.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_DocumentsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)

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
        // The key sheet of the setup: only this one key signs in.
        tarvolen::AccountKeyHooks::instance().signInWithKey = [](QString key) -> QCoro::Task<tarvolen::AccountKeyResult> {
            const bool ok = key == QLatin1String("TRVKEY1.good");
            co_return tarvolen::AccountKeyResult{ok, {}, ok ? QString() : QStringLiteral("Ключ не распознан")};
        };
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanupTestCase() { env.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_onboardingviews, Setup)
#include "tst_onboardingviews.moc"
