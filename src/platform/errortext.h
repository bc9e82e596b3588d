#pragma once

#include "apperror.h"

#include <exception>

namespace tarvolen {

// The text of a caught exception held as a pointer (a coroutine's error), as a log line shows it.
inline QString errorText(std::exception_ptr ep)
{
    try {
        std::rethrow_exception(ep);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("неизвестная ошибка");
    }
}

} // namespace tarvolen
