#include "rowids.h"

#include <cmath>

namespace tarvolen {

std::optional<qint64> rowIntegerId(const QVariant &v, IdText text)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        if (text == IdText::Refuse)
            return std::nullopt;
        bool ok = false;
        const qint64 id = v.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace tarvolen
