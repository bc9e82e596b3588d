#pragma once

#include <utility>

namespace tarvolen {

// A process-wide slot that remembers who filled it, so a view on its way out
// empties it only while it still holds its own operation (a newer view's stays).
template <typename Fn>
struct OwnedSlot
{
    const void *owner = nullptr;
    Fn fn;

    void set(const void *who, Fn f)
    {
        owner = who;
        fn = std::move(f);
    }
    void clearIfOwner(const void *who)
    {
        if (owner == who)
            clear();
    }
    void clear()
    {
        owner = nullptr;
        fn = nullptr;
    }
    bool isOwnedBy(const void *who) const { return fn && owner == who; }
    explicit operator bool() const { return bool(fn); }
};

} // namespace tarvolen
