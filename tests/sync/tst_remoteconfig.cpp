#include "../common/scriptedhttp.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/remoteconfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;
using Reply = ScriptedHttpServer::Reply;
using Request = ScriptedHttpServer::Request;

namespace {

QVariantMap row(const QVariant &key, const QVariant &value, const QVariant &platform = QVariant())
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}, {QStringLiteral("platform"), platform}};
}

} // namespace

class TestRemoteConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env.emplace();
        RemoteConfig::instance().resetForTest();
        CloudBackend::instance().resetForTest();
    }
    void cleanup()
    {
        RemoteConfig::instance().resetForTest();
        CloudBackend::instance().resetForTest();
        env.reset();
    }

    void featureSwitch_data()
    {
        QTest::addColumn<QString>("stored"); // "<missing>" for none
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("on");
        QTest::newRow("ON with spaces") << " ON " << false << true;
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("yes") << "yes" << false << true;
        QTest::newRow("True") << "True" << false << true;
        QTest::newRow("enabled is not a yes") << "enabled" << true << false;
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("off") << "off" << true << false;
        QTest::newRow("empty is missing, default on") << "" << true << true;
        QTest::newRow("spaces are missing, default off") << "   " << false << false;
        QTest::newRow("missing") << "<missing>" << true << true;
    }
    void featureSwitch()
    {
        QFETCH(QString, stored);
        QFETCH(bool, fallback);
        QFETCH(bool, on);
        QJsonObject cache;
        if (stored != QLatin1String("<missing>"))
            cache.insert(QStringLiteral("feature.sync"), stored);
        Prefs::instance().setValue(kRemoteConfigCacheKey, QString::fromUtf8(QJsonDocument(cache).toJson()));
        await(RemoteConfig::instance().loadCachedRemoteConfig());
        QCOMPARE(RemoteConfig::instance().isFeatureEnabled(QStringLiteral("feature.sync"), fallback), on);
    }

    void rowsForThisBuild_data()
    {
        QTest::addColumn<QList<QVariantMap>>("rows");
        QTest::addColumn<QString>("sync"); // "<missing>" when absent
        QTest::newRow("all platforms then this one: the last wins")
            << QList<QVariantMap>{row("feature.sync", "0"), row("feature.sync", "1", "linux")} << "1";
        QTest::newRow("this one then all platforms: the last wins")
            << QList<QVariantMap>{row("feature.sync", "1", "linux"), row("feature.sync", "0", "")} << "0";
        QTest::newRow("another platform is ignored") << QList<QVariantMap>{row("feature.sync", "0", "android")} << "<missing>";
        QTest::newRow("windows is another platform here") << QList<QVariantMap>{row("feature.sync", "0", "windows")} << "<missing>";
        QTest::newRow("the platform is case-sensitive") << QList<QVariantMap>{row("feature.sync", "0", "Linux")} << "<missing>";
        QTest::newRow("platform with spaces, null platform")
            << QList<QVariantMap>{row("feature.sync", "0", " linux "), row("feature.ai", "1", QVariant())} << "0";
        QTest::newRow("null value is empty") << QList<QVariantMap>{row("feature.sync", QVariant())} << "";
    }
    void rowsForThisBuild()
    {
        QFETCH(QList<QVariantMap>, rows);
        QFETCH(QString, sync);
        const QHash<QString, QString> map = configFromRows(rows);
        QCOMPARE(map.contains(QStringLiteral("feature.sync")) ? map.value(QStringLiteral("feature.sync")) : QStringLiteral("<missing>"), sync);
    }

    void cache_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("warned");
        QTest::newRow("object") << R"({"a":"1","b":null,"c":2})" << 3 << false;
        QTest::newRow("array gives nothing, quietly") << "[1,2]" << 0 << false;
        QTest::newRow("broken json warns") << "{\"a\":" << -1 << true;
    }
    void cache()
    {
        QFETCH(QString, text);
        QFETCH(int, entries);
        QFETCH(bool, warned);
        RemoteConfig &config = RemoteConfig::instance();
        Prefs::instance().setValue(kRemoteConfigCacheKey, QStringLiteral(R"({"keep":"1"})"));
        await(config.loadCachedRemoteConfig());
        Prefs::instance().setValue(kRemoteConfigCacheKey, text);
        const int before = config.revision();
        await(config.loadCachedRemoteConfig());
        const bool logged = LogService::instance().lines().join('\n').contains(QStringLiteral("[config] кэш конфига не прочитался: "));
        QCOMPARE(logged, warned);
        if (entries >= 0) {
            QCOMPARE(config.values().size(), entries);
            QCOMPARE(config.revision(), before + 1);
        } else {
            QCOMPARE(config.values().value(QStringLiteral("keep")), QStringLiteral("1"));
            QCOMPARE(config.revision(), before);
        }
        if (text.startsWith(QLatin1Char('{')) && entries == 3) {
            QCOMPARE(config.values().value(QStringLiteral("b")), QString());
            QCOMPARE(config.values().value(QStringLiteral("c")), QStringLiteral("2"));
        }
    }

    void notice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("shownLevel"); // empty: no notice
        QTest::newRow("warn in capitals") << "Плановые работы" << "WARN" << "warn";
        QTest::newRow("unknown level") << "Плановые работы" << "error" << "info";
        QTest::newRow("no level") << "Плановые работы" << "" << "info";
        QTest::newRow("text of spaces") << "   " << "bad" << "";
    }
    void notice()
    {
        QFETCH(QString, text);
        QFETCH(QString, level);
        QFETCH(QString, shownLevel);
        const QJsonObject cache{{QStringLiteral("notice.text"), text}, {QStringLiteral("notice.level"), level}};
        Prefs::instance().setValue(kRemoteConfigCacheKey, QString::fromUtf8(QJsonDocument(cache).toJson()));
        await(RemoteConfig::instance().loadCachedRemoteConfig());
        const auto notice = RemoteConfig::instance().remoteNotice();
        QCOMPARE(notice.has_value(), !shownLevel.isEmpty());
        if (notice) {
            QCOMPARE(notice->level, shownLevel);
            QCOMPARE(notice->text, text.trimmed());
        }
    }

    void refreshReadsWithTheAnonymousKeyAndReplacesTheCache()
    {
        ScriptedHttpServer server([](const Request &r) -> Reply {
            if (r.path == QLatin1String("/rest/v1/app_config"))
                return {200, R"([{"key":"feature.sync","value":"0","platform":""},{"key":"notice.text","value":"Привет","platform":"linux"},{"key":"feature.ai","value":"0","platform":"android"}])"};
            return {404, "{}"};
        });
        env->secureStore().values().insert(kCloudSessionKey,
            QString::fromUtf8(R"({"access_token":"user-token","refresh_token":"r","expires_at":4102444800,"user":{"id":"u-1","is_anonymous":true}})"));
        Prefs::instance().setValue(kRemoteConfigCacheKey, QStringLiteral(R"({"old.key":"1"})"));
        CloudBackend::instance().setSettingsForTest({server.baseUrl(), QStringLiteral("anon")});
        await(CloudBackend::instance().initBackend());
        RemoteConfig &config = RemoteConfig::instance();
        await(config.loadCachedRemoteConfig());
        await(config.refreshRemoteConfig());
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].query.queryItemValue(QStringLiteral("select")), QStringLiteral("key,value,platform"));
        QCOMPARE(server.requests[0].header("authorization"), QByteArray("Bearer anon"));
        QVERIFY(!config.isFeatureEnabled(QStringLiteral("feature.sync")));
        QVERIFY(config.isFeatureEnabled(QStringLiteral("feature.ai")));
        QVERIFY(!config.values().contains(QStringLiteral("old.key")));
        QCOMPARE(config.revision(), 2);
        const QHash<QString, QString> cached = decodeConfigCache(Prefs::instance().string(kRemoteConfigCacheKey));
        QCOMPARE(cached, config.values());

        // A failing backend keeps what the cache gave.
        server.setScript([](const Request &) -> Reply { return {500, R"({"message":"boom"})"}; });
        await(config.refreshRemoteConfig());
        QVERIFY(!config.isFeatureEnabled(QStringLiteral("feature.sync")));
        QCOMPARE(config.revision(), 2);
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("[config] конфиг не обновился: ")));
        QCOMPARE(decodeConfigCache(Prefs::instance().string(kRemoteConfigCacheKey)), cached);
    }

    void withoutTheCloudNothingIsAsked()
    {
        await(CloudBackend::instance().initBackend());
        await(RemoteConfig::instance().refreshRemoteConfig());
        QCOMPARE(RemoteConfig::instance().revision(), 0);
        QVERIFY(LogService::instance().lines().filter(QStringLiteral("[config]")).isEmpty());
    }

private:
    std::optional<TestEnv> env;
};

TARVOLEN_TEST_GUILESS_MAIN(TestRemoteConfig)
#include "tst_remoteconfig.moc"
