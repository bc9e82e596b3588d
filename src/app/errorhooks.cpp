#include "errorhooks.h"
#include "sync/syncengine.h"
#include "support/supportservice.h"
#include "integrations/avitobridge.h"

#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "platform/lifecycle.h"
#include "platform/quitsignals.h"
#include "shell/session.h"
#include "startupchain.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace tarvolen {

namespace {

QtMessageHandler g_previous = nullptr;
thread_local bool g_inHook = false;

bool isToolkitError(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        return true;
    if (type != QtWarningMsg)
        return false;
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    return category == "qml" || category == "js" || msg.contains(QLatin1String(".qml:"));
}

void toolkitHook(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (g_previous)
        g_previous(type, context, msg);
    else
        qt_message_output(type, context, msg);
    // The logger may itself warn; that must not come back here.
    if (g_inHook || !isToolkitError(type, context, msg))
        return;
    g_inHook = true;
    logError(QStringLiteral("qt"), msg, ErrorInfo{QStringLiteral("QtMessage"), msg, false});
    g_inHook = false;
}

} // namespace

void installToolkitErrorHook() { g_previous = qInstallMessageHandler(toolkitHook); }

void installLifecycleWatcher()
{
    QObject::connect(&Lifecycle::instance(), &Lifecycle::stateChanged, [](Lifecycle::State state) {
        switch (state) {
        case Lifecycle::Resumed:
            SyncEngine::instance().kickSyncOnResume();
            runDetached([] { return SupportService::instance().checkSupportReplies(); });
            runDetached([] { return ChangePulse::instance().pollChangeCount(); });
            AvitoBridge::instance().startPoll();
            markSessionRunning();
            break;
        case Lifecycle::Hidden:
        case Lifecycle::Paused:
            markSessionEnded();
            break;
        default:
            break;
        }
    });
}

void installCleanQuitOnSignals()
{
    const bool installed = installQuitSignals([](int signal) {
        logInfo(QStringLiteral("boot"), QStringLiteral("сигнал %1: выхожу чисто").arg(signal));
        endSessionCleanly();
        QCoreApplication::quit();
    });
    if (!installed)
        logWarn(QStringLiteral("boot"), QStringLiteral("сигналы завершения не перехвачены"));
}

} // namespace tarvolen
