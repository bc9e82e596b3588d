// The developer chat, the feedback form, "О приложении" and the templates
// as views, with the backend unreachable and the data given by the test.
#include "../common/testenv.h"
#include "supportviewsfixture.h"

#include "platform/appenv.h"
#include "sync/cloud/cloudbackend.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SupportPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_DocumentsPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        Motion::instance().setDisabledForTest(true);
        // Switched on, nothing answering: the composer stands, every send fails.
        CloudBackend::instance().setSettingsForTest({QStringLiteral("http://127.0.0.1:1"), QStringLiteral("anon")});
        await(CloudBackend::instance().initBackend());
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
    SupportViewsFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_supportviews, Setup)
#include "tst_supportviews.moc"
