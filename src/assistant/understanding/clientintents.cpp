#include "clientintents.h"

#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "clients/clientstore.h"
#include "clients/completeness.h"
#include "data/databaseservice.h"
#include "orderrefs.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "recognisers.h"
#include "documents/requisites.h"

#include <QPointer>

namespace tarvolen {

namespace {

QString clientRowText(const Row &row, const char *key) { return row.value(QString::fromLatin1(key)).toString(); }

// A field as the model wrote it (a number as its token), not trimmed.
QString untrimmedField(const JsonNode &object, const QString &key)
{
    const JsonNode *v = field(object, key);
    if (!v)
        return {};
    if (v->kind == JsonNode::String || v->kind == JsonNode::Number)
        return v->text;
    if (v->kind == JsonNode::Bool)
        return v->boolean ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

bool isBlankDescription(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == kAutoClientNotes;
}

} // namespace

Row clientFillIns(const Row &stored, const JsonNode &intent)
{
    Row fill;
    for (const char *key : {"phone", "email", "company", "notes"}) {
        const QString column = QString::fromLatin1(key);
        const QString given = fieldText(intent, column);
        const QString have = clientRowText(stored, key).trimmed();
        if (!given.isEmpty() && (have.isEmpty() || have == kAutoClientNotes))
            fill.insert(column, given);
    }
    return fill;
}

QList<QPair<QString, QString>> collectRequisites(const JsonNode &intent)
{
    QList<QPair<QString, QString>> out;
    if (const JsonNode *fields = field(intent, QStringLiteral("fields")); fields && fields->isObject())
        for (const auto &[key, value] : fields->members) {
            if (!profileKeys().contains(key))
                continue;
            const QString v = value.kind == JsonNode::String || value.kind == JsonNode::Number ? value.text.trimmed() : QString();
            if (!v.isEmpty())
                out << qMakePair(key, v);
        }
    const QString key = fieldText(intent, QStringLiteral("field"));
    const QString value = fieldText(intent, QStringLiteral("value"));
    if (profileKeys().contains(key) && !value.isEmpty())
        out << qMakePair(key, value);
    return out;
}

QCoro::Task<void> applyAddClientIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString name = fieldText(intent, QStringLiteral("name"));
    const QString phone = fieldText(intent, QStringLiteral("phone"));
    if (!looksLikeClientName(name)) {
        const QString text = !name.isEmpty()
                                 ? QStringLiteral("«") + name
                                       + QStringLiteral("» похоже на источник или не на имя. Как зовут клиента? Напишите имя человека или название компании.")
                                 : QStringLiteral("Не понял имя клиента. Как зовут человека или как называется компания?");
        co_await state.reply(text);
        co_return;
    }
    const ClientMatch match = co_await findClient(name, phone);
    if (!guard)
        co_return;
    if (!match.client) {
        Row row{{QStringLiteral("name"), name},
                {QStringLiteral("phone"), phone},
                {QStringLiteral("email"), untrimmedField(intent, QStringLiteral("email"))},
                {QStringLiteral("company"), untrimmedField(intent, QStringLiteral("company"))},
                {QStringLiteral("amount"), untrimmedField(intent, QStringLiteral("amount"))},
                {QStringLiteral("notes"), untrimmedField(intent, QStringLiteral("notes"))},
                {QStringLiteral("createdAt"), isoNow()}};
        qint64 id = 0;
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) { id = insertClient(txn, row); });
        if (!guard)
            co_return;
        rememberRecentMention(state, QStringLiteral("клиент"), id, name);
        rememberMention(state, QStringLiteral("client"), id, name);
        const std::optional<Row> back = co_await getClient(id);
        if (!guard)
            co_return;
        if (back) {
            co_await state.store().postClientCard(*back);
        } else {
            const QString text = QStringLiteral("Завёл клиента ") + name + u'.';
            co_await state.reply(text);
        }
        co_return;
    }
    const Row stored = *match.client;
    const qint64 id = stored.value(QStringLiteral("id")).toLongLong();
    const Row fill = clientFillIns(stored, intent);
    if (!fill.isEmpty()) {
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) { updateClient(txn, id, fill); });
    }
    const std::optional<Row> back = co_await getClient(id);
    if (!guard)
        co_return;
    const QString followUp = fill.isEmpty() ? QStringLiteral("Клиент уже был в базе.") : QStringLiteral("Клиент уже был в базе, дополнил данные.");
    co_await state.store().postClientCard(back.value_or(stored), followUp);
}

QCoro::Task<void> applyUpdateClientIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString name = fieldText(intent, QStringLiteral("name"));
    if (name.isEmpty()) {
        const QString text = QStringLiteral("Не понял какого клиента обновить. Укажите имя.");
        co_await state.reply(text);
        co_return;
    }
    const JsonNode *fieldsNode = field(intent, QStringLiteral("fields"));
    const JsonNode fields = fieldsNode && fieldsNode->isObject() ? *fieldsNode : JsonNode{};
    QStringList columns;
    Row changes;
    for (const char *key : {"name", "phone", "email", "company", "notes"}) {
        const QString v = fieldText(fields, QString::fromLatin1(key));
        if (!v.isEmpty()) {
            columns << QString::fromLatin1(key);
            changes.insert(QString::fromLatin1(key), v);
        }
    }
    const QString fact = fieldText(fields, QStringLiteral("fact"));
    if (changes.isEmpty() && fact.isEmpty()) {
        const QString text = QStringLiteral("Не понял что обновить у клиента ") + name + u'.';
        co_await state.reply(text);
        co_return;
    }
    std::optional<Row> client = co_await findClientByName(name);
    if (!guard)
        co_return;
    if (!client && fact.isEmpty()) {
        const QString text = QStringLiteral("Клиент \"") + name + QStringLiteral("\" не найден. Сначала заведите его или создайте задачу с ним.");
        co_await state.reply(text);
        co_return;
    }
    const QString newName = changes.value(QStringLiteral("name")).toString();
    qint64 id = client ? client->value(QStringLiteral("id")).toLongLong() : 0;
    // A client made here for the fact is known by the name said.
    const QString storedName = client ? clientRowText(*client, "name") : name;
    auto db = co_await DatabaseService::instance().getDatabase();
    // The client, its dossier and the orders that carry its name are one write.
    db->transaction([&](Database &txn) {
        if (id == 0)
            id = insertClient(txn, Row{{QStringLiteral("name"), name}, {QStringLiteral("createdAt"), isoNow()}});
        if (!changes.isEmpty())
            updateClient(txn, id, changes);
        if (!fact.isEmpty())
            appendClientDossier(txn, id, fact);
        if (!newName.isEmpty())
            for (const Row &note : listClientNotes(txn, id))
                updateNote(txn, note.value(QStringLiteral("id")).toLongLong(),
                           Row{{QStringLiteral("clientName"), newName}, {QStringLiteral("project"), newName}});
    });
    if (!guard)
        co_return;
    if (changes.isEmpty()) {
        const QString text = QStringLiteral("Запомнил про ") + storedName + QStringLiteral(": ") + fact + u'.';
        co_await state.reply(text);
        co_return;
    }
    QStringList labels;
    for (const QString &c : std::as_const(columns))
        labels << fieldLabel(clientFieldLabels(), c);
    QString text = QStringLiteral("Обновил клиента ") + (newName.isEmpty() ? storedName : newName) + QStringLiteral(": ")
                 + labels.join(QStringLiteral(", ")) + u'.';
    if (!fact.isEmpty())
        text += QStringLiteral("\nЗапомнил: ") + fact + u'.';
    const std::optional<Row> back = co_await getClient(id);
    if (!guard)
        co_return;
    if (back) {
        const QString gaps = clientGapsText(*back);
        if (!gaps.isEmpty())
            text += u'\n' + gaps;
    }
    const QString description = back ? clientRowText(*back, "notes") : QString();
    if (!changes.contains(QStringLiteral("notes")) && isBlankDescription(description)) {
        const Rows notes = co_await listNotes();
        if (!guard)
            co_return;
        std::optional<Row> hint;
        const QString key = storedName.toLower();
        for (const Row &n : notes)
            if (clientRowText(n, "clientName").toLower() == key) {
                hint = n;
                break;
            }
        if (hint) {
            QString about = clientRowText(*hint, "orderDetails").trimmed();
            if (about.isEmpty())
                about = clientRowText(*hint, "title").trimmed();
            if (!about.isEmpty())
                text += QStringLiteral("\nПредположение: похоже это клиент по проекту \"") + about
                      + QStringLiteral("\". Если так, напишите \"у ") + storedName + QStringLiteral(" справка ...\" и я сохраню описание.");
        } else {
            text += QStringLiteral("\nКто это и что за проект? Добавьте описание, я сделаю краткую справку.");
        }
    }
    co_await state.reply(text);
}

QCoro::Task<void> applyUpdateProfileIntent(AssistantScreenState &state, JsonNode intent)
{
    const QList<QPair<QString, QString>> requisites = collectRequisites(intent);
    if (requisites.isEmpty()) {
        const QString text = QStringLiteral("Не понял какой реквизит менять.");
        co_await state.reply(text);
        co_return;
    }
    QStringList labels;
    for (const auto &[key, value] : requisites) {
        saveRequisite(key, value);
        labels << fieldLabel(profileFieldLabels(), key);
    }
    const QString text = QStringLiteral("Обновил профиль: ") + labels.join(QStringLiteral(", ")) + u'.';
    co_await state.reply(text);
}

} // namespace tarvolen
