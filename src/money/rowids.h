#pragma once

#include <QVariant>
#include <optional>

namespace tarvolen {

// A record id read from a row value: integers as they are, a double only when
// it is a whole number, text only when asked (some stored references are text).
enum class IdText { Refuse, Accept };
std::optional<qint64> rowIntegerId(const QVariant &v, IdText text = IdText::Refuse);

} // namespace tarvolen
