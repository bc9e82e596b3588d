#include "ordercardstages.h"

#include "ordercard.h"

#include "team/teamrows.h"
#include "data/databaseservice.h"
#include "orders/checklist.h"
#include "orders/orderalarmhook.h"
#include "orders/orderstore.h"
#include "orders/steptime.h"
#include "platform/clock.h"
#include "platform/isotime.h"

#include <QPointer>

namespace tarvolen {

namespace {
// Finds the card's stage in the stored list: the same place when its text
// still matches there, else the first stage with that text.
int locateStage(const QList<QVariantMap> &stored, int index, const QString &text)
{
    if (index >= 0 && index < stored.size() && stored.at(index).value(QStringLiteral("text")).toString() == text)
        return index;
    for (int i = 0; i < stored.size(); ++i)
        if (stored.at(i).value(QStringLiteral("text")).toString() == text)
            return i;
    return -1;
}

// The roster as the picker shows it: every person (archived ones too) by name.
QVariantList memberChoices(const Rows &members)
{
    QVariantList out;
    for (const Row &m : members) {
        QVariantMap row = m;
        row.insert(QStringLiteral("recordId"), double(rowId(m)));
        row.insert(QStringLiteral("name"), m.value(QStringLiteral("name")).toString());
        row.insert(QStringLiteral("role"), m.value(QStringLiteral("role")).toString());
        out.append(row);
    }
    return out;
}
const char *const kNoMembersText = "Сначала добавьте участников в разделе Команда (меню вверху).";
} // namespace

QString stageTitle(const QVariantMap &stage)
{
    const QString title = stage.value(QStringLiteral("title")).toString().trimmed();
    if (!title.isEmpty())
        return title;
    QString t = stage.value(QStringLiteral("text")).toString();
    t.remove(QStringLiteral("❗ "));
    const auto m = ChecklistStepText::dueSuffixPattern().match(t);
    if (m.hasMatch())
        return m.captured(1).trimmed();
    return t;
}

QString formatStageText(const QVariantMap &stage, const QString &deadline)
{
    const QString marker =
        stage.value(QStringLiteral("priority")).toString().contains(u"высок") ? QStringLiteral("❗ ") : QString();
    QString suffix;
    if (auto due = stepEventTime(stage, deadline))
        suffix = QStringLiteral(" — до ") + formatDayMonth(due->date());
    return marker + stageTitle(stage) + suffix;
}

OrderCardStages::OrderCardStages(OrderCardState *card)
    : OrderCardSection(card)
{
}

void OrderCardStages::init(const QVariantMap &order)
{
    const DecodedStages decoded = decodeChecklist(order.value(QStringLiteral("checklist")).toString());
    m_stages = decoded.stages;
    m_unreadable = decoded.unreadable;
}

QVariantList OrderCardStages::view() const
{
    const QString deadline = order().value(QStringLiteral("deadline")).toString();
    QVariantList out;
    for (const QVariantMap &s : m_stages) {
        const QString member = s.value(QStringLiteral("memberName")).toString().trimmed();
        // The app's fonts lack the "❗" glyph: the view draws the marker itself.
        QString text = s.value(QStringLiteral("text")).toString();
        const bool urgent = text.startsWith(QStringLiteral("❗ "));
        if (urgent)
            text = text.mid(QStringLiteral("❗ ").size());
        out.append(QVariantMap{{QStringLiteral("text"), s.value(QStringLiteral("text"))},
                               {QStringLiteral("shownText"), text},
                               {QStringLiteral("urgent"), urgent},
                               {QStringLiteral("done"), s.value(QStringLiteral("done")).toBool()},
                               {QStringLiteral("memberName"), member},
                               {QStringLiteral("hasMember"), !member.isEmpty()},
                               // The day the reschedule picker opens on: the stage's due day, else today.
                               {QStringLiteral("dueDay"), QDate(stepEventTime(s, deadline).value_or(Clock::instance().now()).date())}});
    }
    return out;
}

void OrderCardStages::loadMemberChoices(int stageIndex)
{
    launch([](QPointer<OrderCardStages> self, int index) -> QCoro::Task<void> {
        if (!self || index < 0 || index >= self->m_stages.size())
            co_return;
        const Rows members = co_await listTeamMembers();
        if (!self || index >= self->m_stages.size())
            co_return;
        if (members.isEmpty()) {
            self->say(QString::fromUtf8(kNoMembersText));
            co_return;
        }
        const bool assigned = self->m_stages.at(index).value(QStringLiteral("memberId")).toLongLong() > 0;
        Q_EMIT self->card()->memberChoicesReady(index, memberChoices(members), assigned);
    }(this, stageIndex));
}

void OrderCardStages::loadTeamMemberChoices(bool allowClear)
{
    launch([](QPointer<OrderCardStages> self, bool clear) -> QCoro::Task<void> {
        const Rows members = co_await listTeamMembers();
        if (!self)
            co_return;
        if (members.isEmpty()) {
            self->say(QString::fromUtf8(kNoMembersText));
            co_return;
        }
        Q_EMIT self->card()->teamMemberChoicesReady(memberChoices(members), clear);
    }(this, allowClear));
}

QCoro::Task<bool> OrderCardStages::writeStages(std::function<bool(QList<QVariantMap> &)> change)
{
    QPointer<OrderCardStages> self(this);
    const auto id = orderId();
    if (!id) {
        // Shown on the card, stored nowhere.
        change(m_stages);
        Q_EMIT card()->stagesChanged();
        co_return false;
    }
    if (m_unreadable) {
        say(QStringLiteral("Чек-лист сохранён в виде, который карточка не читает, — правка закрыта, чтобы его не потерять"));
        co_return false;
    }
    // Apply the change to what is stored now: the assistant or another
    // screen may have written the list since the card opened.
    auto db = co_await DatabaseService::instance().getDatabase();
    const Rows stored = db->query(QStringLiteral("notes"), {QStringLiteral("checklist")}, QStringLiteral("id = ?"), {*id});
    const DecodedStages current = decodeChecklist(stored.value(0).value(QStringLiteral("checklist")).toString());
    if (!self)
        co_return false;
    if (current.unreadable) {
        self->m_stages.clear();
        self->m_unreadable = true;
        Q_EMIT self->card()->stagesChanged();
        self->say(QStringLiteral("Чек-лист сохранён в виде, который карточка не читает, — правка закрыта, чтобы его не потерять"));
        co_return false;
    }
    QList<QVariantMap> next = current.stages;
    const bool applied = change(next);
    if (!applied) {
        self->m_stages = current.stages;
        Q_EMIT self->card()->stagesChanged();
        co_return false;
    }
    const QString json = encodeChecklist(next);
    Row values;
    values.insert(QStringLiteral("checklist"), json);
    co_await updateNote(*id, values);
    if (self) {
        self->m_stages = next;
        self->orderRow().insert(QStringLiteral("checklist"), json);
        Q_EMIT self->card()->stagesChanged();
    }
    if (OrderAlarmHook::instance().stepsChanged) {
        const QString title = self ? self->order().value(QStringLiteral("title")).toString() : QString();
        const QString deadline = self ? self->order().value(QStringLiteral("deadline")).toString() : QString();
        co_await OrderAlarmHook::instance().stepsChanged(*id, title, deadline, next);
    }
    co_return true;
}

QCoro::Task<bool> OrderCardStages::add(QString text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        co_return false;
    std::function<bool(QList<QVariantMap> &)> change = [t](QList<QVariantMap> &list) {
        list.append(QVariantMap{{QStringLiteral("text"), t}, {QStringLiteral("done"), false}});
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

QCoro::Task<bool> OrderCardStages::toggleDone(int index)
{
    if (index < 0 || index >= m_stages.size())
        co_return false;
    const QString text = m_stages.at(index).value(QStringLiteral("text")).toString();
    const bool done = !m_stages.at(index).value(QStringLiteral("done")).toBool();
    std::function<bool(QList<QVariantMap> &)> change = [=](QList<QVariantMap> &list) {
        const int at = locateStage(list, index, text);
        if (at < 0)
            return false;
        list[at].insert(QStringLiteral("done"), done);
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

QCoro::Task<bool> OrderCardStages::remove(int index)
{
    if (index < 0 || index >= m_stages.size())
        co_return false;
    const QString text = m_stages.at(index).value(QStringLiteral("text")).toString();
    std::function<bool(QList<QVariantMap> &)> change = [=](QList<QVariantMap> &list) {
        const int at = locateStage(list, index, text);
        if (at < 0)
            return false;
        list.removeAt(at);
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

QCoro::Task<bool> OrderCardStages::reschedule(int index, QDate day)
{
    if (index < 0 || index >= m_stages.size() || !day.isValid())
        co_return false;
    const QString text = m_stages.at(index).value(QStringLiteral("text")).toString();
    const QString deadline = order().value(QStringLiteral("deadline")).toString();
    std::function<bool(QList<QVariantMap> &)> change = [=](QList<QVariantMap> &list) {
        const int at = locateStage(list, index, text);
        if (at < 0)
            return false;
        QVariantMap &s = list[at];
        s.insert(QStringLiteral("title"), stageTitle(s));
        s.insert(QStringLiteral("datetime"), toIsoLocal(QDateTime(day, QTime(10, 0))));
        s.insert(QStringLiteral("offsetDays"), QVariant::fromValue(nullptr));
        s.insert(QStringLiteral("text"), formatStageText(s, deadline));
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

QCoro::Task<bool> OrderCardStages::assignMember(int index, qint64 memberId, QString name)
{
    if (index < 0 || index >= m_stages.size())
        co_return false;
    const QString text = m_stages.at(index).value(QStringLiteral("text")).toString();
    std::function<bool(QList<QVariantMap> &)> change = [=](QList<QVariantMap> &list) {
        const int at = locateStage(list, index, text);
        if (at < 0)
            return false;
        if (memberId > 0) {
            list[at].insert(QStringLiteral("memberId"), memberId);
            list[at].insert(QStringLiteral("memberName"), name);
        } else {
            list[at].remove(QStringLiteral("memberId"));
            list[at].remove(QStringLiteral("memberName"));
        }
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

} // namespace tarvolen
