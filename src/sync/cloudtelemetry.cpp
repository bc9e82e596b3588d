#include "cloudtelemetry.h"

#include "sync/cloud/cloudbackend.h"

#include <stdexcept>

namespace tarvolen {

namespace {

CloudClient &clientOrThrow()
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (!client)
        throw std::runtime_error("cloud off");
    return *client;
}

} // namespace

QCoro::Task<void> CloudTelemetryBackend::insertEvents(const QJsonArray &rows)
{
    CloudClient &client = clientOrThrow();
    CloudQuery query = client.from(QStringLiteral("events")).insert(rows).anonymousOnly();
    co_await client.execute(query);
}

QCoro::Task<void> CloudTelemetryBackend::bumpStat(const QString &key, qint64 delta)
{
    CloudClient &client = clientOrThrow();
    const QJsonObject params{{QStringLiteral("p_key"), key}, {QStringLiteral("p_delta"), delta}};
    co_await client.rpc(QStringLiteral("bump_stat"), params, true);
}

void CloudTelemetryBackend::install()
{
    static CloudTelemetryBackend backend;
    TelemetryService::instance().setBackendProvider([]() -> TelemetryBackend * {
        return CloudBackend::instance().isCloudEnabled() ? &backend : nullptr;
    });
}

} // namespace tarvolen
