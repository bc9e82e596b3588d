#pragma once

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "data/recordid.h"
#include "diagnostics/log/logservice.h"
#include "platform/apppaths.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/securestore.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <exception>
#include <optional>

namespace tarvolen::test {

// A private profile for one test: app-data directory, preferences and secure
// store of its own, and every process-wide service back at its start state.
class TestEnv
{
public:
    TestEnv()
    {
        QStandardPaths::setTestModeEnabled(true);
        Q_ASSERT(m_dir.isValid());
        AppPaths::setAppDataDirOverride(m_dir.path());
        Prefs::setInstance(new Prefs(m_dir.filePath(QStringLiteral("prefs.ini"))));
        m_store = new MemorySecureStore;
        SecureStore::setInstance(m_store);
        DatabaseService::instance().resetForTest();
        QueryCache::instance().clear();
        ChangePulse::instance().resetForTest();
        LogService::instance().resetForTest();
        resetRecordIdsForTest();
    }
    ~TestEnv()
    {
        DatabaseService::instance().resetForTest();
        Clock::setInstance(nullptr);
        Random::setInstance(nullptr);
        AppPaths::setAppDataDirOverride({});
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    MemorySecureStore &secureStore() { return *m_store; }

private:
    QTemporaryDir m_dir;
    MemorySecureStore *m_store = nullptr;
};

// Runs a coroutine to completion on a local event loop and hands back its
// result; rethrows what it threw.
template <typename T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        loop.quit();
    };
    auto t = runner();
    if (!result && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto t = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

inline std::shared_ptr<Database> openDb() { return await(DatabaseService::instance().getDatabase()); }

} // namespace tarvolen::test
