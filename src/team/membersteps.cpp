#include "membersteps.h"

#include "teamrows.h"

#include "orders/steptime.h"
#include "platform/isotime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace tarvolen {

namespace {
QString stepTitleOf(const QString &ownTitle, QString text)
{
    const QString title = ownTitle.trimmed();
    if (!title.isEmpty())
        return title;
    text.remove(QStringLiteral("❗ "));
    return ChecklistStepText::withoutDueSuffix(text).trimmed();
}
} // namespace

QString stepDisplayTitle(const QVariantMap &step)
{
    return stepTitleOf(step.value(QStringLiteral("title")).toString(), step.value(QStringLiteral("text")).toString());
}

namespace {
QString stepRowText(const Row &r, const QString &key) { return r.value(key).toString(); }

bool stepOrderFinished(const QString &status)
{
    const QString s = status.toLower();
    for (const char *w : {"заверш", "выполн", "готов", "отмен"})
        if (s.contains(QString::fromUtf8(w)))
            return true;
    return false;
}
} // namespace

TeamNoteSteps teamNoteSteps(const Row &row)
{
    TeamNoteSteps n;
    n.id = teamIntField(row.value(QStringLiteral("id")));
    n.type = stepRowText(row, QStringLiteral("type"));
    n.status = stepRowText(row, QStringLiteral("status"));
    n.deadline = stepRowText(row, QStringLiteral("deadline"));
    n.checklist = stepRowText(row, QStringLiteral("checklist"));
    n.title = row.value(QStringLiteral("title"));
    n.deleted = !stepRowText(row, QStringLiteral("deletedAt")).trimmed().isEmpty();
    return n;
}

MemberStepSummaries summarizeMemberSteps(const Rows &rows, const QDateTime &now)
{
    QList<TeamNoteSteps> notes;
    notes.reserve(rows.size());
    for (const Row &row : rows)
        notes.append(teamNoteSteps(row));
    return summarizeMemberSteps(notes, now);
}

MemberStepSummaries summarizeMemberSteps(const QList<TeamNoteSteps> &notes, const QDateTime &nowGiven)
{
    // Fixed-offset instants throughout: a local-time QDateTime asks the C
    // library for the zone at every comparison, once per step here.
    const QDateTime now = asInstant(nowGiven);
    // Steps of one deadline often share a suffix day: each (deadline, day,
    // month) is turned into a moment once.
    QHash<QString, std::optional<QDateTime>> suffixMoments;
    auto suffixDue = [&](const QString &text, const QString &deadlineText, const QDateTime &deadline) -> std::optional<QDateTime> {
        // The suffix is the text after the last " — до "; the pattern decides
        // whether it is one, once per (deadline, suffix).
        static const QString marker = QStringLiteral(" — до ");
        const qsizetype cut = text.lastIndexOf(marker);
        if (cut < 0)
            return std::nullopt;
        const QString key = deadlineText + QLatin1Char('|') + QStringView(text).mid(cut + marker.size()) +
                            (text.left(cut).contains(QLatin1Char('\n')) ? QStringLiteral("|n") : QString());
        auto it = suffixMoments.constFind(key);
        if (it != suffixMoments.constEnd())
            return *it;
        const std::optional<QDateTime> at = nearestDueFromSuffix(text, deadline);
        suffixMoments.insert(key, at);
        return at;
    };
    QList<qint64> openOrder, doneOrder;
    QHash<qint64, MemberStepSummary> acc;
    std::optional<QDateTime> nextDue;
    for (const TeamNoteSteps &note : notes) {
        if (!note.type.contains(QStringLiteral("задач")))
            continue;
        if (note.deleted)
            continue;
        if (stepOrderFinished(note.status))
            continue;
        const QString &checklist = note.checklist;
        if (checklist.trimmed().isEmpty())
            continue;
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(checklist.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray())
            continue;
        const QString &deadlineText = note.deadline;
        const QDateTime deadline = parseIsoInstant(deadlineText);
        const qint64 orderId = note.id;
        const QVariant &titleValue = note.title;
        const QString orderTitle = titleValue.isNull() ? QStringLiteral("Заказ") : titleValue.toString();
        const QJsonArray steps = doc.array();
        for (const QJsonValue &v : steps) {
            if (!v.isObject())
                continue;
            const QJsonObject step = v.toObject();
            const qint64 member = teamIntField(step.value(QLatin1String("memberId")).toVariant());
            if (member < 1)
                continue;
            MemberStepSummary &s = acc[member];
            if (step.value(QLatin1String("done")).isBool() && step.value(QLatin1String("done")).toBool()) {
                if (s.done == 0 && s.open == 0)
                    doneOrder << member;
                ++s.done;
                continue;
            }
            if (s.open == 0)
                openOrder << member;
            ++s.open;
            const QJsonValue datetime = step.value(QLatin1String("datetime"));
            const QJsonValue offsetDays = step.value(QLatin1String("offsetDays"));
            std::optional<QDateTime> due;
            if (!datetime.isUndefined() || !offsetDays.isUndefined()) {
                QVariantMap timing;
                if (!datetime.isUndefined())
                    timing.insert(QStringLiteral("datetime"), datetime.toVariant());
                if (!offsetDays.isUndefined())
                    timing.insert(QStringLiteral("offsetDays"), offsetDays.toVariant());
                due = stepEventTime(timing, deadlineText);
            }
            const QString text = step.value(QLatin1String("text")).toString();
            if (!due && deadline.isValid())
                due = suffixDue(text, deadlineText, deadline);
            if (!due)
                continue;
            if (!(*due < now)) {
                if (!nextDue || *due < *nextDue)
                    nextDue = *due;
                continue;
            }
            s.overdue << OverdueStep{orderId, orderTitle, stepTitleOf(step.value(QLatin1String("title")).toVariant().toString(), text),
                                     *due};
        }
    }
    MemberStepSummaries out;
    out.ids = openOrder;
    for (qint64 id : doneOrder)
        if (acc.value(id).open == 0)
            out.ids << id;
    out.byId = acc;
    out.nextDue = nextDue;
    return out;
}

} // namespace tarvolen
