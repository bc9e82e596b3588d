#include "deleteintents.h"

#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "clients/clientstore.h"
#include "clients/search.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "orderrefs.h"
#include "platform/isotime.h"
#include "personal/trash/trash.h"
#include "recognisers.h"
#include "reminders/alarmplanner.h"
#include "team/teamrows.h"

#include <QPointer>

namespace tarvolen {

namespace {

QString trashRowText(const Row &row, const char *key) { return row.value(QString::fromLatin1(key)).toString(); }

QString mentionDetails(const LastMention &m)
{
    if (m.type == QLatin1String("client"))
        return QStringLiteral("Карточка клиента уедет из базы.");
    if (m.type == QLatin1String("member"))
        return QStringLiteral("Участник уедет из команды.");
    return QStringLiteral("Уедет в Корзину, оттуда можно вернуть.");
}

void askToDelete(AssistantScreenState &state, const LastMention &mention, const QString &question, const QString &details)
{
    QPointer<AssistantScreenState> guard(&state);
    state.askConfirmation(details, question,
                          [guard, mention]() -> QCoro::Task<void> {
                              if (!guard)
                                  co_return;
                              co_await deleteMentioned(*guard, mention);
                          },
                          true, QStringLiteral("Удалить"));
}

QString titleKey(const Row &row) { return normalizeText(trashRowText(row, "title")); }

// The rows whose title is the reference itself, when there are any; else all.
Rows narrowToSameTitle(const Rows &rows, const QString &ref)
{
    const QString key = normalizeText(ref);
    Rows exact;
    for (const Row &r : rows)
        if (titleKey(r) == key)
            exact << r;
    return exact.isEmpty() ? rows : exact;
}

bool sameTitleRows(const Rows &rows)
{
    for (const Row &r : rows)
        if (titleKey(r) != titleKey(rows.first()))
            return false;
    return true;
}

} // namespace

DeleteTarget readDeleteTarget(const QString &target)
{
    const QString t = target.toLower();
    if (t.contains(QStringLiteral("client")) || t.contains(QStringLiteral("клиент")))
        return DeleteTarget::Client;
    if (t.contains(QStringLiteral("member")) || t.contains(QStringLiteral("участ")) || t.contains(QStringLiteral("сотруд")))
        return DeleteTarget::Member;
    return DeleteTarget::Order;
}

QCoro::Task<void> applyDeleteIntent(AssistantScreenState &state, JsonNode intent, QString message)
{
    QPointer<AssistantScreenState> guard(&state);
    const DeleteTarget target = readDeleteTarget(fieldText(intent, QStringLiteral("target")));
    const QString ref = fieldText(intent, QStringLiteral("ref"));
    if (isUnnamedReference(ref, message)) {
        if (!state.lastMention) {
            const QString text = QStringLiteral("Не понял, что удалить. Назовите заказ, клиента или участника.");
            co_await state.reply(text);
            co_return;
        }
        const LastMention mention = *state.lastMention;
        const QString described = describeMention(mention);
        askToDelete(state, mention, QStringLiteral("Удалить ") + described + u'?', mentionDetails(mention));
        const QString text = QStringLiteral("Проверьте: удаляю ") + described + u'?';
        co_await state.reply(text);
        co_return;
    }
    if (ref.isEmpty()) {
        const QString text = QStringLiteral("Не понял что удалить. Укажите название или имя.");
        co_await state.reply(text);
        co_return;
    }
    if (target == DeleteTarget::Client) {
        const std::optional<Row> client = co_await findClientByName(ref);
        if (!guard)
            co_return;
        if (!client) {
            const QString text = QStringLiteral("Клиента «") + ref + QStringLiteral("» в базе нет, ничего не трогал.");
            co_await state.reply(text);
            co_return;
        }
        const LastMention m{QStringLiteral("client"), client->value(QStringLiteral("id")).toLongLong(), trashRowText(*client, "name")};
        co_await deleteMentioned(state, m);
        co_return;
    }
    if (target == DeleteTarget::Member) {
        const Rows roster = co_await listTeamMembers();
        if (!guard)
            co_return;
        std::optional<Row> person;
        for (const Row &r : roster)
            if (trashRowText(r, "name").trimmed().toLower() == ref.toLower()) {
                person = r;
                break;
            }
        if (!person) {
            const QString text = QStringLiteral("Участника «") + ref + QStringLiteral("» в команде нет, ничего не трогал.");
            co_await state.reply(text);
            co_return;
        }
        // A person goes for good, with every position and its agreed fee:
        // asked first, like an unnamed reference.
        const qint64 id = person->value(QStringLiteral("id")).toLongLong();
        const QString name = trashRowText(*person, "name");
        int positions = 0;
        const Rows assignments = co_await listAllAssignments();
        for (const Row &a : assignments)
            if (teamIntField(a.value(QStringLiteral("memberId"))) == id)
                ++positions;
        if (!guard)
            co_return;
        QString details = QStringLiteral("Участник уедет из команды.");
        if (positions > 0)
            details += QStringLiteral(" Позиций на заказах: ") + QString::number(positions);
        askToDelete(state, LastMention{QStringLiteral("member"), id, name}, QStringLiteral("Удалить участника ") + name + u'?', details);
        const QString text = QStringLiteral("Проверьте: удаляю участника ") + name + u'?';
        co_await state.reply(text);
        co_return;
    }
    const std::optional<Row> order = co_await findActiveOrderByRef(ref);
    if (!guard)
        co_return;
    if (!order) {
        QString text = QStringLiteral("Не нашёл «") + ref + QStringLiteral("» среди заказов, поэтому ничего не трогал.");
        if (state.lastMention)
            text += QStringLiteral(" Если речь про ") + describeMention(*state.lastMention) + QStringLiteral(", скажите «удали ")
                  + state.lastMention->name + QStringLiteral("».");
        co_await state.reply(text);
        co_return;
    }
    const LastMention m{QStringLiteral("task"), order->value(QStringLiteral("id")).toLongLong(), trashRowText(*order, "title")};
    co_await deleteMentioned(state, m);
}

QCoro::Task<void> deleteMentioned(AssistantScreenState &state, LastMention mention)
{
    QPointer<AssistantScreenState> guard(&state);
    QString text;
    auto db = co_await DatabaseService::instance().getDatabase();
    if (mention.type == QLatin1String("client")) {
        db->transaction([&](Database &txn) { trashClient(txn, mention.id); });
        text = QStringLiteral("Удалил клиента ") + mention.name + u'.';
    } else if (mention.type == QLatin1String("member")) {
        db->transaction([&](Database &txn) { deleteTeamMember(txn, mention.id); });
        text = QStringLiteral("Удалил участника ") + mention.name + QStringLiteral(" из команды.");
    } else {
        co_await AlarmPlanner::cancelOrderAlarms(mention.id);
        db->transaction([&](Database &txn) { trashNote(txn, mention.id); });
        if (guard && guard->lastOrderId == mention.id)
            guard->lastOrderId = 0;
        text = QStringLiteral("Удалил ") + describeMention(mention) + QStringLiteral(". Лежит в Корзине (меню вверху справа), можно вернуть.");
    }
    if (!guard)
        co_return;
    co_await state.reply(text);
    if (!guard)
        co_return;
    if (state.lastMention && state.lastMention->type == mention.type && state.lastMention->id == mention.id)
        state.lastMention.reset();
}

QCoro::Task<void> applyRestoreIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString ref = fieldText(intent, QStringLiteral("ref"));
    if (ref.isEmpty()) {
        const QString text = QStringLiteral("Что вернуть? Назовите заказ или клиента.");
        co_await state.reply(text);
        co_return;
    }
    if (fieldText(intent, QStringLiteral("target")) == QLatin1String("client")) {
        const Rows trashed = co_await deletedClients();
        if (!guard)
            co_return;
        for (const Row &c : trashed) {
            if (!matchesQuery(searchKey({trashRowText(c, "name"), trashRowText(c, "company")}), ref))
                continue;
            const qint64 id = c.value(QStringLiteral("id")).toLongLong();
            auto db = co_await DatabaseService::instance().getDatabase();
            db->transaction([&](Database &txn) { restoreClient(txn, id); });
            notifyDataChanged();
            if (!guard)
                co_return;
            const QString text = QStringLiteral("Вернул клиента «") + trashRowText(c, "name") + QStringLiteral("» из корзины.");
            co_await state.reply(text);
            co_return;
        }
        const QString text = QStringLiteral("В корзине нет клиента «") + ref + QStringLiteral("».");
        co_await state.reply(text);
        co_return;
    }
    const Rows trashed = co_await deletedNotes();
    if (!guard)
        co_return;
    Rows found;
    for (const Row &n : trashed)
        if (matchesQuery(searchKey({trashRowText(n, "title"), trashRowText(n, "clientName"), trashRowText(n, "body")}), ref))
            found << n;
    if (found.isEmpty()) {
        const QString text = QStringLiteral("В корзине нет заказа «") + ref + QStringLiteral("».");
        co_await state.reply(text);
        co_return;
    }
    // Orders of one name cannot be named more precisely: the one trashed last
    // comes back (as a client does), and a repeat brings the next. A title the
    // reference gives exactly wins over longer ones it is part of.
    const Rows candidates = narrowToSameTitle(found, ref);
    const bool oneName = sameTitleRows(candidates);
    if (!oneName) {
        QStringList titles;
        for (const Row &n : found) {
            const QString t = trashRowText(n, "title");
            if (!titles.contains(t))
                titles << t;
            if (titles.size() == 5)
                break;
        }
        const QString text = QStringLiteral("В корзине несколько подходящих: ") + titles.join(QStringLiteral(" · ")) + QStringLiteral(". Назовите точнее.");
        co_await state.reply(text);
        co_return;
    }
    const Row &chosen = candidates.first();
    const qint64 id = chosen.value(QStringLiteral("id")).toLongLong();
    const QString title = trashRowText(chosen, "title");
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) { restoreNote(txn, id); });
    notifyDataChanged(ChangedRows{{id}});
    // The restored order's reminders come back now, not at the next start.
    runDetached(AlarmPlanner::resyncAllAlarms(), QStringLiteral("chat"));
    if (!guard)
        co_return;
    rememberMention(state, QStringLiteral("task"), id, title);
    QString text = QStringLiteral("Вернул «") + title + QStringLiteral("» из корзины");
    const qsizetype left = candidates.size() - 1;
    if (left > 0) {
        const QDateTime at = parseIsoDateTime(trashRowText(chosen, "deletedAt"));
        text += QStringLiteral(" — тот, что удалён последним");
        if (at.isValid())
            text += QStringLiteral(" (") + at.toString(QStringLiteral("dd.MM в HH:mm")) + u')';
        text += QStringLiteral(". В корзине ещё ") + QString::number(left) + u' '
              + pluralWord(left, QStringLiteral("такой"), QStringLiteral("таких"), QStringLiteral("таких"))
              + QStringLiteral(" — скажите ещё раз, верну следующий.");
    } else {
        text += u'.';
    }
    co_await state.reply(text);
}

} // namespace tarvolen
