#pragma once

// The backend stand-in for one test: a fresh database cloned from the
// migrated template of the process's PostgreSQL cluster, and a gateway on it
// at an ephemeral port of 127.0.0.1. PostgreSQL not starting is a failure of
// start(), never a reason to skip.

#include "cloudgw/gateway.h"
#include "cloudgw/pgcluster.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QTest>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace tarvolen::test {

class CloudGwFixture
{
public:
    CloudGwFixture() = default;
    CloudGwFixture(const CloudGwFixture &) = delete;
    CloudGwFixture &operator=(const CloudGwFixture &) = delete;
    ~CloudGwFixture() { stop(); }

    bool start(QString *err = nullptr)
    {
        stop();
        auto &cluster = cloudgw::PgCluster::shared();
        if (!cluster.ensureStarted(err))
            return false;
        m_db = cluster.createDatabaseFromTemplate(err);
        if (m_db.isEmpty())
            return false;
        cloudgw::GatewayConfig cfg;
        cfg.adminConninfo = cluster.conninfo(m_db);
        cfg.requestConninfo = cluster.conninfo(m_db, QStringLiteral("authenticator"));
        // A secret of its own for each test, so no token outlives its test.
        QByteArray secret(48, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()), secret.size() / 4);
        cfg.jwtSecret = secret.toHex();
        m_gateway = std::make_unique<cloudgw::Gateway>(cfg);
        return m_gateway->start(err);
    }

    void stop()
    {
        m_gateway.reset();
        if (!m_db.isEmpty()) {
            cloudgw::PgCluster::shared().dropDatabase(m_db);
            m_db.clear();
        }
    }

    QUrl url() const { return m_gateway ? m_gateway->url() : QUrl(); }
    QString anonKey() const { return m_gateway ? m_gateway->anonKey() : QString(); }
    QString serviceKey() const { return m_gateway ? m_gateway->serviceKey() : QString(); }
    QString databaseName() const { return m_db; }

    // Runs as the superuser; an error fails the calling test.
    QList<QVariantMap> sql(const QString &q, const QVariantList &params = {})
    {
        if (!m_gateway) {
            QTest::qFail("sql() before start()", __FILE__, __LINE__);
            return {};
        }
        const cloudgw::PgResult r = m_gateway->adminSql(q, params);
        if (!r.ok)
            QTest::qFail(qPrintable(QStringLiteral("SQL failed (%1): %2").arg(r.sqlState, r.message)), __FILE__, __LINE__);
        return r.rows;
    }

    void setAccessTokenLifetime(int seconds) { m_gateway->setAccessTokenLifetime(seconds); }
    void setRefreshReuseWindow(int seconds) { m_gateway->setRefreshReuseWindow(seconds); }
    cloudgw::Gateway *gateway() { return m_gateway.get(); }

private:
    QString m_db;
    std::unique_ptr<cloudgw::Gateway> m_gateway;
};

} // namespace tarvolen::test
