#include "orderteam.h"

#include "diagnostics/log/detached.h"
#include "orders/financeright.h"
#include "team/teamrows.h"
#include "ui/format/moneyformat.h"

#include <QPointer>

namespace tarvolen {

namespace {
const QString kOrderTeamTag = QStringLiteral("team");

QString capitalisedRole(const QString &role)
{
    if (role.isEmpty())
        return role;
    return role.left(1).toUpper() + role.mid(1);
}
} // namespace

OrderTeamBlock::OrderTeamBlock(QObject *parent)
    : QObject(parent)
{
}

void OrderTeamBlock::setOrderId(double id)
{
    if (qint64(id) == m_orderId)
        return;
    m_orderId = qint64(id);
    Q_EMIT orderIdChanged();
    reload();
}

QVariantMap OrderTeamBlock::rowView(const Row &r)
{
    const QString role = r.value(QStringLiteral("role")).toString().trimmed();
    const QString name = r.value(QStringLiteral("memberName")).toString();
    const QString note = r.value(QStringLiteral("note")).toString();
    QVariantMap v{{QStringLiteral("id"), double(teamIntField(r.value(QStringLiteral("id"))))},
                  {QStringLiteral("memberName"), name},
                  {QStringLiteral("note"), note}};
    if (isRolePlaceholder(r)) {
        v.insert(QStringLiteral("kind"), QStringLiteral("open"));
        v.insert(QStringLiteral("title"), role.isEmpty() ? QStringLiteral("Роль") : capitalisedRole(role));
        v.insert(QStringLiteral("subtitle"), QStringLiteral("Роль не назначена"));
    } else if (!role.isEmpty()) {
        v.insert(QStringLiteral("kind"), QStringLiteral("filled"));
        v.insert(QStringLiteral("title"), capitalisedRole(role));
        v.insert(QStringLiteral("subtitle"), note.isEmpty() ? name : name + QStringLiteral(" · ") + note);
    } else {
        v.insert(QStringLiteral("kind"), QStringLiteral("person"));
        v.insert(QStringLiteral("title"), name);
        v.insert(QStringLiteral("subtitle"), note.isEmpty() ? QStringLiteral("Заметка не добавлена") : note);
    }
    return v;
}

Row OrderTeamBlock::rowById(qint64 id) const
{
    for (const Row &r : m_rows)
        if (teamIntField(r.value(QStringLiteral("id"))) == id)
            return r;
    return {};
}

void OrderTeamBlock::reload() { runDetached(loadOrderRoles(), kOrderTeamTag); }

QCoro::Task<void> OrderTeamBlock::loadOrderRoles()
{
    if (m_orderId < 1)
        co_return;
    QPointer<OrderTeamBlock> self(this);
    const qint64 id = m_orderId;
    Rows rows = co_await listOrderAssignments(id);
    if (!self || self->m_orderId != id)
        co_return;
    self->m_rows = rows;
    self->m_view.clear();
    for (const Row &r : rows)
        self->m_view << rowView(r);
    Q_EMIT self->changed();
}

void OrderTeamBlock::addMember(double memberId, const QString &name)
{
    if (m_orderId < 1)
        return;
    QPointer<OrderTeamBlock> self(this);
    const qint64 order = m_orderId, member = qint64(memberId);
    runDetached(
        [self, order, member, name]() -> QCoro::Task<void> {
            co_await assignMemberToOrder(order, member, name, QString());
            if (self)
                co_await self->loadOrderRoles();
        },
        kOrderTeamTag);
}

void OrderTeamBlock::fillSlot(double rowId, double memberId, const QString &name)
{
    const Row row = rowById(qint64(rowId));
    if (row.isEmpty())
        return;
    const QString role = row.value(QStringLiteral("role")).toString().trimmed();
    const QString text = role.isEmpty() ? name + QStringLiteral(" в команде проекта.")
                                        : name + QStringLiteral(" на роли «") + role + QStringLiteral("». Роль остаётся за проектом.");
    QPointer<OrderTeamBlock> self(this);
    const qint64 id = qint64(rowId), member = qint64(memberId);
    runDetached(
        [self, id, member, name, text]() -> QCoro::Task<void> {
            co_await setAssignmentMember(id, member, name);
            if (!self)
                co_return;
            co_await self->loadOrderRoles();
            if (self)
                Q_EMIT self->snack(text);
        },
        kOrderTeamTag);
}

void OrderTeamBlock::removeRow(double rowId)
{
    const Row row = rowById(qint64(rowId));
    if (row.isEmpty())
        return;
    QPointer<OrderTeamBlock> self(this);
    const qint64 id = qint64(rowId);
    if (isFilledSlot(row)) {
        const QString text = row.value(QStringLiteral("memberName")).toString() + QStringLiteral(" снят(а) с роли «") +
                             row.value(QStringLiteral("role")).toString().trimmed() +
                             QStringLiteral("». Позиция осталась, удалить её можно крестиком у пустой роли.");
        runDetached(
            [self, id, text]() -> QCoro::Task<void> {
                co_await unassignMember(id);
                if (!self)
                    co_return;
                co_await self->loadOrderRoles();
                if (self)
                    Q_EMIT self->snack(text);
            },
            kOrderTeamTag);
        return;
    }
    runDetached(
        [self, id]() -> QCoro::Task<void> {
            const QString refused = co_await financeRefusalOf(deleteAssignment(id));
            if (!self)
                co_return;
            if (!refused.isEmpty())
                Q_EMIT self->snack(refused);
            co_await self->loadOrderRoles();
        },
        kOrderTeamTag);
}

QString OrderTeamBlock::removeQuestion(double rowId) const
{
    const Row row = rowById(qint64(rowId));
    // Only a deleted row that holds pay loses money; a filled slot keeps its row.
    if (row.isEmpty() || isFilledSlot(row) || teamAmountField(row.value(QStringLiteral("amount"))) == 0)
        return {};
    const QString name = row.value(QStringLiteral("memberName")).toString().trimmed();
    const QString who = name.isEmpty() ? QStringLiteral("позицию") : name;
    return QStringLiteral("Убрать ") + who + QStringLiteral(" из заказа? Оплата ") +
           formatMoney(teamAmountField(row.value(QStringLiteral("amount")))) + QStringLiteral(" по нему удалится.");
}

void OrderTeamBlock::saveNote(double rowId, const QString &text)
{
    QPointer<OrderTeamBlock> self(this);
    const qint64 id = qint64(rowId);
    const QString note = text.trimmed();
    runDetached(
        [self, id, note]() -> QCoro::Task<void> {
            co_await setAssignmentNote(id, note);
            if (self)
                co_await self->loadOrderRoles();
        },
        kOrderTeamTag);
}

} // namespace tarvolen
