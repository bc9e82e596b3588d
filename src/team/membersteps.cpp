#include "membersteps.h"

#include "teamrows.h"

#include "orders/steptime.h"
#include "platform/isotime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace tarvolen {

QString stepDisplayTitle(const QVariantMap &step)
{
    const QString title = step.value(QStringLiteral("title")).toString().trimmed();
    if (!title.isEmpty())
        return title;
    QString text = step.value(QStringLiteral("text")).toString();
    text.remove(QStringLiteral("❗ "));
    return ChecklistStepText::withoutDueSuffix(text).trimmed();
}

namespace {
QString textOf(const Row &r, const QString &key) { return r.value(key).toString(); }

bool isFinishedStatus(const QString &status)
{
    const QString s = status.toLower();
    for (const char *w : {"заверш", "выполн", "готов", "отмен"})
        if (s.contains(QString::fromUtf8(w)))
            return true;
    return false;
}
} // namespace

MemberStepSummaries summarizeMemberSteps(const Rows &rows, const QDateTime &now)
{
    QList<qint64> openOrder, doneOrder;
    QHash<qint64, MemberStepSummary> acc;
    for (const Row &row : rows) {
        if (!textOf(row, QStringLiteral("type")).contains(QStringLiteral("задач")))
            continue;
        if (!textOf(row, QStringLiteral("deletedAt")).trimmed().isEmpty())
            continue;
        if (isFinishedStatus(textOf(row, QStringLiteral("status"))))
            continue;
        const QString checklist = textOf(row, QStringLiteral("checklist"));
        if (checklist.trimmed().isEmpty())
            continue;
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(checklist.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray())
            continue;
        const QString deadlineText = textOf(row, QStringLiteral("deadline"));
        const QDateTime deadline = parseIsoDateTime(deadlineText);
        const qint64 orderId = teamIntField(row.value(QStringLiteral("id")));
        const QVariant titleValue = row.value(QStringLiteral("title"));
        const QString orderTitle = titleValue.isNull() ? QStringLiteral("Заказ") : titleValue.toString();
        const QJsonArray steps = doc.array();
        for (const QJsonValue &v : steps) {
            if (!v.isObject())
                continue;
            const QVariantMap step = v.toObject().toVariantMap();
            const qint64 member = teamIntField(step.value(QStringLiteral("memberId")));
            if (member < 1)
                continue;
            const QVariant done = step.value(QStringLiteral("done"));
            MemberStepSummary &s = acc[member];
            if (done.typeId() == QMetaType::Bool && done.toBool()) {
                if (s.done == 0 && s.open == 0)
                    doneOrder << member;
                ++s.done;
                continue;
            }
            if (s.open == 0)
                openOrder << member;
            ++s.open;
            std::optional<QDateTime> due = stepEventTime(step, deadlineText);
            if (!due && deadline.isValid())
                due = nearestDueFromSuffix(step.value(QStringLiteral("text")).toString(), deadline);
            if (!due || !(*due < now))
                continue;
            s.overdue << OverdueStep{orderId, orderTitle, stepDisplayTitle(step), *due};
        }
    }
    MemberStepSummaries out;
    out.ids = openOrder;
    for (qint64 id : doneOrder)
        if (acc.value(id).open == 0)
            out.ids << id;
    out.byId = acc;
    return out;
}

} // namespace tarvolen
