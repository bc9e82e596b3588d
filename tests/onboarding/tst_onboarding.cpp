#include "../common/fakeclock.h"
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "account/apppassword.h"
#include "account/lockscreenstate.h"
#include "app/appgatestate.h"
#include "app/startupchain.h"
#include "documents/legaldocuments.h"
#include "onboarding/accountid.h"
#include "onboarding/legalacceptance.h"
#include "onboarding/localprofile.h"
#include "onboarding/ui/onboardingstates.h"
#include "platform/lifecycle.h"
#include "platform/prefs.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

// Hands out the bytes it was given, in order, then zeros.
class ScriptedBytes final : public Random
{
public:
    explicit ScriptedBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QByteArray bytes(int count) override
    {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out.append(m_next < m_bytes.size() ? m_bytes.at(m_next++) : '\0');
        return out;
    }
    int drawn() const { return m_next; }

private:
    QByteArray m_bytes;
    int m_next = 0;
};

void waitForPhase(AppGateState &gate, const QString &phase)
{
    QTRY_COMPARE_WITH_TIMEOUT(gate.phase(), phase, 5000);
}

} // namespace

class TestOnboarding : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

    void readyChain() { await(ServicesReady::instance().startServices({})); }

    // A fresh profile past its intro: the gate in the setup phase.
    std::unique_ptr<AppGateState> gateAtSetup()
    {
        Prefs::instance().setValue("intro_seen", true);
        readyChain();
        auto gate = std::make_unique<AppGateState>();
        gate->setMinimumBootMs(0);
        waitForPhase(*gate, "setup");
        return gate;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        ServicesReady::instance().resetForTest();
        Lifecycle::setInstance(nullptr);
        resetLegacyMigrationForTest();
    }
    void cleanup() { m_env.reset(); }

    void setup_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<QString>("snack");   // "" when the profile is created
        QTest::addColumn<QString>("phases");  // after the setup, then after an unlock
        QTest::newRow("owner, spaces around everything")
            << "owner" << "  anna  " << "" << "  Иванова Анна  " << " Студия " << true << "" << "root";
        QTest::newRow("password sets the lock") << "owner" << "anna" << "secret " << "Анна" << "" << true << ""
                                                << "lock,root";
        QTest::newRow("employee, no company") << "employee" << "ivan" << "" << "Иван" << "   " << true << "" << "root";
        QTest::newRow("empty name answers first, even without consent")
            << "owner" << "anna" << "" << "   " << "" << false << "Заполните логин и имя." << "setup";
        QTest::newRow("login of spaces is empty") << "owner" << "   " << "" << "Анна" << "" << true
                                                  << "Заполните логин и имя." << "setup";
        QTest::newRow("no consent") << "owner" << "anna" << "" << "Анна" << "" << false
                                    << "Отметьте согласие с условиями — без него никак." << "setup";
    }
    void setup()
    {
        QFETCH(QString, role);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, name);
        QFETCH(QString, company);
        QFETCH(bool, consent);
        QFETCH(QString, snack);
        QFETCH(QString, phases);
        auto gate = gateAtSetup();
        SetupScreenState setup;
        QObject::connect(&setup, &SetupScreenState::done, gate.get(), &AppGateState::setupCompleted);
        QSignalSpy snacks(&setup, &SetupScreenState::snack);
        QSignalSpy done(&setup, &SetupScreenState::done);
        setup.setRole(role);
        setup.setProperty("login", login);
        setup.setProperty("password", password);
        setup.setName(name);
        setup.setProperty("company", company);
        setup.setProperty("consentGiven", consent);
        await(setup.createLocalProfileTask());

        const QStringList steps = phases.split(',');
        waitForPhase(*gate, steps.first());
        if (!snack.isEmpty()) {
            QCOMPARE(snacks.size(), 1);
            QCOMPARE(snacks.first().first().toString(), snack);
            QCOMPARE(done.size(), 0);
            QVERIFY(!setup.busy());
            QVERIFY(!Prefs::instance().boolean("acc_setup"));
            QVERIFY(!Prefs::instance().contains("acc_login"));
            QVERIFY(!Prefs::instance().contains("legal_accept_version"));
            return;
        }
        QCOMPARE(snacks.size(), 0);
        QCOMPARE(done.size(), 1);
        Prefs &p = Prefs::instance();
        QVERIFY(p.boolean("acc_setup"));
        QVERIFY(p.boolean("tutorial_pending"));
        QCOMPARE(p.string("acc_login"), login.trimmed());
        QCOMPARE(p.string("acc_owner"), name.trimmed());
        QCOMPARE(p.string("acc_type"), role);
        QCOMPARE(p.string("acc_company"), company.trimmed());
        QCOMPARE(p.string("fio"), name.trimmed());
        QCOMPARE(p.contains("company"), !company.trimmed().isEmpty());
        if (!company.trimmed().isEmpty())
            QCOMPARE(p.string("company"), company.trimmed());
        QCOMPARE(p.string("acc_id").section('-', 1, 1), role == "employee" ? QStringLiteral("EMP") : QStringLiteral("OWN"));
        QCOMPARE(p.string("legal_accept_version"), kLegalEdition);
        QVERIFY(loadLegalAcceptance().has_value());
        const bool locked = !password.trimmed().isEmpty();
        QCOMPARE(m_env->secureStore().values().contains(kLockRecordKey), locked);
        if (locked)
            QVERIFY(verifyPasswordRecord(password.trimmed(), m_env->secureStore().values().value(kLockRecordKey)));
        if (steps.size() > 1) {
            gate->unlock();
            QCOMPARE(gate->phase(), steps.at(1));
        }
    }

    void aLockedKeyringLeavesTheSetupUnfinished()
    {
        auto gate = gateAtSetup();
        SetupScreenState setup;
        QObject::connect(&setup, &SetupScreenState::done, gate.get(), &AppGateState::setupCompleted);
        QSignalSpy snacks(&setup, &SetupScreenState::snack);
        QSignalSpy busy(&setup, &SetupScreenState::changed);
        setup.setProperty("login", "anna");
        setup.setProperty("password", "secret");
        setup.setName("Анна");
        setup.setProperty("consentGiven", true);
        m_env->secureStore().setWritesFail(true);
        await(setup.createLocalProfileTask());
        // The password is what the keyring refused: said beside it, with the way on without it.
        QCOMPARE(snacks.size(), 0);
        QCOMPARE(setup.passwordProblem(), passwordRefusalText(KeyStoreReadiness::Ready));
        QVERIFY(setup.passwordProblem().startsWith(QStringLiteral("Хранилище ключей не приняло пароль")));
        QVERIFY(!setup.busy());
        QCOMPARE(setup.buttonText(), QStringLiteral("Создать аккаунт"));
        QCOMPARE(setup.name(), QStringLiteral("Анна")); // the fields stay
        QVERIFY(!Prefs::instance().boolean("acc_setup"));
        QVERIFY(!Prefs::instance().contains("acc_login"));
        QCOMPARE(gate->phase(), QStringLiteral("setup"));
        // The keyring opened: the same press goes through, with the lock.
        m_env->secureStore().setWritesFail(false);
        await(setup.createLocalProfileTask());
        waitForPhase(*gate, "lock");
        QVERIFY(Prefs::instance().boolean("acc_setup"));
    }

    void goingOnWithoutThePasswordKeepsTheRestAndOpensUnlocked()
    {
        auto gate = gateAtSetup();
        SetupScreenState setup;
        QObject::connect(&setup, &SetupScreenState::done, gate.get(), &AppGateState::setupCompleted);
        setup.setProperty("login", "anna");
        setup.setPassword("secret");
        setup.setName("Анна");
        setup.setProperty("company", "Студия");
        setup.setProperty("consentGiven", true);
        m_env->secureStore().setReadiness(KeyStoreReadiness::Missing);
        await(setup.createLocalProfileTask());
        QVERIFY(setup.passwordProblem().contains(QStringLiteral("на этом компьютере")));
        QVERIFY(!Prefs::instance().boolean("acc_setup"));
        setup.continueWithoutPassword();
        waitForPhase(*gate, "root");
        QVERIFY(setup.password().isEmpty());
        QVERIFY(setup.passwordProblem().isEmpty());
        QCOMPARE(Prefs::instance().string("acc_login"), QStringLiteral("anna"));
        QCOMPARE(Prefs::instance().string("acc_owner"), QStringLiteral("Анна"));
        QCOMPARE(Prefs::instance().string("acc_company"), QStringLiteral("Студия"));
        // The next start, store still missing: no lock nobody could open.
        QVERIFY(!await(hasAppPassword()));
    }

    void aStoreThatOnlyRefusesKeepsTheLockClosedAfterASetupWithoutPassword()
    {
        // Not missing, just refusing (locked): a record may be there, so the setup does not finish.
        auto gate = gateAtSetup();
        SetupScreenState setup;
        setup.setProperty("login", "anna");
        setup.setName("Анна");
        setup.setProperty("consentGiven", true);
        m_env->secureStore().setWritesFail(true);
        QSignalSpy snacks(&setup, &SetupScreenState::snack);
        await(setup.createLocalProfileTask());
        QCOMPARE(snacks.size(), 1);
        QVERIFY(!Prefs::instance().boolean("acc_setup"));
        QVERIFY(!Prefs::instance().contains(kKeylessNoLockPref));
    }

    void thePasswordTrimmedAtSetupOpensWithTheSpaceTyped()
    {
        SetupInput input;
        input.login = "anna";
        input.name = "Анна";
        input.password = "secret ";
        input.consentGiven = true;
        await(createLocalProfile(input));
        QVERIFY(await(checkAppPassword(QStringLiteral("secret "))));
        QVERIFY(await(checkAppPassword(QStringLiteral("secret"))));
        QVERIFY(!await(checkAppPassword(QStringLiteral("other"))));
    }

    void accountIds()
    {
        test::useClock(QDateTime::fromMSecsSinceEpoch(1786000000123));
        ScriptedBytes &bytes = test::useRandom<ScriptedBytes>(QByteArray::fromHex("00011e1f" "f8ff1e" "02030405"));
        const QString first = generateAccountId("employee");
        const QString second = generateAccountId("owner");
        const int drawn = bytes.drawn(); // the source goes with the reset
        Clock::setInstance(nullptr);
        Random::setInstance(nullptr);
        const QString time = QString::number(1786000000123LL, 36).toUpper();
        QCOMPARE(time.size(), 8);
        // 0x00 → A, 0x01 → B, 30 → 9, 31 → A again (31 mod 31).
        QCOMPARE(first, "TRV-EMP-" + time + "-AB9A");
        // 248 and 255 are drawn again; 30 → 9, then 2, 3, 4.
        QCOMPARE(second, "TRV-OWN-" + time + "-9CDE");
        QCOMPARE(drawn, 10);
    }

    void idsOfOneMillisecondDifferOnlyAtTheEnd()
    {
        FakeClock &clock = test::useClock();
        const QString a = generateAccountId("owner");
        const QString b = generateAccountId("owner");
        Clock::setInstance(nullptr);
        QCOMPARE(a.size(), b.size());
        QCOMPARE(a.left(a.size() - 4), b.left(b.size() - 4));
        static const QRegularExpression shape(QStringLiteral("^TRV-OWN-[0-9A-Z]{8}-[ABCDEFGHJKMNPQRSTUVWXYZ2-9]{4}$"));
        QVERIFY2(shape.match(a).hasMatch(), qPrintable(a));
    }

    void legalStart_data()
    {
        QTest::addColumn<bool>("setupDone");
        QTest::addColumn<QVariant>("edition");
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("acceptanceLoads");
        QTest::newRow("current edition") << true << QVariant(kLegalEdition) << QVariant("2026-08-03T10:00:00.000") << "root" << true;
        QTest::newRow("older edition") << true << QVariant("2025-01-01") << QVariant("2025-02-01T10:00:00.000") << "legal" << true;
        QTest::newRow("none written by an older version") << true << QVariant() << QVariant() << "legal" << false;
        QTest::newRow("date that is no date: still accepted") << true << QVariant(kLegalEdition) << QVariant("вчера") << "root" << false;
        QTest::newRow("date with microseconds") << true << QVariant(kLegalEdition) << QVariant("2026-08-03T10:00:00.000250") << "root" << true;
        QTest::newRow("setup not done asks nothing") << false << QVariant("2025-01-01") << QVariant() << "setup" << false;
    }
    void legalStart()
    {
        QFETCH(bool, setupDone);
        QFETCH(QVariant, edition);
        QFETCH(QVariant, date);
        Prefs &p = Prefs::instance();
        p.setValue("intro_seen", true);
        p.setValue("acc_setup", setupDone);
        if (edition.isValid())
            p.setValue("legal_accept_version", edition);
        if (date.isValid())
            p.setValue("legal_accept_date", date);
        QTEST(loadLegalAcceptance().has_value(), "acceptanceLoads");
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        QFETCH(QString, phase);
        waitForPhase(gate, phase);
        if (phase != "legal")
            return;
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 9, 1), QTime(8, 30, 0, 5)));
        clock.setExtraMicros(250);
        LegalNoticeState notice;
        QObject::connect(&notice, &LegalNoticeState::accepted, &gate, &AppGateState::legalAccepted);
        notice.accept();
        Clock::setInstance(nullptr);
        QCOMPARE(gate.phase(), QStringLiteral("root"));
        QCOMPARE(p.string("legal_accept_version"), kLegalEdition);
        QCOMPARE(p.string("legal_accept_date"), QStringLiteral("2026-09-01T08:30:00.005250"));
        const auto loaded = loadLegalAcceptance();
        QVERIFY(loaded);
        QCOMPARE(loaded->acceptedAt, QDateTime(QDate(2026, 9, 1), QTime(8, 30, 0, 5)));
        // The next start goes straight on.
        AppGateState next;
        next.setMinimumBootMs(0);
        waitForPhase(next, "root");
    }

    void aSetupFinishedWithoutConsentMeetsTheNotice()
    {
        // A key sign-in stores the profile and finishes the setup: no box, no acceptance.
        auto gate = gateAtSetup();
        Prefs::instance().setValue("acc_setup", true);
        m_env->secureStore().values().insert(kLockRecordKey, hashAppPassword("secret"));
        await(gate->setupCompletedTask());
        QCOMPARE(gate->phase(), QStringLiteral("lock"));
        gate->unlock();
        QCOMPARE(gate->phase(), QStringLiteral("legal"));
        gate->legalAccepted();
        QCOMPARE(gate->phase(), QStringLiteral("root"));
    }

    void photos_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("width");
        QTest::newRow("small image kept") << "small" << true << 300;
        QTest::newRow("wide image scaled to 600") << "wide" << true << 600;
        QTest::newRow("not an image") << "text" << false << 0;
        QTest::newRow("vanished") << "missing" << false << 0;
        QTest::newRow("huge") << "huge" << false << 0;
    }
    void photos()
    {
        QFETCH(QString, kind);
        const QString source = m_env->filePath("picked." + QString(kind == "text" ? "png" : kind == "huge" ? "bmp" : "png"));
        if (kind == "small" || kind == "wide") {
            QImage img(kind == "small" ? 300 : 1800, kind == "small" ? 200 : 900, QImage::Format_RGB32);
            img.fill(Qt::darkCyan);
            QVERIFY(img.save(source));
        } else if (kind == "text") {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
        } else if (kind == "huge") {
            // A header that claims 60000 × 60000 pixels: refused before decoding.
            QImage img(60000, 1, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(source, "BMP"));
            QFile f(source);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(22);
            const qint32 height = -60000;
            f.write(reinterpret_cast<const char *>(&height), 4);
        }
        SetupScreenState setup;
        QSignalSpy snacks(&setup, &SetupScreenState::snack);
        setup.pickProfilePhoto(QUrl::fromLocalFile(source));
        QFETCH(bool, stored);
        if (!stored) {
            QCOMPARE(snacks.size(), 1);
            QCOMPARE(snacks.first().first().toString(), QStringLiteral("Не удалось выбрать фото"));
            QVERIFY(setup.photoPath().isEmpty());
            QVERIFY(!QFile::exists(profilePhotoPath()));
            return;
        }
        QCOMPARE(snacks.size(), 0);
        QCOMPARE(setup.photoPath(), profilePhotoPath());
        QVERIFY(setup.photoPath().startsWith(m_env->path()));
        const QImage written(setup.photoPath());
        // The photo is for the user alone.
        QCOMPARE(QFile::permissions(setup.photoPath()) & kOthers, QFileDevice::Permissions());
        QTEST(written.width(), "width");
        // A cancelled pick afterwards changes nothing.
        setup.pickProfilePhoto(QUrl());
        QCOMPARE(setup.photoPath(), profilePhotoPath());
    }

    void intro_data()
    {
        QTest::addColumn<QString>("steps"); // n: next, s: skip, p: previous, digits: pager
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("button");
        QTest::newRow("skip on the first slide ends") << "s" << 0 << true << "Далее";
        QTest::newRow("last slide: skip is inert") << "nns" << 2 << false << "Начать";
        QTest::newRow("last slide: the button ends") << "nnn" << 2 << true << "Начать";
        QTest::newRow("swiped to 3 and back to 2") << "21" << 1 << false << "Далее";
        QTest::newRow("back on the first stays") << "p" << 0 << false << "Далее";
    }
    void intro()
    {
        QFETCH(QString, steps);
        IntroScreenState intro;
        QSignalSpy finished(&intro, &IntroScreenState::done);
        for (const QChar c : steps) {
            if (c == 'n')
                intro.nextSlide();
            else if (c == 's')
                intro.skip();
            else if (c == 'p')
                intro.previousSlide();
            else
                intro.setCurrentPage(c.digitValue());
        }
        QTEST(intro.currentPage(), "page");
        QFETCH(bool, done);
        QCOMPARE(finished.size() > 0, done);
        QTEST(intro.buttonText(), "button");
        QCOMPARE(intro.lastPage(), intro.currentPage() == 2);
    }

    void markIntroSeenStores()
    {
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, "intro");
        IntroScreenState intro;
        QObject::connect(&intro, &IntroScreenState::done, &gate, &AppGateState::markIntroSeen);
        intro.skip();
        QVERIFY(Prefs::instance().boolean("intro_seen"));
        QCOMPARE(gate.phase(), QStringLiteral("setup"));
    }
};

TARVOLEN_TEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
