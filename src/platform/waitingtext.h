#pragma once

#include <QString>
#include <functional>

namespace tarvolen {

// A text waiting for an input field, with what to run once it is there.
struct WaitingText
{
    QString text;
    std::function<void()> landed;

    bool isEmpty() const { return text.isEmpty(); }
    // Empties the slot and hands back what it held.
    WaitingText take()
    {
        WaitingText out{std::move(text), std::move(landed)};
        text.clear();
        landed = nullptr;
        return out;
    }
};

} // namespace tarvolen
