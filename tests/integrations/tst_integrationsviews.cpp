#include "../common/quickprofile.h"
#include "integrations/avitobridge.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_IntegrationsPlugin)

using namespace tarvolen;

// A private profile for the whole run; the views read empty bridge settings.
class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine) { m_profile.install(engine); }

private:
    test::QuickProfile m_profile;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_integrationsviews, Setup)
#include "tst_integrationsviews.moc"
