#pragma once

#include "data/database.h"

#include <QCoroTask>

namespace tarvolen {

// A notes or clients row is in the trash while its `deletedAt` holds the local
// ISO time it was trashed. None of these signals a data change or touches
// alarms: the alarm planner's resync follows the change pulse.

// Set `deletedAt` to now, also when the row is already trashed (the time moves).
QCoro::Task<int> trashNote(qint64 id);
QCoro::Task<int> trashClient(qint64 id);
// Clear `deletedAt`; a live row stays as it is.
QCoro::Task<int> restoreNote(qint64 id);
QCoro::Task<int> restoreClient(qint64 id);

// Trashed rows, all columns, most recently trashed first.
QCoro::Task<Rows> deletedNotes();
QCoro::Task<Rows> deletedClients();
// Trashed notes plus trashed clients.
QCoro::Task<qint64> trashCount();

// Deletes the order's expenses, assignments and work sessions, then the row,
// in one transaction: a failure leaves the order whole. Payments stay.
// Answers the notes rows deleted. Does not check `deletedAt`. An order that
// carries money (amount, fee, tax, expenses, pay) needs the finance right.
QCoro::Task<int> deleteOrderForever(qint64 id);
QCoro::Task<int> deleteClientForever(qint64 id);
// Every trashed note through deleteOrderForever, one committed at a time,
// then every trashed client. A failure stops there: the notes before it stay
// erased, the failing one stays whole in the trash. Without the finance right
// a trash holding an order that carries money is refused before any erase.
QCoro::Task<void> emptyTrash();

// The same on an open handle.
int trashNote(Database &db, qint64 id);
int trashClient(Database &db, qint64 id);
int restoreNote(Database &db, qint64 id);
int restoreClient(Database &db, qint64 id);
Rows deletedNotes(Database &db);
Rows deletedClients(Database &db);
qint64 trashCount(Database &db);
int deleteOrderForever(Database &db, qint64 id);
int deleteClientForever(Database &db, qint64 id);

} // namespace tarvolen
