#include "timeintents.h"

#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "orderrefs.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "time/worksessions.h"
#include "ui/datetexts.h"

#include <QPointer>
#include <QRegularExpression>

namespace tarvolen {

namespace {

const QString kTimeSessionsTable = QStringLiteral("work_sessions");

QString timeRowText(const Row &row, const char *key) { return row.value(QString::fromLatin1(key)).toString(); }

QString timeOrderTitle(const Row &order)
{
    const QString t = timeRowText(order, "title");
    return t.isEmpty() ? QStringLiteral("Без названия") : t;
}

} // namespace

std::optional<qint64> readWholeMinutes(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*(\\d{1,6})\\s*(мин[а-яё]*\\.?)?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 minutes = m.captured(1).toLongLong();
    if (minutes <= 0)
        return std::nullopt;
    return minutes;
}

QString spokenDurationText(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" мин");
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + QStringLiteral(" ч");
    return QString::number(minutes / 60) + QStringLiteral(" ч ") + QString::number(minutes % 60) + QStringLiteral(" мин");
}

QDateTime spokenEntryEnd(const QString &datetime, const QDateTime &now)
{
    const std::optional<QDateTime> end = readIntentDate(datetime);
    if (!end || *end > now)
        return now;
    return *end;
}

QCoro::Task<void> applyWorklogIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const std::optional<qint64> minutes = readWholeMinutes(fieldText(intent, QStringLiteral("minutes")));
    if (!minutes) {
        const QString unclear = QStringLiteral("Не понял, сколько времени. Скажите часы или минуты.");
        co_await state.reply(unclear);
        co_return;
    }
    // A named order is looked up by its name only: «4 часа по Ромашке»
    // never lands on another order when Ромашка is not found.
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await resolveOrder(state, ref);
    if (!guard)
        co_return;
    if (!order) {
        const QString text = QStringLiteral("Не нашёл заказ")
                           + (ref.isEmpty() ? QString() : QStringLiteral(" по «") + ref + QStringLiteral("»"))
                           + QStringLiteral(" — по какому проекту записать время?");
        co_await state.reply(text);
        co_return;
    }
    const qint64 orderId = order->value(QStringLiteral("id")).toLongLong();
    state.lastOrderId = orderId;
    const QString title = timeOrderTitle(*order);
    const QDateTime now = Clock::instance().now();
    const QDateTime end = spokenEntryEnd(fieldText(intent, QStringLiteral("datetime")), now);
    const QString stage = fieldText(intent, QStringLiteral("stage"));
    const QString member = fieldText(intent, QStringLiteral("member"));
    WorkSessionExtras extras;
    extras.endedAt = end;
    extras.note = kSpokenNote;
    extras.memberName = member.isEmpty() ? QString() : member;
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) {
        recordWorkSessionOn(txn, orderId, *minutes * 60, stage.isEmpty() ? QString() : stage, extras);
    });
    notifyDataChanged(ChangedRows{{orderId}});
    if (!guard)
        co_return;
    const QString day = isSameDay(end, now) ? QStringLiteral("сегодня") : formatDayMonth(end.date());
    const QString text = QStringLiteral("Записал ") + spokenDurationText(*minutes) + u' ' + day + QStringLiteral(" по «") + title
                       + QStringLiteral("»") + (stage.isEmpty() ? QString() : QStringLiteral(" (") + stage + u')')
                       + (member.isEmpty() ? QString() : QStringLiteral(", работал: ") + member) + u'.';
    co_await state.reply(text);
}

QCoro::Task<void> applyWorkEditIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await resolveOrderOrSay(state, ref, QStringLiteral("правим время"));
    if (!guard || !order)
        co_return;
    const qint64 orderId = order->value(QStringLiteral("id")).toLongLong();
    const QString title = timeOrderTitle(*order);
    const QString match = fieldText(intent, QStringLiteral("match"));
    const Rows sessions = co_await workSessionsOfOrder(orderId);
    if (!guard)
        co_return;
    Rows finished;
    for (const Row &s : sessions)
        if (!timeRowText(s, "endedAt").trimmed().isEmpty())
            finished << s;
    const Rows picked = pickRows(finished, match, {QStringLiteral("stageTitle"), QStringLiteral("memberName"), QStringLiteral("note")});
    if (picked.isEmpty()) {
        const QString text = finished.isEmpty()
                                 ? QString(QStringLiteral("По «") + title + QStringLiteral("» записанного времени нет — ничего не тронул."))
                                 : QString(QStringLiteral("Не нашёл запись времени «") + match + QStringLiteral("» по «") + title
                                           + QStringLiteral("»."));
        co_await state.reply(text);
        co_return;
    }
    if (picked.size() > 1) {
        QStringList lengths;
        for (int i = 0; i < picked.size() && i < 5; ++i)
            lengths << formatDurationShort(wholeSecondsOf(picked[i].value(QStringLiteral("seconds"))));
        const QString text = QStringLiteral("Подходит несколько записей времени: ") + lengths.join(QStringLiteral(" · "))
                           + QStringLiteral(". Скажите точнее (этап или день) — пока ничего не тронул.");
        co_await state.reply(text);
        co_return;
    }
    const Row old = picked.first();
    const qint64 id = old.value(QStringLiteral("id")).toLongLong();
    const qint64 oldSeconds = wholeSecondsOf(old.value(QStringLiteral("seconds")));
    const QString oldLength = formatDurationShort(oldSeconds);
    auto db = co_await DatabaseService::instance().getDatabase();

    if (fieldText(intent, QStringLiteral("op")) == QLatin1String("delete")) {
        db->transaction([&](Database &txn) { txn.remove(kTimeSessionsTable, QStringLiteral("id = ?"), {id}); });
        notifyDataChanged(ChangedRows{{orderId}});
        if (!guard)
            co_return;
        const QString text = QStringLiteral("Убрал ") + oldLength + QStringLiteral(" по «") + title + QStringLiteral("».");
        co_await state.reply(text);
        if (!guard)
            co_return;
        state.offerUndo(QStringLiteral("Время ") + oldLength + QStringLiteral(" убрано"),
                        [guard, old, orderId, oldSeconds, title]() -> QCoro::Task<void> {
                            WorkSessionExtras extras;
                            extras.endedAt = parseIsoDateTime(timeRowText(old, "endedAt"));
                            const QString member = timeRowText(old, "memberName");
                            extras.memberName = member.isEmpty() ? QString() : member;
                            const QString note = timeRowText(old, "note");
                            // A stored note comes back as it was; none comes back empty, never as "focus".
                            extras.note = note.isEmpty() ? QStringLiteral("") : note;
                            const QString stage = timeRowText(old, "stageTitle");
                            auto db = co_await DatabaseService::instance().getDatabase();
                            db->transaction([&](Database &txn) {
                                recordWorkSessionOn(txn, orderId, oldSeconds, stage.isEmpty() ? QString() : stage, extras);
                            });
                            notifyDataChanged(ChangedRows{{orderId}});
                            if (!guard)
                                co_return;
                            const QString undone = QStringLiteral("Вернул время по «") + title + QStringLiteral("».");
                            co_await guard->reply(undone);
                        });
        co_return;
    }
    Row changes;
    QStringList parts;
    qint64 newSeconds = 0;
    if (const std::optional<qint64> minutes = readWholeMinutes(fieldText(intent, QStringLiteral("minutes")))) {
        newSeconds = *minutes * 60;
        changes.insert(QStringLiteral("seconds"), newSeconds);
        const QDateTime end = parseIsoDateTime(timeRowText(old, "endedAt"));
        if (end.isValid())
            changes.insert(QStringLiteral("startedAt"), toIsoLocal(end.addSecs(-newSeconds)));
        parts << formatDurationShort(newSeconds) + QStringLiteral(" (было ") + oldLength + u')';
    }
    const QString stage = fieldText(intent, QStringLiteral("stage"));
    if (!stage.isEmpty()) {
        changes.insert(QStringLiteral("stageTitle"), stage);
        parts << QStringLiteral("вид работы «") + stage + QStringLiteral("»");
    }
    if (changes.isEmpty()) {
        const QString text = QStringLiteral("Не понял, что править в записи времени.");
        co_await state.reply(text);
        co_return;
    }
    db->transaction([&](Database &txn) { txn.update(kTimeSessionsTable, changes, QStringLiteral("id = ?"), {id}); });
    notifyDataChanged(ChangedRows{{orderId}});
    if (!guard)
        co_return;
    const QString text = QStringLiteral("Поправил время по «") + title + QStringLiteral("»: ") + parts.join(QStringLiteral(" · ")) + u'.';
    co_await state.reply(text);
    if (!guard)
        co_return;
    const Row before{{QStringLiteral("seconds"), old.value(QStringLiteral("seconds"))},
                     {QStringLiteral("startedAt"), old.value(QStringLiteral("startedAt"))},
                     {QStringLiteral("stageTitle"), old.value(QStringLiteral("stageTitle"))}};
    state.offerUndo(QStringLiteral("Время по «") + title + QStringLiteral("» изменено"),
                    [guard, id, orderId, before]() -> QCoro::Task<void> {
                        auto db = co_await DatabaseService::instance().getDatabase();
                        db->transaction([&](Database &txn) { txn.update(kTimeSessionsTable, before, QStringLiteral("id = ?"), {id}); });
                        notifyDataChanged(ChangedRows{{orderId}});
                        if (!guard)
                            co_return;
                        const QString undone = QStringLiteral("Вернул время как было.");
                        co_await guard->reply(undone);
                    });
}

} // namespace tarvolen
