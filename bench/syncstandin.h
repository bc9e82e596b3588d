// The backend stand-in for the sync benchmarks, serving from a thread of its
// own: its work is not the device's and must not count in the device's time
// or stalls. The device side is signed in to it once started.
#pragma once

#include "../tests/common/cloudgwfixture.h"
#include "../tests/common/testenv.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/cloudclient.h"
#include "sync/payloadcipher.h"
#include "sync/syncwire.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

class ThreadedStandIn
{
public:
    ThreadedStandIn()
    {
        m_thread.start();
        m_side.moveToThread(&m_thread);
    }
    ~ThreadedStandIn()
    {
        onServer([this] { m_gw.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    ThreadedStandIn(const ThreadedStandIn &) = delete;
    ThreadedStandIn &operator=(const ThreadedStandIn &) = delete;

    // Runs `work` on the stand-in's thread and waits for it.
    void onServer(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_side, work, Qt::BlockingQueuedConnection);
    }

    // Starts the stand-in and signs the app's cloud client in to it; says why on stderr when not.
    bool startAndSignIn()
    {
        QString err;
        bool started = false;
        onServer([&] {
            m_gw = std::make_unique<tarvolen::test::CloudGwFixture>();
            started = m_gw->start(&err);
        });
        if (!started) {
            std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(err));
            return false;
        }
        tarvolen::CloudBackend::instance().setSettingsForTest({m_gw->url().toString(), m_gw->anonKey()});
        tarvolen::test::await(tarvolen::PayloadCipher::instance().loadPayloadKey());
        tarvolen::test::await(tarvolen::CloudBackend::instance().initBackend());
        if (!tarvolen::test::await(tarvolen::CloudBackend::instance().ensureCloudSession())) {
            std::fprintf(stderr, "no session on the stand-in\n");
            return false;
        }
        return true;
    }

    tarvolen::test::CloudGwFixture &gw() { return *m_gw; }

    // Another device's `rows` records of `table` on the server, pushed in the
    // engine's batches as its sync leaves them; `json(i)` is record i's plain
    // payload. Says why on stderr and answers false when the server refuses.
    bool seedOtherDevice(const QString &table, int rows, const std::function<QString(int)> &json)
    {
        using namespace tarvolen;
        const QString uid = CloudBackend::instance().currentUserId();
        const QString key = PayloadCipher::instance().ownKeyBase64();
        const QString token = CloudBackend::instance().cloudClient()->session()->accessToken;
        QList<QJsonObject> objects;
        for (int i = 1; i <= rows; ++i)
            objects.append(syncUpsertObject(uid, std::nullopt, table, i, 1, QStringLiteral("bench-other"), false,
                                            PayloadCipher::instance().encryptPayload(json(i), key), syncUtcNow()));
        QNetworkAccessManager nam;
        for (qsizetype at = 0; at < objects.size(); at += kPushBatchRows) {
            QJsonArray batch;
            for (qsizetype i = at; i < qMin(objects.size(), at + kPushBatchRows); ++i)
                batch.append(objects[i]);
            QNetworkRequest req(QUrl(m_gw->url().toString() + QStringLiteral("/rest/v1/sync_metadata?on_conflict=scope_id,table_name,record_id")));
            req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            req.setRawHeader("apikey", m_gw->anonKey().toUtf8());
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            req.setRawHeader("Prefer", "resolution=merge-duplicates,return=minimal");
            QNetworkReply *reply = nam.post(req, QJsonDocument(batch).toJson(QJsonDocument::Compact));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->deleteLater();
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300) {
                std::fprintf(stderr, "seeding refused: %s\n", reply->readAll().constData());
                return false;
            }
        }
        return true;
    }

private:
    QThread m_thread;
    QObject m_side;
    std::unique_ptr<tarvolen::test::CloudGwFixture> m_gw;
};

} // namespace bench
