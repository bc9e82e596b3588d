#include "../common/testenv.h"
#include "account/apppassword.h"
#include "app/bootstatus.h"
#include "app/gateseams.h"
#include "app/startupchain.h"
#include "data/dbcipher.h"
#include "onboarding/ui/onboardingstates.h"
#include "platform/keychainstore.h"
#include "platform/keystorestate.h"
#include "platform/lifecycle.h"
#include "settings/databasesecurity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// A session bus that starts nothing on demand: what is on it is what the test put there.
const char *const kBusConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen><auth>EXTERNAL</auth>\n"
    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

int standInPrompts()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/tarvolen/SecretStandIn"),
                                                       QStringLiteral("org.tarvolen.SecretStandIn"), QStringLiteral("Prompts"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toInt() : -1;
}

} // namespace

// One first start in a process of its own on the bus the parent made: the
// whole start-up chain with the real keyring store, then the setup.
class FirstStart : public QObject
{
    Q_OBJECT
    const bool m_keyring = qEnvironmentVariable("TARVOLEN_TEST_KEYSTORE") == QLatin1String("keyring");

private Q_SLOTS:
    void startsUnencryptedSaysWhyAndTheSetupFinishes()
    {
        TestEnv env;
        SecureStore::setInstance(new KeychainSecureStore(QStringLiteral("tarvolen-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)));
        ServicesReady::instance().resetForTest();
        Lifecycle::setInstance(nullptr);
        AccountFacts::instance() = AccountFacts{};
        DatabaseCipher::instance().resetForTest();
        const QString cause = m_keyring ? QStringLiteral("связка ключей не создана") : QStringLiteral("нет хранилища ключей");

        BootStatus status;
        QElapsedTimer took;
        took.start();
        await(ServicesReady::instance().startServices(defaultStartupSteps()));
        QVERIFY(status.servicesDone());
        QVERIFY2(took.elapsed() < 10000, "a dismissed dialog holds the start up");
        if (m_keyring)
            QCOMPARE(standInPrompts(), 1); // the database key asked; the sync key after it did not ask again

        // The database is there, and plain, and the boot screen says so.
        const QString path = DatabaseService::instance().databasePath();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!dbfile::isCiphertext(path));
        const BootRow row = bootRows(status.facts()).at(2);
        QCOMPARE(row.label, QStringLiteral("Шифрование"));
        QCOMPARE(row.status, QStringLiteral("база не зашифрована"));
        QVERIFY(!row.ok);
        QVERIFY2(status.notice().contains(cause), qPrintable(status.notice()));
        QVERIFY2(status.notice().contains(QStringLiteral("«Безопасность входа»")), qPrintable(status.notice()));

        // The security section says why, in the same words.
        DatabaseSecurityState security;
        await(security.reloadStatus());
        QVERIFY2(security.plainReasonText().contains(cause), qPrintable(security.plainReasonText()));
        QVERIFY(security.warningText().isEmpty());
        QVERIFY(QVariant(security.stateRows()).toList().last().toMap().value(QStringLiteral("value")) == QStringLiteral("открытый"));

        // The setup: a password is refused with the reason, nothing typed is lost.
        SetupScreenState setup;
        QVERIFY2(setup.keyStoreNote().contains(cause), qPrintable(setup.keyStoreNote()));
        setup.setProperty("login", QStringLiteral("ivan"));
        setup.setName(QStringLiteral("Иван Петров"));
        setup.setProperty("company", QStringLiteral("Студия"));
        setup.setPassword(QStringLiteral("секрет-1"));
        setup.setProperty("consentGiven", true);
        QSignalSpy done(&setup, &SetupScreenState::done);
        await(setup.createLocalProfileTask());
        QCOMPARE(done.count(), 0);
        QVERIFY(!setup.passwordProblem().isEmpty());
        QVERIFY2(setup.passwordProblem().contains(m_keyring ? QStringLiteral("связке ключей") : QStringLiteral("на этом компьютере")),
                 qPrintable(setup.passwordProblem()));
        QVERIFY(!Prefs::instance().boolean(QStringLiteral("acc_setup"), false));
        QCOMPARE(setup.property("login").toString(), QStringLiteral("ivan"));
        QCOMPARE(setup.name(), QStringLiteral("Иван Петров"));
        QCOMPARE(setup.password(), QStringLiteral("секрет-1"));
        QVERIFY(!setup.busy());
        if (m_keyring)
            QCOMPARE(standInPrompts(), 1); // told first, not asked again unasked

        setup.continueWithoutPassword();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QVERIFY(Prefs::instance().boolean(QStringLiteral("acc_setup"), false));
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_login")), QStringLiteral("ivan"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_owner")), QStringLiteral("Иван Петров"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_company")), QStringLiteral("Студия"));
        // No lock was set, so the next start opens, store or none.
        QVERIFY(!await(hasAppPassword()));
        if (m_keyring)
            QCOMPARE(standInPrompts(), 1);
        DatabaseService::instance().resetForTest();
    }
};

// Starts the bus (and the stand-in keyring) and runs FirstStart in a child on it.
class TestKeyStoreStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStart_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("no secret service on the bus") << QStringLiteral("none");
        QTest::newRow("a keyring dialog the user dismisses") << QStringLiteral("keyring");
    }
    void firstStart()
    {
        QFETCH(QString, store);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile conf(dir.filePath(QStringLiteral("bus.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QString::fromLatin1(kBusConfig).arg(dir.path()).toUtf8());
        conf.close();
        QProcess bus;
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + conf.fileName(), QStringLiteral("--print-address=1"),
                                                 QStringLiteral("--nofork")});
        if (!bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(bus.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("TARVOLEN_TEST_KEYSTORE"), store);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess keyring;
        if (store == QLatin1String("keyring")) {
            keyring.setProcessEnvironment(env);
            keyring.start(QStringLiteral(TARVOLEN_SECRETSERVICE), {});
            QVERIFY(keyring.waitForReadyRead(10000));
            QCOMPARE(keyring.readLine().trimmed(), QByteArray("ready"));
        }
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("firstStart")});
        const bool finished = child.waitForFinished(120000);
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        const QByteArray out = child.readAll();
        keyring.kill();
        keyring.waitForFinished();
        bus.kill();
        bus.waitForFinished();
        QVERIFY2(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "firstStart") == 0) {
        FirstStart t;
        return QTest::qExec(&t, 1, argv);
    }
    TestKeyStoreStart t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keystorestart.moc"
