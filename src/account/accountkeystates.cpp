#include "accountkeystates.h"

#include "apppassword.h"
#include "clipboardguard.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "integrations/signinproviders.h"

#include <QMetaEnum>

namespace tarvolen {

namespace {
const QString kUiTag = QStringLiteral("account_key");

AccountKeyHooks defaultHooks()
{
    AccountKeyHooks h;
    h.exportKey = [] { return AccountKeyService::instance().exportAccountKey(); };
    h.signInWithKey = [](QString key) { return AccountKeyService::instance().signInWithAccountKey(std::move(key)); };
    h.linkProvider = [](QString id) { return SocialSignIn::instance().signInWithProvider(std::move(id), SocialSignInPurpose::Link); };
    h.isLinked = [](QString id) { return tarvolen::isProviderLinked(id); };
    h.copySecret = [](QString secret) { return copySecretToClipboard(std::move(secret)); };
    return h;
}
} // namespace

AccountKeyHooks &AccountKeyHooks::instance()
{
    static AccountKeyHooks hooks = defaultHooks();
    return hooks;
}

void AccountKeyHooks::resetToDefaults() { instance() = defaultHooks(); }

// --- the key screen ---------------------------------------------------------

AccountKeyScreenState::AccountKeyScreenState(QObject *parent)
    : QObject(parent)
{
}

AccountKeyScreenState::~AccountKeyScreenState() { *m_alive = false; }

QString AccountKeyScreenState::keyStateName(KeyState s)
{
    return QStringLiteral("_KeyState.") + QString::fromLatin1(QMetaEnum::fromType<KeyState>().valueToKey(int(s)));
}

QString AccountKeyScreenState::keyState() const
{
    return QString::fromLatin1(QMetaEnum::fromType<KeyState>().valueToKey(int(m_state)));
}

QVariantList AccountKeyScreenState::providers() const
{
    QVariantList out;
    for (const SignInProvider &p : signInProviders()) {
        if (!p.hasClientId)
            continue;
        const bool linked = m_linked.value(p.id, false);
        const bool busy = m_busy.value(p.id, false);
        const QString &t = p.title;
        out << QVariantMap{
            {QStringLiteral("id"), p.id},
            {QStringLiteral("title"), t},
            {QStringLiteral("linked"), linked},
            {QStringLiteral("busy"), busy},
            {QStringLiteral("label"), QString(QStringLiteral("ВХОД ЧЕРЕЗ ") + t.toUpper())},
            {QStringLiteral("text"),
             linked ? QString(QStringLiteral("На новом устройстве достаточно нажать «Войти через ") + t
                              + QStringLiteral("» — откроется этот же аккаунт, Ключ вводить не нужно."))
                    : QStringLiteral("Вторая дверь в этот же аккаунт: одна кнопка вместо строки на 200 символов. Данные "
                                     "останутся ваши — второй учётной записи не появится.")},
            {QStringLiteral("buttonText"), busy     ? QString(QStringLiteral("Открываем ") + t + QStringLiteral("…"))
                                           : linked ? QString(QStringLiteral("Обновить данные из ") + t)
                                                    : QString(QStringLiteral("Подключить вход через ") + t)},
        };
    }
    return out;
}

void AccountKeyScreenState::readLinks()
{
    for (const SignInProvider &p : signInProviders()) {
        if (!p.hasClientId)
            continue;
        const QString id = p.id;
        std::weak_ptr<bool> alive = m_alive;
        auto ask = AccountKeyHooks::instance().isLinked;
        runDetached([this, alive, id, ask]() -> QCoro::Task<void> {
            const bool linked = co_await ask(id);
            if (alive.expired() || !*alive.lock())
                co_return;
            m_linked.insert(id, linked);
            Q_EMIT changed();
        }, kUiTag);
    }
}

void AccountKeyScreenState::exportKey() { runDetached(exportKeyTask(), kUiTag); }

QCoro::Task<void> AccountKeyScreenState::exportKeyTask()
{
    std::weak_ptr<bool> alive = m_alive;
    m_state = KeyState::working;
    Q_EMIT changed();
    const auto run = AccountKeyHooks::instance().exportKey;
    AccountKeyResult r;
    try {
        r = co_await run();
    } catch (const SecureStoreError &e) {
        // The export lets store and database errors through: the panel must not spin on.
        r = AccountKeyResult{false, {}, accountkeytext::kStoreRefused};
        logError(kUiTag, QStringLiteral("Ключ аккаунта не создан"), ErrorInfo::fromException(e));
    } catch (const std::exception &e) {
        r = AccountKeyResult{false, {}, accountkeytext::kExportBroke};
        logError(kUiTag, QStringLiteral("Ключ аккаунта не создан"), ErrorInfo::fromException(e));
    }
    if (alive.expired() || !*alive.lock())
        co_return;
    if (r.ok && !r.key.isEmpty()) {
        m_keyText = r.key;
        m_state = KeyState::shown;
    } else {
        m_errorText = r.message.isEmpty() ? QStringLiteral("Не удалось") : r.message;
        m_state = KeyState::error;
    }
    Q_EMIT changed();
}

void AccountKeyScreenState::copyKey() { runDetached(copyKeyTask(), kUiTag); }

QCoro::Task<void> AccountKeyScreenState::copyKeyTask()
{
    if (m_keyText.isEmpty())
        co_return;
    std::weak_ptr<bool> alive = m_alive;
    const auto copy = AccountKeyHooks::instance().copySecret;
    const QString key = m_keyText;
    const QString message = co_await copy(key);
    if (alive.expired() || !*alive.lock())
        co_return;
    Q_EMIT snack(message);
}

void AccountKeyScreenState::linkProvider(const QString &providerId) { runDetached(linkProviderTask(providerId), kUiTag); }

QCoro::Task<void> AccountKeyScreenState::linkProviderTask(QString providerId)
{
    const auto provider = signInProvider(providerId);
    if (!provider || m_busy.value(providerId, false))
        co_return;
    const QString title = provider->title;
    std::weak_ptr<bool> alive = m_alive;
    m_busy.insert(providerId, true);
    Q_EMIT changed();
    const auto link = AccountKeyHooks::instance().linkProvider;
    const SocialSignInResult r = co_await link(providerId);
    if (alive.expired() || !*alive.lock())
        co_return;
    m_busy.insert(providerId, false);
    Q_EMIT changed();
    if (r.ok) {
        const bool wasLinked = m_linked.value(providerId, false);
        const auto ask = AccountKeyHooks::instance().isLinked;
        const bool linked = co_await ask(providerId);
        if (alive.expired() || !*alive.lock())
            co_return;
        m_linked.insert(providerId, linked);
        Q_EMIT changed();
        Q_EMIT snack(wasLinked ? QString(QStringLiteral("Данные из ") + title + QStringLiteral(" обновлены в профиле"))
                               : QString(QStringLiteral("Вход через ") + title + QStringLiteral(" подключён к этому аккаунту")));
        co_return;
    }
    if (r.error == kSocialCanceled)
        co_return;
    Q_EMIT snack(r.error.isEmpty() ? QString(QStringLiteral("Не получилось подключить вход через ") + title) : r.error);
}

// --- the sign-in sheet -------------------------------------------------------

AccountKeySignInState::AccountKeySignInState(QObject *parent)
    : QObject(parent)
{
}

AccountKeySignInState::~AccountKeySignInState() { *m_alive = false; }

void AccountKeySignInState::signIn(const QString &text) { runDetached(signInTask(text), kUiTag); }

QCoro::Task<void> AccountKeySignInState::signInTask(QString text)
{
    if (m_busy)
        co_return;
    const QString key = text.trimmed();
    if (key.isEmpty()) {
        m_errorText = QStringLiteral("Вставь строку Ключа");
        Q_EMIT changed();
        co_return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_busy = true;
    m_errorText.clear();
    Q_EMIT changed();
    const auto run = AccountKeyHooks::instance().signInWithKey;
    AccountKeyResult r;
    try {
        r = co_await run(key);
    } catch (const std::exception &e) {
        // A keyring or database that refused midway: the sheet stays open with a reason.
        r = AccountKeyResult{false, {}, QStringLiteral("Не удалось войти")};
        logError(kUiTag, QStringLiteral("вход по Ключу аккаунта сорвался"), ErrorInfo::fromException(e));
    }
    if (alive.expired() || !*alive.lock())
        co_return;
    if (r.ok) {
        m_busy = false;
        Q_EMIT changed();
        Q_EMIT succeeded();
        co_return;
    }
    m_busy = false;
    m_errorText = r.message.isEmpty() ? QStringLiteral("Не удалось войти") : r.message;
    Q_EMIT changed();
}

} // namespace tarvolen
