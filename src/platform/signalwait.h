#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>

namespace tarvolen {

// co_await waitForSignal(obj, &Obj::finished[, timeout]).
//
// Answers the signal's arguments as an optional tuple: empty when the wait
// timed out or the object went away. Unlike a queued one-shot connection, a
// signal emitted twice in a row, or a waiter destroyed before it resumed,
// never calls into a dead awaiter: the connection is direct and cut at the
// first emission, and the resumption is posted and guarded, so the waiting
// code never runs inside the emitter's own signal.
template <typename Obj, typename... Args>
class SignalWait
{
public:
    using Result = std::optional<std::tuple<std::decay_t<Args>...>>;

    SignalWait(Obj *obj, void (Obj::*signal)(Args...), std::chrono::milliseconds timeout)
        : m_obj(obj)
        , m_signal(signal)
        , m_timeout(timeout)
    {
        // The token lives as long as any copy of this awaiter (the compiler may
        // copy it into the coroutine frame); when the last one goes, the
        // connection is cut and a posted resumption is dropped.
        auto state = m_state;
        m_token = std::shared_ptr<int>(new int(0), [state](int *p) {
            QObject::disconnect(state->conn);
            QObject::disconnect(state->destroyedConn);
            delete p;
        });
    }

    bool await_ready() const noexcept { return m_obj.isNull(); }

    void await_suspend(std::coroutine_handle<> h)
    {
        auto state = m_state;
        std::weak_ptr<int> token = m_token;
        auto finish = [state, token, h] {
            if (state->done)
                return;
            state->done = true;
            QObject::disconnect(state->conn);
            QObject::disconnect(state->destroyedConn);
            QTimer::singleShot(0, [token, h] {
                if (!token.expired())
                    h.resume();
            });
        };
        state->conn = QObject::connect(
            m_obj.data(), m_signal, m_obj.data(),
            [state, finish](const std::decay_t<Args> &...args) {
                if (state->done)
                    return;
                state->result.emplace(args...);
                finish();
            },
            Qt::DirectConnection);
        state->destroyedConn = QObject::connect(m_obj.data(), &QObject::destroyed, finish);
        if (m_timeout.count() >= 0)
            QTimer::singleShot(m_timeout, m_obj.data(), finish);
    }

    Result await_resume() { return std::move(m_state->result); }

private:
    struct State
    {
        bool done = false;
        QMetaObject::Connection conn;
        QMetaObject::Connection destroyedConn;
        Result result;
    };
    QPointer<Obj> m_obj;
    void (Obj::*m_signal)(Args...);
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::shared_ptr<int> m_token;
};

template <typename Sender, typename Obj, typename... Args>
SignalWait<Obj, Args...> waitForSignal(Sender *obj, void (Obj::*signal)(Args...),
                                       std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
{
    return SignalWait<Obj, Args...>(static_cast<Obj *>(obj), signal, timeout);
}

} // namespace tarvolen
