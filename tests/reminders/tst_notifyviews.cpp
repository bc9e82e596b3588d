#include "reminders/notificationservice.h"
#include "platform/apppaths.h"
#include "platform/appenv.h"
#include "platform/notifier.h"
#include "platform/prefs.h"
#include "platform/securestore.h"
#include "ui/motion.h"

#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_RemindersPlugin)

using namespace tarvolen;

// A private profile for the whole run; nothing is scheduled.
class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QStandardPaths::setTestModeEnabled(true);
        setUnderTest(true);
        AppPaths::setAppDataDirOverride(m_dir.path());
        Prefs::setInstance(new Prefs(m_dir.filePath(QStringLiteral("prefs.ini"))));
        SecureStore::setInstance(new MemorySecureStore);
        Notifier::setInstance(new FakeNotifier);
        Motion::instance().setDisabledForTest(true);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    QTemporaryDir m_dir;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_notifyviews, Setup)
#include "tst_notifyviews.moc"
