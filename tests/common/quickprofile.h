#pragma once

#include "platform/appenv.h"
#include "platform/apppaths.h"
#include "platform/notifier.h"
#include "platform/prefs.h"
#include "platform/securestore.h"
#include "ui/motion.h"

#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tarvolen::test {

// A private profile for a whole Qt Quick Test run: its own data folder and
// preferences, secrets in memory, notifications recorded, motion off.
class QuickProfile
{
public:
    void install(QQmlEngine *engine)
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

} // namespace tarvolen::test
