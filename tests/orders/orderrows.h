#pragma once

#include "orders/orderstore.h"

namespace tarvolen::test {

// An order row as the app writes it, with `extra` over the defaults.
inline Row order(const QString &title, const QString &status, const QVariantMap &extra = {})
{
    Row r{{QStringLiteral("type"), kOrderType},
          {QStringLiteral("title"), title},
          {QStringLiteral("body"), QStringLiteral("бриф")},
          {QStringLiteral("status"), status},
          {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:00:00.000")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

} // namespace tarvolen::test
