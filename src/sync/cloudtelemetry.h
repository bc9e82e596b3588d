#pragma once

#include "diagnostics/telemetry.h"

namespace tarvolen {

// The statistics' way to the backend: rows into `events` and counters through
// `bump_stat`, both with the anonymous key alone so that no user identity
// rides along. There is none while the cloud is off.
class CloudTelemetryBackend final : public TelemetryBackend
{
public:
    QCoro::Task<void> insertEvents(const QJsonArray &rows) override;
    QCoro::Task<void> bumpStat(const QString &key, qint64 delta) override;

    // Hands the statistics this backend whenever the cloud is on.
    static void install();
};

} // namespace tarvolen
