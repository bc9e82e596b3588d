#pragma once

#include "data/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tarvolen {

// An order's status is free text; every reader folds it through these
// functions so the board, the lists, the money and the advisor agree.
// Folding: done words ("заверш", "выполн", "готов") win over "отмен", which
// wins over "провер", which wins over "нов"; every other text, the insert
// default 'активна' included, is "В работе".
namespace status {
inline const QString kNew = QStringLiteral("Новые");
inline const QString kProgress = QStringLiteral("В работе");
inline const QString kReview = QStringLiteral("На проверке");
inline const QString kDone = QStringLiteral("Завершено");
inline const QString kCancelled = QStringLiteral("Отменено");
// What insertNote stores when the caller gives no status.
inline const QString kInsertDefault = QStringLiteral("активна");
} // namespace status

// The work board's columns and the targets of every move menu, in order.
// "Отменено" is never one of them.
const QStringList &boardStatuses();

// One of the five canonical labels; null counts as the empty text.
QString canonicalStatus(const QVariant &status);
bool isCancelledStatus(const QVariant &status);
bool isCompletedStatus(const QVariant &status);
// "new", "progress", "review", "done" or "cancelled".
QString statusKey(const QVariant &status);

// The order's `deadline` as a date-time; none when missing, blank, padded
// with blanks or not an ISO-8601 date.
std::optional<QDateTime> orderDeadline(const Row &order);

} // namespace tarvolen
