#pragma once

#include "accountkey.h"
#include "socialsignin.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace tarvolen {

// What the two key views call; tests replace them.
struct AccountKeyHooks
{
    std::function<QCoro::Task<AccountKeyResult>()> exportKey;
    std::function<QCoro::Task<AccountKeyResult>(QString key)> signInWithKey;
    std::function<QCoro::Task<SocialSignInResult>(QString providerId)> linkProvider;
    std::function<QCoro::Task<bool>(QString providerId)> isLinked;
    std::function<QCoro::Task<QString>(QString secret)> copySecret;

    static AccountKeyHooks &instance();
    static void resetToDefaults();
};

// "Ключ аккаунта": the key panel (idle, working, shown, error) and one card
// per configured sign-in provider. The key lives only in this object: the
// next visit starts at idle.
class AccountKeyScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString keyState READ keyState NOTIFY changed)
    Q_PROPERTY(QString keyText READ keyText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList providers READ providers NOTIFY changed)
public:
    enum class KeyState { idle, working, shown, error };
    Q_ENUM(KeyState)

    explicit AccountKeyScreenState(QObject *parent = nullptr);
    ~AccountKeyScreenState() override;

    // "_KeyState." + the name.
    static QString keyStateName(KeyState s);
    QString keyState() const;
    KeyState state() const { return m_state; }
    QString keyText() const { return m_keyText; }
    QString errorText() const { return m_errorText; }
    // Each configured provider: id, title, linked, busy, label, text, buttonText.
    QVariantList providers() const;

    // "Показать Ключ аккаунта" and "Повторить".
    Q_INVOKABLE void exportKey();
    QCoro::Task<void> exportKeyTask();
    // "Копировать".
    Q_INVOKABLE void copyKey();
    QCoro::Task<void> copyKeyTask();
    Q_INVOKABLE void linkProvider(const QString &providerId);
    QCoro::Task<void> linkProviderTask(QString providerId);
    // The link states, read when the page opens.
    Q_INVOKABLE void readLinks();

Q_SIGNALS:
    void changed();
    void snack(const QString &text);

private:
    KeyState m_state = KeyState::idle;
    QString m_keyText;
    QString m_errorText;
    QMap<QString, bool> m_linked;
    QMap<QString, bool> m_busy;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The sheet in which a new device pastes a key.
class AccountKeySignInState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
public:
    explicit AccountKeySignInState(QObject *parent = nullptr);
    ~AccountKeySignInState() override;

    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString buttonText() const { return m_busy ? QStringLiteral("Вхожу...") : QStringLiteral("Войти"); }

    // "Войти": succeeded() once the device is signed in.
    Q_INVOKABLE void signIn(const QString &text);
    QCoro::Task<void> signInTask(QString text);

Q_SIGNALS:
    void changed();
    void succeeded();

private:
    bool m_busy = false;
    QString m_errorText;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
