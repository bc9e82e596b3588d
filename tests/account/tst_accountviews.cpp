// View behaviour of the lock screen and "Безопасность входа", with a fixture
// object that stands in for the keyring, the clock and the desktop's motion.
#include "../common/testenv.h"

#include "account/apppassword.h"
#include "account/autolocksettings.h"
#include "platform/net/jsonwriter.h"
#include "time/screensaversettings.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AccountPlugin)

using namespace tarvolen;

class AccountFixture : public QObject
{
    Q_OBJECT
public:
    explicit AccountFixture(test::TestEnv *env)
        : m_env(env)
    {
    }
    // Back to no record, no throttle, defaults and motion on.
    Q_INVOKABLE void reset()
    {
        m_env->secureStore().values().clear();
        m_env->secureStore().setUnavailable(false);
        m_clock->set(FakeClock().now());
        resetLegacyMigrationForTest();
        AutoLockSettings::instance() = AutoLockSettings{};
        ScreensaverSettings::instance() = ScreensaverSettings{};
        SystemAppearance::instance().overrideForTest(true, true);
    }
    // A quick record (few rounds) for the password.
    Q_INVOKABLE void setPassword(const QString &password)
    {
        const QByteArray salt("fixture-salt-16b");
        const QByteArray h = pbkdf2Sha256(password.toUtf8(), salt, 100, 32);
        m_env->secureStore().values().insert(kLockRecordKey,
                                             JsonObjectWriter()
                                                 .add(QStringLiteral("it"), 100)
                                                 .add(QStringLiteral("s"), QString::fromLatin1(salt.toBase64()))
                                                 .add(QStringLiteral("h"), QString::fromLatin1(h.toBase64()))
                                                 .toJson());
    }
    Q_INVOKABLE void setThrottle(int failures, int msFromNow)
    {
        const qint64 u = msFromNow > 0 ? m_clock->now().toMSecsSinceEpoch() + msFromNow : 0;
        m_env->secureStore().values().insert(kLockThrottleKey,
                                             JsonObjectWriter().add(QStringLiteral("f"), failures).add(QStringLiteral("u"), u).toJson());
    }
    Q_INVOKABLE QString secret(const QString &key) const { return m_env->secureStore().values().value(key); }
    Q_INVOKABLE void setStoreLocked(bool locked) { m_env->secureStore().setUnavailable(locked); }
    Q_INVOKABLE void setReducedMotion(bool on) { SystemAppearance::instance().overrideForTest(true, !on); }
    Q_INVOKABLE void setAutoLock(bool enabled, int minutes)
    {
        AutoLockSettings::instance().autoLockEnabled = enabled;
        AutoLockSettings::instance().autoLockMinutes = minutes;
    }
    Q_INVOKABLE void setScreensaver(bool enabled, int minutes)
    {
        ScreensaverSettings::instance().screensaverEnabled = enabled;
        ScreensaverSettings::instance().screensaverMinutes = minutes;
    }
    Q_INVOKABLE bool autoLockEnabled() const { return AutoLockSettings::instance().autoLockEnabled; }
    Q_INVOKABLE int autoLockMinutes() const { return AutoLockSettings::instance().autoLockMinutes; }
    Q_INVOKABLE bool screensaverEnabled() const { return ScreensaverSettings::instance().screensaverEnabled; }
    Q_INVOKABLE int screensaverMinutes() const { return ScreensaverSettings::instance().screensaverMinutes; }
    Q_INVOKABLE QVariant pref(const QString &key) const { return Prefs::instance().value(key); }

    FakeClock *m_clock = nullptr;

private:
    test::TestEnv *m_env;
};

class Setup : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<AccountFixture> fixture;
public Q_SLOTS:
    void applicationAvailable()
    {
        env = std::make_unique<test::TestEnv>();
        fixture = std::make_unique<AccountFixture>(env.get());
        fixture->m_clock = new FakeClock;
        Clock::setInstance(std::unique_ptr<Clock>(fixture->m_clock));
        fixture->reset();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture.get());
    }
    void cleanupTestCase()
    {
        fixture.reset();
        env.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_accountviews, Setup)
#include "tst_accountviews.moc"
