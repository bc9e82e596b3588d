#include "teamintents.h"

#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "clients/search.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "orderrefs.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "team/teamrows.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <cmath>

namespace tarvolen {

namespace {

QString teamRowText(const Row &row, const char *key) { return row.value(QString::fromLatin1(key)).toString(); }

QString teamOrderTitle(const Row &order)
{
    const QString t = teamRowText(order, "title");
    return t.isEmpty() ? QStringLiteral("Без названия") : t;
}

QString nameKey(const QString &name) { return name.trimmed().toLower(); }

struct MemberEntry
{
    QString name;
    QString role;
    QString phone;
};

QList<MemberEntry> readMemberEntries(const JsonNode *value)
{
    QList<MemberEntry> out;
    if (!value || !value->isArray())
        return out;
    for (const JsonNode &e : value->items) {
        if (!e.isObject())
            continue;
        MemberEntry m{fieldText(e, QStringLiteral("name")), fieldText(e, QStringLiteral("role")),
                      fieldText(e, QStringLiteral("phone"))};
        if (!m.name.isEmpty())
            out << m;
    }
    return out;
}

// The first roster row of that name (trimmed, any case); -1 when none.
int findRosterIndex(const Rows &roster, const QString &name)
{
    const QString key = nameKey(name);
    for (int i = 0; i < roster.size(); ++i)
        if (nameKey(teamRowText(roster[i], "name")) == key)
            return i;
    return -1;
}

// The sum as a decimal with a point: 8000 is "8000.0".
QString teamSumText(double v) { return paymentAmountText(v); }

} // namespace

bool isTakeOffAction(const QString &action)
{
    const QString a = action.toLower();
    for (const char16_t *w : {u"remove", u"сня", u"убра", u"отвяз"})
        if (a.contains(QString::fromUtf16(w)))
            return true;
    return false;
}

MemberChanges readMemberChanges(const JsonNode &fields)
{
    MemberChanges c;
    auto put = [&c](const QString &column, const QVariant &value) {
        c.columns << column;
        c.values.insert(column, value);
    };
    for (const char *key : {"role", "phone", "rate", "notes", "kind", "rateKind"}) {
        const QString v = fieldText(fields, QString::fromLatin1(key));
        if (!v.isEmpty())
            put(QString::fromLatin1(key), v);
    }
    const double amount = parseAmount(fieldText(fields, QStringLiteral("rateAmount")));
    if (std::isfinite(amount) && amount > 0)
        put(QStringLiteral("rateAmount"), teamSumText(amount));
    const QString archive = fieldText(fields, QStringLiteral("archive")).toLower();
    if (archive == QLatin1String("true"))
        put(QStringLiteral("archivedAt"), isoNow());
    else if (archive == QLatin1String("false"))
        put(QStringLiteral("archivedAt"), QVariant());
    return c;
}

QString memberChangesText(const MemberChanges &changes)
{
    QStringList parts;
    for (const QString &c : changes.columns) {
        const QVariant v = changes.values.value(c);
        if (c == QLatin1String("archivedAt") && v.isNull())
            parts << QStringLiteral("вернул в список");
        else
            parts << fieldLabel(memberFieldLabels(), c) + u' ' + memberValueText(c, v.toString());
    }
    return parts.join(QStringLiteral(", "));
}

QCoro::Task<void> applyTeamIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QList<MemberEntry> members = readMemberEntries(field(intent, QStringLiteral("members")));
    const JsonNode *membersNode = field(intent, QStringLiteral("members"));
    if (!membersNode || !membersNode->isArray() || membersNode->items.isEmpty()) {
        const QString unclear = QStringLiteral("Не понял кого изменить в команде.");
        co_await state.reply(unclear);
        co_return;
    }
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    // Only an empty reference falls back to the conversation's order: a named
    // one that is not found never lands on another order.
    std::optional<Row> order;
    if (!ref.isEmpty()) {
        order = co_await findActiveOrderByRef(ref);
    } else if (state.lastOrderId != 0) {
        order = co_await findNoteById(state.lastOrderId);
    }
    if (!guard)
        co_return;
    const bool namedButMissing = !ref.isEmpty() && !order;
    const qint64 orderId = order ? order->value(QStringLiteral("id")).toLongLong() : 0;
    const QString title = order ? teamOrderTitle(*order) : QString();

    if (isTakeOffAction(fieldText(intent, QStringLiteral("action")))) {
        if (namedButMissing) {
            const QString text = QStringLiteral("Не нашёл заказ «") + ref + QStringLiteral("» — никого не снимал.");
            co_await state.reply(text);
            co_return;
        }
        if (!order) {
            const QString text = QStringLiteral("Не понял с какого заказа снять. Укажите проект.");
            co_await state.reply(text);
            co_return;
        }
        QStringList freed, removed;
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) {
            const Rows positions = listOrderAssignments(txn, orderId);
            QSet<qint64> done;
            for (const MemberEntry &m : members) {
                for (const Row &p : positions) {
                    const qint64 id = p.value(QStringLiteral("id")).toLongLong();
                    if (done.contains(id) || nameKey(teamRowText(p, "memberName")) != nameKey(m.name))
                        continue;
                    done.insert(id);
                    const QString role = teamRowText(p, "role").trimmed();
                    const QString who = teamRowText(p, "memberName");
                    if (!role.isEmpty()) {
                        txn.update(kAssigneesTable, Row{{QStringLiteral("memberId"), 0}, {QStringLiteral("memberName"), QString()}},
                                   QStringLiteral("id = ?"), {id});
                        freed << who + QStringLiteral(" (роль «") + role + QStringLiteral("» осталась свободной)");
                    } else {
                        txn.remove(kAssigneesTable, QStringLiteral("id = ?"), {id});
                        removed << who;
                    }
                }
            }
        });
        if (!guard)
            co_return;
        const QStringList all = freed + removed;
        const QString text = all.isEmpty() ? QStringLiteral("На этом заказе таких участников не нашёл.")
                                           : QStringLiteral("Снял с заказа \"") + title + QStringLiteral("\": ")
                                                 + all.join(QStringLiteral(", ")) + u'.';
        co_await state.reply(text);
        co_return;
    }

    QStringList collected;
    std::optional<LastMention> mention;
    auto db = co_await DatabaseService::instance().getDatabase();
    // The people and their places on the order are one write.
    db->transaction([&](Database &txn) {
        Rows roster = listTeamMembers(txn);
        const QString created = isoNow();
        for (const MemberEntry &m : members) {
            qint64 memberId = 0;
            const int at = findRosterIndex(roster, m.name);
            if (at < 0) {
                memberId = insertTeamMember(txn, Row{{QStringLiteral("name"), m.name},
                                                     {QStringLiteral("role"), m.role},
                                                     {QStringLiteral("phone"), m.phone},
                                                     {QStringLiteral("rate"), QString()},
                                                     {QStringLiteral("notes"), QString()},
                                                     {QStringLiteral("createdAt"), created}});
                roster << Row{{QStringLiteral("id"), memberId}, {QStringLiteral("name"), m.name},
                              {QStringLiteral("role"), m.role}, {QStringLiteral("phone"), m.phone}};
                if (memberId != 0)
                    mention = LastMention{QStringLiteral("member"), memberId, m.name.trimmed()};
            } else {
                Row &stored = roster[at];
                memberId = stored.value(QStringLiteral("id")).toLongLong();
                Row fill;
                if (teamRowText(stored, "role").trimmed().isEmpty() && !m.role.isEmpty())
                    fill.insert(QStringLiteral("role"), m.role);
                if (teamRowText(stored, "phone").trimmed().isEmpty() && !m.phone.isEmpty())
                    fill.insert(QStringLiteral("phone"), m.phone);
                if (!fill.isEmpty()) {
                    updateTeamMember(txn, memberId, fill);
                    for (auto it = fill.cbegin(); it != fill.cend(); ++it)
                        stored.insert(it.key(), it.value());
                }
            }
            if (order)
                assignMemberToOrder(txn, orderId, memberId, m.name, m.role);
            collected << m.name + (m.role.isEmpty() ? QString() : QStringLiteral(" (") + m.role + u')');
        }
    });
    if (!guard)
        co_return;
    if (mention)
        state.lastMention = mention;
    QString text;
    if (collected.isEmpty()) {
        text = QStringLiteral("Не понял кого добавить в команду.");
    } else {
        text = QStringLiteral("Добавил в команду: ") + collected.join(QStringLiteral(", ")) + u'.';
        if (namedButMissing)
            text += QStringLiteral("\nЗаказ «") + ref + QStringLiteral("» не нашёл — на заказ не ставил.");
        else if (order)
            text += QStringLiteral("\nПоставил на заказ \"") + title + QStringLiteral("\".");
        else
            text += QStringLiteral("\nОни в базе команды. Поставить на заказ можно в его карточке или скажи на какой проект.");
    }
    co_await state.reply(text);
}

QCoro::Task<void> applyUpdateMemberIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString name = fieldText(intent, QStringLiteral("name"));
    if (name.isEmpty()) {
        const QString unclear = QStringLiteral("Не понял какого участника обновить.");
        co_await state.reply(unclear);
        co_return;
    }
    const JsonNode *fieldsNode = field(intent, QStringLiteral("fields"));
    const MemberChanges changes = readMemberChanges(fieldsNode && fieldsNode->isObject() ? *fieldsNode : JsonNode{});
    if (changes.isEmpty()) {
        const QString unclear = QStringLiteral("Не понял что изменить у участника ") + name + u'.';
        co_await state.reply(unclear);
        co_return;
    }
    bool created = false;
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) {
        const Rows roster = listTeamMembers(txn);
        const int at = findRosterIndex(roster, name);
        if (at >= 0) {
            updateTeamMember(txn, roster[at].value(QStringLiteral("id")).toLongLong(), changes.values);
            return;
        }
        // A new person keeps everything that was said about them.
        Row row{{QStringLiteral("name"), name}, {QStringLiteral("createdAt"), isoNow()}};
        for (const char *key : {"role", "phone", "rate", "notes"})
            row.insert(QString::fromLatin1(key), changes.values.value(QString::fromLatin1(key), QString()).toString());
        for (const QString &c : changes.columns)
            if (c != QLatin1String("archivedAt"))
                row.insert(c, changes.values.value(c));
        insertTeamMember(txn, row);
        created = true;
    });
    if (!guard)
        co_return;
    MemberChanges shown = changes;
    if (created) {
        shown.columns.removeAll(QStringLiteral("archivedAt"));
        shown.values.remove(QStringLiteral("archivedAt"));
    }
    const QString list = memberChangesText(shown);
    const QString text = created ? QString(QStringLiteral("Завёл участника ") + name
                                           + (list.isEmpty() ? QString() : QStringLiteral(": ") + list) + u'.')
                                 : QString(QStringLiteral("Обновил участника ") + name + QStringLiteral(": ") + list + u'.');
    co_await state.reply(text);
}

QCoro::Task<void> applyAssignEditIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await resolveOrderOrSay(state, ref, QStringLiteral("правим участника"));
    if (!guard || !order)
        co_return;
    const qint64 orderId = order->value(QStringLiteral("id")).toLongLong();
    const QString title = teamOrderTitle(*order);
    const QString member = fieldText(intent, QStringLiteral("member"));
    const Rows all = co_await listOrderAssignments(orderId);
    if (!guard)
        co_return;
    Rows positions;
    for (const Row &p : all)
        if (member.isEmpty()
            || matchesQuery(searchKey({teamRowText(p, "memberName"), teamRowText(p, "role")}), member))
            positions << p;
    if (positions.isEmpty()) {
        const QString text = QStringLiteral("На «") + title + QStringLiteral("» ")
                           + (member.isEmpty() ? QStringLiteral("никого нет") : QStringLiteral("«") + member + QStringLiteral("» не нашёл"))
                           + QStringLiteral(". Сначала поставьте человека на проект.");
        co_await state.reply(text);
        co_return;
    }
    if (positions.size() > 1) {
        QStringList shown;
        for (int i = 0; i < positions.size() && i < 5; ++i) {
            const QString role = teamRowText(positions[i], "role");
            shown << teamRowText(positions[i], "memberName") + QStringLiteral(" (")
                         + (role.isEmpty() ? QStringLiteral("без роли") : role) + u')';
        }
        const QString text = QStringLiteral("На «") + title + QStringLiteral("» под «") + member
                           + QStringLiteral("» подходит несколько: ") + shown.join(QStringLiteral(" · ")) + QStringLiteral(". Назовите точнее.");
        co_await state.reply(text);
        co_return;
    }
    const Row position = positions.first();
    const qint64 id = position.value(QStringLiteral("id")).toLongLong();
    QString person = teamRowText(position, "memberName");
    if (person.isEmpty())
        person = member;
    const QString op = fieldText(intent, QStringLiteral("op"));
    auto db = co_await DatabaseService::instance().getDatabase();
    auto writeBack = [](qint64 rowId, qint64 oid, Row values, QString reply, QPointer<AssistantScreenState> g) -> QCoro::Task<void> {
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) { txn.update(kAssigneesTable, values, QStringLiteral("id = ?"), {rowId}); });
        notifyDataChanged(ChangedRows{{oid}});
        if (!g)
            co_return;
        co_await g->reply(reply);
    };

    if (op == QLatin1String("pay")) {
        const double sum = parseAmount(fieldText(intent, QStringLiteral("amount")));
        if (!(std::isfinite(sum) && sum > 0)) {
            const QString text = QStringLiteral("Не понял сумму гонорара для ") + person + u'.';
            co_await state.reply(text);
            co_return;
        }
        const Row before{{QStringLiteral("amount"), position.value(QStringLiteral("amount"))}};
        db->transaction([&](Database &txn) {
            txn.update(kAssigneesTable, Row{{QStringLiteral("amount"), teamSumText(sum)}}, QStringLiteral("id = ?"), {id});
        });
        notifyDataChanged(ChangedRows{{orderId}});
        if (!guard)
            co_return;
        const QString text = QStringLiteral("Гонорар ") + person + QStringLiteral(" на «") + title + QStringLiteral("» — ")
                           + formatMoney(sum) + QStringLiteral(". Выплату запишем расходом, когда отдадите деньги.");
        co_await state.reply(text);
        if (!guard)
            co_return;
        const QString undone = QStringLiteral("Вернул гонорар ") + person + QStringLiteral(" как было.");
        state.offerUndo(QStringLiteral("Гонорар ") + person + QStringLiteral(" назначен"),
                        [writeBack, id, orderId, before, undone, guard]() -> QCoro::Task<void> {
                            co_await writeBack(id, orderId, before, undone, guard);
                        });
        co_return;
    }
    if (op == QLatin1String("replace")) {
        const QString newMember = fieldText(intent, QStringLiteral("newMember"));
        if (newMember.isEmpty()) {
            const QString text = QStringLiteral("На кого меняем ") + person + u'?';
            co_await state.reply(text);
            co_return;
        }
        const Rows roster = co_await listTeamMembers();
        if (!guard)
            co_return;
        std::optional<Row> found;
        for (const Row &r : roster)
            if (matchesQuery(searchKey({teamRowText(r, "name")}), newMember)) {
                found = r;
                break;
            }
        if (!found) {
            const QString text = newMember + QStringLiteral(" нет в команде. Сначала заведите: «добавь ") + newMember
                               + QStringLiteral(" в команду».");
            co_await state.reply(text);
            co_return;
        }
        const Row before{{QStringLiteral("memberId"), position.value(QStringLiteral("memberId"))},
                         {QStringLiteral("memberName"), position.value(QStringLiteral("memberName"))}};
        const QString newName = teamRowText(*found, "name");
        const qint64 newId = found->value(QStringLiteral("id")).toLongLong();
        db->transaction([&](Database &txn) {
            txn.update(kAssigneesTable, Row{{QStringLiteral("memberId"), newId}, {QStringLiteral("memberName"), newName}},
                       QStringLiteral("id = ?"), {id});
        });
        notifyDataChanged(ChangedRows{{orderId}});
        if (!guard)
            co_return;
        const QString role = teamRowText(position, "role");
        const QString text = QStringLiteral("На «") + title + QStringLiteral("»")
                           + (role.isEmpty() ? QString() : QStringLiteral(" на позиции ") + role) + QStringLiteral(" теперь ")
                           + newName + QStringLiteral(" вместо ") + person + u'.';
        co_await state.reply(text);
        if (!guard)
            co_return;
        const QString undone = QStringLiteral("Вернул ") + person + QStringLiteral(" на позицию.");
        state.offerUndo(person + QStringLiteral(" заменён"), [writeBack, id, orderId, before, undone, guard]() -> QCoro::Task<void> {
            co_await writeBack(id, orderId, before, undone, guard);
        });
        co_return;
    }
    const QString note = fieldText(intent, QStringLiteral("note"));
    if (note.isEmpty()) {
        const QString text = QStringLiteral("Что записать про ") + person + QStringLiteral(" на «") + title + QStringLiteral("»?");
        co_await state.reply(text);
        co_return;
    }
    const QVariant oldNote = position.value(QStringLiteral("note"));
    const Row before{{QStringLiteral("note"), oldNote.isNull() ? QVariant(QString()) : oldNote}};
    db->transaction([&](Database &txn) {
        txn.update(kAssigneesTable, Row{{QStringLiteral("note"), note}}, QStringLiteral("id = ?"), {id});
    });
    notifyDataChanged(ChangedRows{{orderId}});
    if (!guard)
        co_return;
    const QString text = QStringLiteral("Записал про ") + person + QStringLiteral(" на «") + title + QStringLiteral("»: ") + note;
    co_await state.reply(text);
    if (!guard)
        co_return;
    const QString undone = QStringLiteral("Убрал комментарий про ") + person + u'.';
    state.offerUndo(QStringLiteral("Комментарий про ") + person + QStringLiteral(" записан"),
                    [writeBack, id, orderId, before, undone, guard]() -> QCoro::Task<void> {
                        co_await writeBack(id, orderId, before, undone, guard);
                    });
}

} // namespace tarvolen
