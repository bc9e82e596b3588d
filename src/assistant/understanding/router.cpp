#include "router.h"

#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/conversation/masker.h"
#include "platform/clock.h"
#include "prompts.h"

#include <QDateTime>

namespace tarvolen {

namespace {

bool hasIntent(const std::optional<JsonNode> &node)
{
    if (!node)
        return false;
    const JsonNode *v = node->member(QStringLiteral("intent"));
    return v && v->kind != JsonNode::Null;
}

JsonNode fallback()
{
    JsonNode out;
    out.kind = JsonNode::Object;
    JsonNode chat;
    chat.kind = JsonNode::String;
    chat.text = QStringLiteral("chat");
    JsonNode flag;
    flag.kind = JsonNode::Bool;
    flag.boolean = true;
    out.members.append({QStringLiteral("intent"), chat});
    out.members.append({QStringLiteral("_parseError"), flag});
    return out;
}

} // namespace

QString routerSystemText(const QString &recentMentions, const QDateTime &now)
{
    QString text = routerPrompt();
    if (!recentMentions.trimmed().isEmpty())
        text += QStringLiteral(" КОНТЕКСТ ДИАЛОГА: недавно упомянутые проекты и клиенты — ") + recentMentions
              + QStringLiteral(". Список нужен ТОЛЬКО для СВЯЗЫВАНИЯ ссылок: если пользователь ССЫЛАЕТСЯ на существующий "
                               "проект или клиента по имени (в том числе сокращённо или с опечаткой) в правке или привязке — "
                               "используй ТОЧНОЕ название/имя из списка в полях taskRef, client или name, чтобы не плодить "
                               "дубль-клиента. Это НЕ запрет создавать: если пользователь заводит НОВЫЙ заказ или проект — это "
                               "intent task, ДАЖЕ если такой клиент или похожий проект уже есть в списке (у одного клиента "
                               "бывает много заказов).");
    text += QStringLiteral(" Текущая дата: ") + now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('.');
    return text;
}

QCoro::Task<JsonNode> routeIntent(QString message, QString recentMentions)
{
    PersonalDataMasker masker;
    const QString masked = masker.maskText(message);
    QString system = routerSystemText(recentMentions, Clock::instance().now());
    if (masker.hasLabels())
        system += QLatin1Char(' ') + masker.maskingNote();
    AiProxyClient &client = AiProxyClient::instance();

    QList<AiChatMessage> first{{QStringLiteral("system"), system}, {QStringLiteral("user"), masked}};
    const QString answer = co_await client.chatComplete(std::move(first), 4000, 0.2, true);
    std::optional<JsonNode> node = parseJsonObjectLoose(answer);
    if (!hasIntent(node)) {
        const QString strict = system + QStringLiteral(" ВЕРНИ ТОЛЬКО JSON, без единого слова вне JSON. Команда создать проект "
                                                       "или заказ это intent task.");
        QList<AiChatMessage> second{{QStringLiteral("system"), strict}, {QStringLiteral("user"), masked}};
        const QString again = co_await client.chatComplete(std::move(second), 4000, 0.0, true);
        node = parseJsonObjectLoose(again);
    }
    if (!hasIntent(node)) {
        JsonNode out = fallback();
        co_return out;
    }
    JsonNode out = *node;
    masker.unmaskInPlace(out);
    co_return out;
}

} // namespace tarvolen
