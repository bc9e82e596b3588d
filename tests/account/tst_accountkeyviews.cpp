// View behaviour of "Ключ аккаунта" and the key sign-in sheet, with a fixture
// that scripts what the export, the sign-in and the provider linking answer.
#include "../common/testenv.h"
#include "account/accountkeystates.h"
#include "account/apppassword.h"
#include "integrations/signinproviders.h"
#include "platform/signalwait.h"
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

class KeyFixture : public QObject
{
    Q_OBJECT
public:
    KeyFixture()
    {
        AccountKeyHooks &h = AccountKeyHooks::instance();
        h.exportKey = [this]() -> QCoro::Task<AccountKeyResult> {
            ++m_exports;
            if (m_hold)
                co_await waitForSignal(this, &KeyFixture::released, std::chrono::seconds(20));
            if (m_throw == QLatin1String("store"))
                throw SecureStoreError(QStringLiteral("хранилище ключей не приняло запись"));
            if (m_throw == QLatin1String("other"))
                throw std::runtime_error("database is locked");
            const AccountKeyResult r{m_exportOk, m_exportOk ? m_key : QString(), m_exportOk ? QString() : m_message};
            co_return r;
        };
        h.signInWithKey = [this](QString key) -> QCoro::Task<AccountKeyResult> {
            ++m_signIns;
            m_lastKey = key;
            if (m_hold)
                co_await waitForSignal(this, &KeyFixture::released, std::chrono::seconds(20));
            const AccountKeyResult r{m_signInOk, {}, m_signInOk ? QString() : m_message};
            co_return r;
        };
        h.linkProvider = [this](QString) -> QCoro::Task<SocialSignInResult> {
            ++m_links;
            if (m_hold)
                co_await waitForSignal(this, &KeyFixture::released, std::chrono::seconds(20));
            if (m_linkOk)
                m_linked = true;
            const SocialSignInResult r{m_linkOk, m_linkOk ? QString() : m_linkError, {}, {}};
            co_return r;
        };
        h.isLinked = [this](QString) -> QCoro::Task<bool> { co_return m_linked; };
        h.copySecret = [this](QString s) -> QCoro::Task<QString> {
            m_copied = s;
            co_return QStringLiteral("Скопировано. Буфер очистится через минуту");
        };
    }
    Q_INVOKABLE void reset()
    {
        m_exports = m_signIns = m_links = 0;
        m_exportOk = m_signInOk = m_linkOk = true;
        m_hold = m_linked = false;
        m_key = QStringLiteral("TRVKEY1.eyJ2IjoxfQ==");
        m_message = m_linkError = m_copied = m_lastKey = m_throw = QString();
        setVkConfigured(false);
    }
    Q_INVOKABLE void scriptExport(bool ok, const QString &key, const QString &message)
    {
        m_exportOk = ok;
        m_key = key;
        m_message = message;
    }
    // "store" throws what a refusing key store throws, "other" any other error.
    Q_INVOKABLE void scriptExportThrows(const QString &kind) { m_throw = kind; }
    Q_INVOKABLE void scriptSignIn(bool ok, const QString &message)
    {
        m_signInOk = ok;
        m_message = message;
    }
    Q_INVOKABLE void scriptLink(bool ok, const QString &error)
    {
        m_linkOk = ok;
        m_linkError = error;
    }
    Q_INVOKABLE void setLinked(bool on) { m_linked = on; }
    Q_INVOKABLE void hold(bool on) { m_hold = on; }
    Q_INVOKABLE void release() { Q_EMIT released(); }
    Q_INVOKABLE void setVkConfigured(bool on)
    {
        OAuthSettings s;
        s.vkClientId = on ? QStringLiteral("51234567") : QString();
        setOAuthSettingsForTest(s);
    }
    Q_INVOKABLE int exports() const { return m_exports; }
    Q_INVOKABLE int signIns() const { return m_signIns; }
    Q_INVOKABLE int links() const { return m_links; }
    Q_INVOKABLE QString copied() const { return m_copied; }
    Q_INVOKABLE QString lastKey() const { return m_lastKey; }

Q_SIGNALS:
    void released();

private:
    int m_exports = 0, m_signIns = 0, m_links = 0;
    bool m_exportOk = true, m_signInOk = true, m_linkOk = true, m_hold = false, m_linked = false;
    QString m_key, m_message, m_linkError, m_copied, m_lastKey, m_throw;
};

class Setup : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<KeyFixture> fixture;
public Q_SLOTS:
    void applicationAvailable()
    {
        env = std::make_unique<test::TestEnv>();
        fixture = std::make_unique<KeyFixture>();
        fixture->reset();
        SystemAppearance::instance().overrideForTest(true, true);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture.get());
    }
    void cleanupTestCase()
    {
        AccountKeyHooks::resetToDefaults();
        resetOAuthSettingsForTest();
        fixture.reset();
        env.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_accountkeyviews, Setup)
#include "tst_accountkeyviews.moc"
