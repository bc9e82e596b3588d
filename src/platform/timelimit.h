#pragma once

#include "signalwait.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tarvolen {

// Tells the waiting side of withTimeout() that the work has ended.
class TimeLimitFinish : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void finished();
};

namespace detail {

template <typename T>
struct TimeLimitState
{
    std::stop_source stop;
    std::optional<T> value;
    std::exception_ptr error;
    bool ended = false;
    QPointer<TimeLimitFinish> finish;
    ~TimeLimitState() { delete finish.data(); }
};

// Owns the work (and so its closure) until the work's task has ended.
template <typename T>
QCoro::Task<void> runTimeLimitedWork(std::shared_ptr<TimeLimitState<T>> state,
                                     std::function<QCoro::Task<T>(std::stop_token)> work)
{
    try {
        const std::stop_token token = state->stop.get_token();
        QCoro::Task<T> task = work(token);
        T answer = co_await task;
        state->value.emplace(std::move(answer));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->ended = true;
    if (state->finish)
        Q_EMIT state->finish->finished();
}

} // namespace detail

// co_await withTimeout<T>(context, limit, work)
//
// Races `work` against `limit`: answers the work's result (rethrowing what it
// threw) when it ends first, or nothing when the limit runs out or `context`
// goes away first. Either way the awaiting coroutine goes on at once. The
// losing work is asked to stop through its stop token and is kept alive
// until it ends; what it answers then is dropped. Work that never looks at
// its token still ends on its own time, never holding up the caller.
template <typename T>
QCoro::Task<std::optional<T>> withTimeout(QObject *context, std::chrono::milliseconds limit,
                                          std::function<QCoro::Task<T>(std::stop_token)> work)
{
    auto state = std::make_shared<detail::TimeLimitState<T>>();
    state->finish = new TimeLimitFinish(context);
    // Not awaited here: the task frees itself when the work ends.
    (void)detail::runTimeLimitedWork<T>(state, std::move(work));
    if (!state->ended) {
        TimeLimitFinish *finish = state->finish.data();
        co_await waitForSignal(finish, &TimeLimitFinish::finished, limit);
    }
    if (!state->ended) {
        state->stop.request_stop();
        co_return std::nullopt;
    }
    if (state->error)
        std::rethrow_exception(state->error);
    std::optional<T> answer = std::move(state->value);
    co_return answer;
}

} // namespace tarvolen
