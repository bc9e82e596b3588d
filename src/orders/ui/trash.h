#pragma once

#include <QCoroTask>

namespace tarvolen {

// Moving an order or a client to the trash and back: `deletedAt` set to now
// or cleared. The screens here use these until the trash has its own service;
// none signals a data change (the change poll notices).
QCoro::Task<void> trashOrderRow(qint64 id);
QCoro::Task<void> restoreOrderRow(qint64 id);
QCoro::Task<void> trashClientRow(qint64 id);
QCoro::Task<void> restoreClientRow(qint64 id);

} // namespace tarvolen
