#include "onboardingstates.h"
#include "account/accountprofile.h"
#include "account/socialsignin.h"
#include "documents/requisites.h"
#include "integrations/signinproviders.h"
#include "onboarding/accountid.h"
#include "onboarding/legalacceptance.h"

#include "documents/legaldocuments.h"
#include "onboarding/legalacceptance.h"
#include "onboarding/localprofile.h"
#include "account/apppassword.h"
#include "data/dbcipher.h"
#include "platform/keystorestate.h"

#include <algorithm>

namespace tarvolen {

// ---- IntroScreenState

QVariantList IntroScreenState::slides()
{
    const auto slide = [](const QString &title, const QString &text, const QString &element) {
        return QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("text"), text}, {QStringLiteral("element"), element}};
    };
    return {
        slide(QStringLiteral("Ассистент ведёт\nдело за вас"),
              QStringLiteral("ТАРВОЛЕН ведёт ваше дело за вас. Заказы, клиенты, команда и деньги — в одном месте, под "
                             "управлением ассистента."),
              QStringLiteral("tiles")),
        slide(QStringLiteral("Говорите, пишите,\nкидайте скриншоты"),
              QStringLiteral("Ассистент сам разберёт любую «кашу» и создаст заказы, расходы и клиентов. Вы делегируете — "
                             "система делает."),
              QStringLiteral("chips")),
        slide(QStringLiteral("Попробуйте\nпрямо сейчас"),
              QStringLiteral("Напишите или надиктуйте одну фразу — ассистент сам превратит её в готовый заказ с клиентом, "
                             "суммой и сроком."),
              QStringLiteral("demo")),
    };
}

void IntroScreenState::setCurrentPage(int page)
{
    page = std::clamp(page, 0, 2);
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT currentPageChanged();
}

QString IntroScreenState::buttonText() const { return lastPage() ? QStringLiteral("Начать") : QStringLiteral("Далее"); }

void IntroScreenState::nextSlide()
{
    if (m_page < 2)
        setCurrentPage(m_page + 1);
    else
        Q_EMIT done();
}

void IntroScreenState::previousSlide() { setCurrentPage(m_page - 1); }

void IntroScreenState::skip()
{
    if (!lastPage())
        Q_EMIT done();
}

// ---- SetupScreenState

SetupScreenState::SetupScreenState(QObject *parent)
    : QObject(parent)
{
    connect(&KeyStoreState::instance(), &KeyStoreState::phaseChanged, this, &SetupScreenState::changed);
}

void SetupScreenState::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    if (password.trimmed().isEmpty())
        m_passwordProblem.clear();
    Q_EMIT changed();
}

QString SetupScreenState::keyStoreNote() const { return atRestNoticeText(DatabaseCipher::instance().atRest()); }

void SetupScreenState::continueWithoutPassword()
{
    if (m_busy)
        return;
    m_password.clear();
    m_passwordProblem.clear();
    Q_EMIT changed();
    createLocalProfileTask();
}

SetupScreenState::~SetupScreenState() { *m_alive = false; }

void SetupScreenState::setRole(const QString &role)
{
    const QString r = role == QLatin1String("employee") ? role : QStringLiteral("owner");
    if (r == m_role)
        return;
    m_role = r;
    Q_EMIT changed();
}

void SetupScreenState::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

QUrl SetupScreenState::photoUrl() const { return m_photo.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_photo); }

QString SetupScreenState::initial() const
{
    const QString n = m_name.trimmed();
    return n.isEmpty() ? QStringLiteral("?") : n.left(1).toUpper();
}

QString SetupScreenState::buttonText() const { return m_busy ? QStringLiteral("Создаю…") : QStringLiteral("Создать аккаунт"); }

void SetupScreenState::createLocalProfile() { createLocalProfileTask(); }

QCoro::Task<void> SetupScreenState::createLocalProfileTask()
{
    if (m_busy)
        co_return;
    const SetupInput input{m_role, m_login, m_password, m_name, m_company, m_photo, m_consent};
    if (const auto problem = setupInputProblem(input)) {
        Q_EMIT snack(*problem);
        co_return;
    }
    const auto alive = m_alive;
    // Pressed again after being told: the user wants the keyring asked for.
    if (!m_passwordProblem.isEmpty())
        SecureStore::instance().allowKeyringPrompt();
    m_busy = true;
    Q_EMIT changed();
    std::optional<QString> failure;
    bool passwordRefused = false;
    try {
        QCoro::Task<void> creating = tarvolen::createLocalProfile(input);
        co_await std::move(creating);
    } catch (const SecureStoreError &e) {
        failure = profileFailureText(e);
        passwordRefused = !input.password.trimmed().isEmpty();
    } catch (const std::exception &e) {
        failure = profileFailureText(e);
    }
    if (passwordRefused) {
        const KeyStoreReadiness readiness = co_await SecureStore::instance().readiness();
        if (!*alive)
            co_return;
        m_busy = false;
        m_passwordProblem = passwordRefusalText(readiness);
        Q_EMIT changed();
        co_return;
    }
    if (!*alive)
        co_return;
    if (failure) {
        // The fields stay as typed, so the user can open the keyring and press again.
        m_busy = false;
        Q_EMIT changed();
        Q_EMIT snack(*failure);
        co_return;
    }
    Q_EMIT done();
}

QVariantList SetupScreenState::providers()
{
    QVariantList out;
    for (const SignInProvider &p : signInProviders())
        if (p.hasClientId)
            out << QVariantMap{{QStringLiteral("id"), p.id}, {QStringLiteral("title"), p.title},
                               {QStringLiteral("label"), QString(QStringLiteral("Войти через ") + p.title)}};
    return out;
}

void SetupScreenState::signInWithProviderAtSetup(const QString &providerId) { signInWithProviderAtSetupTask(providerId); }

QCoro::Task<void> SetupScreenState::signInWithProviderAtSetupTask(QString providerId)
{
    const auto provider = signInProvider(providerId);
    if (m_busy || !provider)
        co_return;
    if (!m_consent) {
        Q_EMIT snack(QStringLiteral("Сначала отметьте согласие с условиями."));
        co_return;
    }
    const auto alive = m_alive;
    m_busy = true;
    Q_EMIT changed();
    QCoro::Task<SocialSignInResult> signingIn = SocialSignIn::instance().signInWithProvider(providerId, SocialSignInPurpose::SignIn);
    const SocialSignInResult r = co_await std::move(signingIn);
    if (!*alive)
        co_return;
    m_busy = false;
    Q_EMIT changed();
    if (!r.ok) {
        if (r.error != kSocialCanceled)
            Q_EMIT snack(r.error.isEmpty() ? QString(QStringLiteral("Не получилось войти через ") + provider->title) : r.error);
        co_return;
    }
    std::optional<QString> failure;
    try {
        recordLegalAcceptance();
        const QString name = r.name.trimmed();
        const QString email = r.email.trimmed();
        AccountProfile profile{m_company.trimmed(),
                               generateAccountId(m_role),
                               email.isEmpty() ? m_login.trimmed() : email,
                               name.isEmpty() ? m_name.trimmed() : name,
                               m_password.trimmed(),
                               m_photo,
                               m_role};
        QCoro::Task<void> saving = saveAccountProfile(profile);
        co_await std::move(saving);
        if (!name.isEmpty())
            saveRequisite(QStringLiteral("fio"), name);
    } catch (const std::exception &e) {
        failure = profileFailureText(e);
    }
    if (!*alive)
        co_return;
    if (failure) {
        Q_EMIT snack(*failure);
        co_return;
    }
    Q_EMIT done();
}

void SetupScreenState::pickProfilePhoto(const QUrl &file)
{
    if (file.isEmpty())
        return;
    const std::optional<QString> stored = storeProfilePhoto(file.isLocalFile() ? file.toLocalFile() : file.toString());
    if (!stored) {
        Q_EMIT snack(QStringLiteral("Не удалось выбрать фото"));
        return;
    }
    m_photo = *stored;
    Q_EMIT changed();
}

// ---- LegalNoticeState

QString LegalNoticeState::bodyText()
{
    return QStringLiteral("Мы полностью переработали юридическую часть: политику конфиденциальности по 152-ФЗ и "
                          "отдельное согласие на обработку данных. Прочитайте и примите, чтобы продолжить — редакция от ") +
           legalEditionDate() + QStringLiteral(".");
}

void LegalNoticeState::accept()
{
    recordLegalAcceptance();
    Q_EMIT accepted();
}

} // namespace tarvolen
