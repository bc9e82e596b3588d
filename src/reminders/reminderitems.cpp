#include "reminderitems.h"

#include "orders/orderstatus.h"
#include "orders/steptime.h"
#include "platform/isotime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvolen {

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kMsPerMinute = 60000;

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Exact durations, read back on the local clock of the moment they land on.
QDateTime shifted(const QDateTime &t, qint64 ms) { return toLocalInstant(t.addMSecs(ms)); }

bool isDateOnlyTime(const QDateTime &t) { return t.time().hour() == 0 && t.time().minute() == 0; }

QDateTime atTenOf(const QDate &d) { return localInstant(d, QTime(10, 0)); }

// A date the data can hold: ISO text has four-digit years.
std::optional<QDateTime> readMoment(const QVariant &v)
{
    const QDateTime t = parseIsoInstant(textOf(v));
    if (!t.isValid() || t.date().year() < 1 || t.date().year() > 9999)
        return std::nullopt;
    return t;
}

ReminderItem item(const QDateTime &at, const QString &title, const QString &body, NotifyKind kind, bool loud,
                  qint64 refId, const QString &slot)
{
    return ReminderItem{at, title, body, kind, loud, refId, slot};
}

QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isNull() || v.isUndefined())
        return {};
    return v.toVariant().toString();
}

} // namespace

bool isFinishedReminderStatus(const QVariant &status)
{
    const QString s = textOf(status).toLower();
    return s.contains(u"заверш") || s.contains(u"отмен") || isCompletedStatus(status);
}

QList<ReminderItem> buildOrderReminderItems(const Rows &rows, bool withDeadlines, bool withEscalation,
                                            bool withStages)
{
    QList<ReminderItem> out;
    for (const Row &row : rows) {
        if (isFinishedReminderStatus(row.value(QStringLiteral("status"))))
            continue;
        const QString title = textOf(row.value(QStringLiteral("title")));
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        if (withDeadlines) {
            if (const auto start = readMoment(row.value(QStringLiteral("datetime")))) {
                const QString location = textOf(row.value(QStringLiteral("location"))).trimmed();
                out.append(item(*start, QStringLiteral("Срок: ") + title,
                                location.isEmpty() ? QStringLiteral("Пора заняться заказом")
                                                   : QStringLiteral("Локация: ") + location,
                                NotifyKind::deadline, true, id, QStringLiteral("due")));
                out.append(item(shifted(*start, -kMsPerDay), QStringLiteral("Завтра: ") + title,
                                QStringLiteral("Напоминание за день"), NotifyKind::deadline, false, id,
                                QStringLiteral("due-1d")));
                if (withEscalation) {
                    out.append(item(shifted(*start, 10 * kMsPerMinute), QStringLiteral("Всё ещё ждёт: ") + title,
                                    QStringLiteral("Срок прошёл 10 минут назад"), NotifyKind::deadline, true, id,
                                    QStringLiteral("due-nag0")));
                    out.append(item(shifted(*start, 20 * kMsPerMinute),
                                    QStringLiteral("Алё, задача горит: ") + title,
                                    QStringLiteral("Срок прошёл 20 минут назад"), NotifyKind::deadline, true, id,
                                    QStringLiteral("due-nag1")));
                }
            }
            if (const auto deadline = readMoment(row.value(QStringLiteral("deadline")))) {
                // A deadline without a time of day rings in the morning, not at midnight.
                const QDateTime ship = isDateOnlyTime(*deadline) ? atTenOf(deadline->date()) : *deadline;
                out.append(item(ship, QStringLiteral("Сдача: ") + title, QStringLiteral("Срок сдачи сегодня"),
                                NotifyKind::deadline, true, id, QStringLiteral("ship")));
                out.append(item(shifted(ship, -kMsPerDay), QStringLiteral("Завтра сдача: ") + title,
                                QStringLiteral("Напоминание за день"), NotifyKind::deadline, false, id,
                                QStringLiteral("ship-1d")));
            }
        }
        if (withStages)
            out.append(buildStepReminderItems(id, title, textOf(row.value(QStringLiteral("deadline"))),
                                              textOf(row.value(QStringLiteral("checklist")))));
    }
    return out;
}

QList<ReminderItem> buildStepReminderItems(qint64 rowId, const QString &orderTitle, const QString &deadlineText,
                                           const QString &checklistText)
{
    QList<ReminderItem> out;
    if (checklistText.trimmed().isEmpty())
        return out;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(checklistText.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return out;
    const std::optional<QDateTime> deadline = readMoment(deadlineText);
    int j = -1;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            continue;
        ++j;
        const QJsonObject step = v.toObject();
        // Only the boolean counts: a "true" text is a step nobody ticked.
        if (step.value(QStringLiteral("done")) == QJsonValue(true))
            continue;
        const QString text = jsonText(step.value(QStringLiteral("text")));
        std::optional<QDateTime> at = stepEventTime(step.toVariantMap(), deadlineText);
        if (!at && deadline)
            at = nearestDueFromSuffix(text, *deadline);
        if (!at)
            continue;
        if (isDateOnlyTime(*at))
            at = atTenOf(at->date());
        QString stepTitle = jsonText(step.value(QStringLiteral("title")));
        if (stepTitle.isEmpty()) {
            stepTitle = ChecklistStepText::withoutDueSuffix(text);
            stepTitle.remove(QStringLiteral("❗ "));
        }
        const QString slot = QStringLiteral("stage") + QString::number(j);
        out.append(item(*at, QStringLiteral("Этап: ") + stepTitle, QStringLiteral("Проект «") + orderTitle + u'»',
                        NotifyKind::stage, false, rowId, slot));
        out.append(item(shifted(atTenOf(at->date()), -kMsPerDay), QStringLiteral("Завтра этап: ") + stepTitle,
                        QStringLiteral("Проект «") + orderTitle + QStringLiteral("» — подготовься"),
                        NotifyKind::stage, false, rowId, slot + QStringLiteral("-1d")));
    }
    return out;
}

bool compareReminderItems(const ReminderItem &a, const ReminderItem &b) { return a.at < b.at; }

bool isReminderDue(const ReminderItem &item, const QDateTime &cursor, const QDateTime &now)
{
    return item.at.isValid() && cursor < item.at && item.at <= now;
}

} // namespace tarvolen
