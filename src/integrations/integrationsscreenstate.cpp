#include "integrationsscreenstate.h"

#include "avitobridge.h"
#include "signinproviders.h"

#include <QPointer>
#include <QVariantMap>

namespace tarvolen {

namespace {

QVariantMap tile(const QString &key, const QString &title, const QString &icon, IntegrationsScreenState::Status status,
                 const QString &description, const QString &note = {}, const QString &actionLabel = {},
                 const QString &actionTarget = {})
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("title"), title},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("status"), int(status)},
            {QStringLiteral("live"), status == IntegrationsScreenState::Status::Live},
            {QStringLiteral("statusLabel"), IntegrationsScreenState::statusLabel(status)},
            {QStringLiteral("tone"), IntegrationsScreenState::statusTone(status)},
            {QStringLiteral("description"), description},
            {QStringLiteral("note"), note},
            {QStringLiteral("actionLabel"), actionLabel},
            {QStringLiteral("actionTarget"), actionTarget}};
}

QCoro::Task<void> checkProvider(QPointer<IntegrationsScreenState> self, QString id,
                                std::function<void(const QString &, bool)> store)
{
    const bool linked = co_await isProviderLinked(id);
    if (self)
        store(id, linked);
}

} // namespace

IntegrationsScreenState::IntegrationsScreenState(QObject *parent)
    : QObject(parent)
{
}

QString IntegrationsScreenState::statusLabel(Status s)
{
    switch (s) {
    case Status::Live: return QStringLiteral("подключено");
    case Status::Action: return QStringLiteral("нужно действие");
    case Status::Blocked: return QStringLiteral("недоступно");
    case Status::Planned: return QStringLiteral("в планах");
    }
    return {};
}

QString IntegrationsScreenState::statusTone(Status s)
{
    switch (s) {
    case Status::Live: return QStringLiteral("success");
    case Status::Action: return QStringLiteral("warning");
    default: return QStringLiteral("muted");
    }
}

QVariantList IntegrationsScreenState::tiles() const
{
    QVariantList out;
    for (const SignInProvider &p : signInProviders()) {
        const bool linked = m_linked.value(p.id, false);
        const Status s = linked ? Status::Live : (p.hasClientId ? Status::Action : Status::Blocked);
        const QString note = (!linked && !p.hasClientId) ? QStringLiteral("нужен кабинет разработчика ") + p.title : QString();
        out << tile(QStringLiteral("signin-") + p.id, QStringLiteral("Вход через ") + p.title, QStringLiteral("log-in"), s,
                    QStringLiteral("Одна кнопка вместо Ключа на 200 символов. Аккаунт остаётся ваш."), note,
                    QStringLiteral("Открыть"), QStringLiteral("accountKey"));
    }
    out << tile(QStringLiteral("avito"), QStringLiteral("Avito"), QStringLiteral("message-square"),
                m_avitoWorking ? Status::Live : Status::Action,
                QStringLiteral("Новые обращения из чатов площадки приезжают в «Важное»."),
                m_avitoWorking ? QString() : QStringLiteral("нужны адрес моста и токен"), QStringLiteral("Настроить"),
                QStringLiteral("leadInbox"));
    out << tile(QStringLiteral("telegram"), QStringLiteral("Телеграм"), QStringLiteral("send"), Status::Planned,
                QStringLiteral("Сводка дня и напоминания в личку, без открытия приложения."),
                QStringLiteral("бот работает, входа с этого экрана пока нет"));
    out << tile(QStringLiteral("npd"), QStringLiteral("Мой налог (ФНС)"), QStringLiteral("receipt"), Status::Blocked,
                QStringLiteral("Чек самозанятого по оплате и проверка статуса подрядчика."),
                QStringLiteral("чек из приложения требует статуса партнёра ФНС; проверка статуса по ИНН доступна и "
                               "делается следующей"));
    out << tile(QStringLiteral("goskey"), QStringLiteral("Госключ"), QStringLiteral("key-round"), Status::Blocked,
                QStringLiteral("Подпись договоров с клиентом прямо из карточки заказа."),
                QStringLiteral("доступен организациям и ИП; физлицу подключение закрыто"));
    out << tile(QStringLiteral("mail"), QStringLiteral("Почта"), QStringLiteral("mail"), Status::Planned,
                QStringLiteral("Счета и акты уходят клиенту из приложения, ответы — в «Важное»."));
    out << tile(QStringLiteral("calendar"), QStringLiteral("Календарь"), QStringLiteral("calendar"), Status::Planned,
                QStringLiteral("Съёмки и дедлайны видны в календаре телефона."));
    return out;
}

QVariantList IntegrationsScreenState::liveTiles() const
{
    QVariantList out;
    for (const QVariant &t : tiles()) {
        if (t.toMap().value(QStringLiteral("live")).toBool())
            out << t;
    }
    return out;
}

QVariantList IntegrationsScreenState::otherTiles() const
{
    QVariantList out;
    for (const QVariant &t : tiles()) {
        if (!t.toMap().value(QStringLiteral("live")).toBool())
            out << t;
    }
    return out;
}

void IntegrationsScreenState::componentComplete()
{
    if (m_autoLoad)
        load();
}

void IntegrationsScreenState::load() { loadIntegrations(); }

QCoro::Task<void> IntegrationsScreenState::loadIntegrations()
{
    QPointer<IntegrationsScreenState> self(this);
    // The link checks finish on their own, in any order.
    for (const SignInProvider &p : signInProviders()) {
        checkProvider(self, p.id, [this](const QString &id, bool linked) {
            m_linked.insert(id, linked);
            Q_EMIT changed();
        });
    }
    BridgeSettings s;
    try {
        s = co_await AvitoBridge::instance().readBridgeSettings();
    } catch (...) {
        co_return; // stays loading
    }
    if (!self)
        co_return;
    m_avitoWorking = s.enabled && !s.url.trimmed().isEmpty() && !s.token.trimmed().isEmpty();
    m_loading = false;
    Q_EMIT changed();
}

} // namespace tarvolen
