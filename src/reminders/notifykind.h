#pragma once

namespace tarvolen {

// What an in-app signal is about; its card's icon and colour follow it.
enum class NotifyKind {
    deadline, // starts, deadlines and their nags
    stage,    // dated checklist steps
    message,
    system,
};

} // namespace tarvolen
