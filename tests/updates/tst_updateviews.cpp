// "Новости", the top bar's version chip and the narrow banner as views, with
// the cloud off and the screen's results given by the test.
#include "../common/testenv.h"
#include "newsfixture.h"

#include "platform/appenv.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UpdatesPlugin)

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
        m_fixture.opener = new RecordingOpener;
        UrlOpener::setInstance(m_fixture.opener);
        wireAvailableUpdateForTest();
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
    NewsFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_updateviews, Setup)
#include "tst_updateviews.moc"
