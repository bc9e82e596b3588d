#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

namespace tarvolen {

// Runs a task to its end without awaiting it. An error it throws is logged
// under `tag` with `message` rather than lost; by default it counts as an
// uncaught asynchronous error.
void runDetached(QCoro::Task<void> task, const QString &tag = QStringLiteral("platform"),
                 const QString &message = QStringLiteral("необработанная ошибка"));
// The same for a job that makes its task when run; the job is kept alive
// until its task ends, so a coroutine lambda's captures stay valid.
void runDetached(std::function<QCoro::Task<void>()> job, const QString &tag = QStringLiteral("platform"),
                 const QString &message = QStringLiteral("необработанная ошибка"));

} // namespace tarvolen
