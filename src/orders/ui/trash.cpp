#include "trash.h"

#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"

namespace tarvolen {

namespace {
Row deletedAt(const QVariant &value)
{
    Row r;
    r.insert(QStringLiteral("deletedAt"), value);
    return r;
}
} // namespace

QCoro::Task<void> trashOrderRow(qint64 id) { co_await updateNote(id, deletedAt(isoNow())); }
QCoro::Task<void> restoreOrderRow(qint64 id) { co_await updateNote(id, deletedAt(QVariant())); }
QCoro::Task<void> trashClientRow(qint64 id) { co_await updateClient(id, deletedAt(isoNow())); }
QCoro::Task<void> restoreClientRow(qint64 id) { co_await updateClient(id, deletedAt(QVariant())); }

} // namespace tarvolen
