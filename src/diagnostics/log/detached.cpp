#include "detached.h"

#include "logservice.h"

namespace tarvolen {

namespace {

QCoro::Task<void> guarded(std::function<QCoro::Task<void>()> job, QString tag, QString message)
{
    try {
        co_await job();
    } catch (const std::exception &e) {
        logError(tag, message, ErrorInfo::fromException(e));
    } catch (...) {
        logError(tag, message);
    }
}

} // namespace

void runDetached(std::function<QCoro::Task<void>()> job, const QString &tag, const QString &message)
{
    guarded(std::move(job), tag, message);
}

void runDetached(QCoro::Task<void> task, const QString &tag, const QString &message)
{
    // The task is already running; the job only hands it over to be awaited.
    auto shared = std::make_shared<QCoro::Task<void>>(std::move(task));
    runDetached(std::function<QCoro::Task<void>()>([shared]() -> QCoro::Task<void> { co_await std::move(*shared); }),
                tag, message);
}

} // namespace tarvolen
