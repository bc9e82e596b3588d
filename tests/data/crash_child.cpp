// Runs one database job in a given directory so the test can kill it midway.
#include "../common/testenv.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace tarvolen;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    AppPaths::setAppDataDirOverride(args.at(2));
    SecureStore::setInstance(new MemorySecureStore);
    try {
        auto db = test::openDb();
        std::puts("opened");
        std::fflush(stdout);
        if (mode == QLatin1String("bulk")) {
            const int rows = args.value(3, QStringLiteral("20000")).toInt();
            const bool hold = args.value(4) == QLatin1String("hold");
            db->transaction([&](Database &txn) {
                for (int i = 0; i < rows; ++i) {
                    txn.insert(QStringLiteral("notes"), {{QStringLiteral("body"), QStringLiteral("строка %1").arg(i)},
                                                         {QStringLiteral("type"), QStringLiteral("задача")},
                                                         {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
                }
                if (hold) {
                    std::puts("inside");
                    std::fflush(stdout);
                    QThread::sleep(30);
                }
            });
            std::puts("committed");
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", errorText(e).toUtf8().constData());
        return 1;
    }
    return 0;
}
