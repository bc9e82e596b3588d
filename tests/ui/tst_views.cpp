#include "platform/appenv.h"
#include "../common/fakeclock.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

// What the appearance settings do to the density, for the views under test.
class DensitySwitch : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void set(const QString &mode) { tarvolen::UiDensity::instance().setMode(mode); }
};

class Setup : public QObject
{
    Q_OBJECT
public:
    QTemporaryDir dir;
public Q_SLOTS:
    void applicationAvailable()
    {
        tarvolen::setUnderTest(true);
        tarvolen::Prefs::setInstance(new tarvolen::Prefs(dir.filePath("prefs.ini")));
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        tarvolen::SystemAppearance::instance().overrideForTest(true, true);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("density"), &m_density);
    }

private:
    DensitySwitch m_density;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_views, Setup)
#include "tst_views.moc"
