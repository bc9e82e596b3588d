#include "trashscreenstate.h"

#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "personal/personaltexts.h"
#include "orders/financeright.h"
#include "personal/trash/trash.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <QTimer>
#include <climits>

namespace tarvolen {

namespace {
const QString kTrashTag = QStringLiteral("trash");

QString trashText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

TrashScreenState::TrashScreenState(QObject *parent)
    : QObject(parent)
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, &TrashScreenState::reload);
    QTimer::singleShot(0, this, &TrashScreenState::reload);
}

void TrashScreenState::reload() { runDetached(loadTrash(), kTrashTag); }

QCoro::Task<void> TrashScreenState::loadTrash()
{
    QPointer<TrashScreenState> self(this);
    const Rows notes = co_await deletedNotes();
    const Rows clients = co_await deletedClients();
    if (!self)
        co_return;
    QVariantList orders;
    for (const Row &r : notes) {
        const QString title = trashText(r.value(QStringLiteral("title")));
        const double budget = parseAmount(trashText(r.value(QStringLiteral("amount"))));
        orders << QVariantMap{{QStringLiteral("id"), r.value(QStringLiteral("id")).toDouble()},
                              {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Без названия") : title},
                              {QStringLiteral("clientName"), trashText(r.value(QStringLiteral("clientName")))},
                              {QStringLiteral("budget"), budget > 0 ? formatMoney(budget) : QString()},
                              {QStringLiteral("eraseName"), r.value(QStringLiteral("title")).isNull() ? QStringLiteral("Заказ") : title}};
    }
    QVariantList people;
    for (const Row &r : clients) {
        const QString name = trashText(r.value(QStringLiteral("name")));
        people << QVariantMap{{QStringLiteral("id"), r.value(QStringLiteral("id")).toDouble()},
                              {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Без имени") : name},
                              {QStringLiteral("avatarName"), name.isEmpty() ? QStringLiteral("?") : name},
                              {QStringLiteral("phone"), trashText(r.value(QStringLiteral("phone")))},
                              {QStringLiteral("eraseName"), r.value(QStringLiteral("name")).isNull() ? QStringLiteral("Клиент") : name}};
    }
    self->m_orders = orders;
    self->m_clients = people;
    self->m_loading = false;
    Q_EMIT self->changed();
}

QString TrashScreenState::eraseQuestion(bool client, double id) const
{
    for (const QVariant &v : client ? m_clients : m_orders) {
        const QVariantMap m = v.toMap();
        if (m.value(QStringLiteral("id")).toDouble() == id)
            return QStringLiteral("«") + m.value(QStringLiteral("eraseName")).toString()
                + QStringLiteral("» исчезнет без возможности вернуть. Это действие необратимо.");
    }
    return {};
}

void TrashScreenState::restoreOrder(double id) { runDetached(restore(false, qint64(id)), kTrashTag); }
void TrashScreenState::restoreClient(double id) { runDetached(restore(true, qint64(id)), kTrashTag); }
void TrashScreenState::eraseOrder(double id) { runDetached(erase(false, qint64(id)), kTrashTag); }
void TrashScreenState::eraseClient(double id) { runDetached(erase(true, qint64(id)), kTrashTag); }
void TrashScreenState::emptyAll() { runDetached(emptyTrashNow(), kTrashTag); }

QCoro::Task<void> TrashScreenState::restore(bool client, qint64 id)
{
    QPointer<TrashScreenState> self(this);
    if (client)
        co_await tarvolen::restoreClient(id);
    else
        co_await restoreNote(id);
    if (!self)
        co_return;
    co_await self->loadTrash();
    if (self)
        Q_EMIT self->toast(client ? QStringLiteral("Клиент возвращён") : QStringLiteral("Заказ возвращён"));
}

QCoro::Task<void> TrashScreenState::erase(bool client, qint64 id)
{
    QPointer<TrashScreenState> self(this);
    QString refused;
    if (client)
        co_await deleteClientForever(id);
    else
        refused = co_await financeRefusalOf(deleteOrderForever(id));
    if (!self)
        co_return;
    if (!refused.isEmpty()) {
        Q_EMIT self->toast(refused);
        co_return;
    }
    co_await self->loadTrash();
    if (self)
        Q_EMIT self->toast(QStringLiteral("Удалён навсегда"));
}

QCoro::Task<void> TrashScreenState::emptyTrashNow()
{
    QPointer<TrashScreenState> self(this);
    const QString refused = co_await financeRefusalOf(emptyTrash());
    if (!self)
        co_return;
    if (!refused.isEmpty()) {
        Q_EMIT self->toast(refused);
        co_return;
    }
    co_await self->loadTrash();
    if (self)
        Q_EMIT self->toast(QStringLiteral("Корзина очищена"));
}

int TrashScreenState::gridColumns(double width) const { return tarvolen::gridColumns(width, 330, 10, INT_MAX).columns; }
double TrashScreenState::gridCardWidth(double width) const { return tarvolen::gridColumns(width, 330, 10, INT_MAX).cardWidth; }

} // namespace tarvolen
