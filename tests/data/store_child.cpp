// Runs one encryption migration, restore or export in a given directory and
// stops at a named step, so the test can kill it there.
#include "storefixtures.h"

#include "data/backupservice.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace tarvolen;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString mode = args.at(1);
    const QString dir = args.at(2);
    const QByteArray stopAt = args.at(3).toUtf8();
    AppPaths::setAppDataDirOverride(dir);
    SecureStore::setInstance(new test::FileSecureStore(dir + QStringLiteral("/secrets.json")));
    auto probe = [stopAt](const char *step) {
        if (stopAt != step)
            return;
        std::printf("at %s\n", step);
        std::fflush(stdout);
        QThread::sleep(30);
    };
    DatabaseCipher::instance().setStepProbe(probe);
    BackupService::instance().setStepProbe(probe);
    try {
        if (mode == QLatin1String("encrypt")) {
            test::await(DatabaseService::instance().enableEncryption());
        } else if (mode == QLatin1String("restore")) {
            const auto answer = test::await(BackupService::instance().restoreFromFile(args.value(4)));
            if (answer)
                std::fprintf(stderr, "%s\n", answer->toUtf8().constData());
        } else if (mode == QLatin1String("export")) {
            const QString dest = args.value(4);
            BackupService::instance().setSaveTargetPicker([dest](const QString &, const QString &) -> QCoro::Task<QString> { co_return dest; });
            const auto answer = test::await(BackupService::instance().exportBackup());
            if (answer)
                std::fprintf(stderr, "%s\n", answer->toUtf8().constData());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", errorText(e).toUtf8().constData());
        return 1;
    }
    std::puts("done");
    return 0;
}
