#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

namespace tarvolen {

// Rows of `team_members` (the people) and `task_assignees` (a person's place
// on an order, or an open slot of a role). None of these operations signals a
// data change: the screen that wrote reloads itself, the others follow the
// change pulse. Column maps hold column names as keys; any other key is
// refused before SQL is built.

inline const QString kTeamMembersTable = QStringLiteral("team_members");
inline const QString kAssigneesTable = QStringLiteral("task_assignees");

// An integer field of a synced row: integers as they are, anything else read
// as the text of a whole number; missing or unreadable is 0.
qint64 teamIntField(const QVariant &v);
// An amount field: parseAmount of its text; missing, junk or non-finite is 0.
double teamAmountField(const QVariant &v);

// Open slot: no person (memberId 0 or missing) and no name.
bool isRolePlaceholder(const Row &assignment);
// A person in a slot with a role.
bool isFilledSlot(const Row &assignment);
// A person on the order without a role.
bool isPersonWithoutRole(const Row &assignment);

// On an open handle (one transaction can hold several).
Rows listTeamMembers(Database &db);
Rows listAllAssignments(Database &db);
Rows listOrderAssignments(Database &db, qint64 taskId);
qint64 insertTeamMember(Database &db, Row values);
int updateTeamMember(Database &db, qint64 id, const Row &values);
// The person's slots and the person go together or not at all; expenses and
// work sessions stay.
int deleteTeamMember(Database &db, qint64 id);
qint64 assignMemberToOrder(Database &db, qint64 taskId, qint64 memberId, const QString &memberName,
                           const QString &role = {});

// Awaited forms over the shared handle.
QCoro::Task<Rows> listTeamMembers();                 // by name, NOCASE, archived included
QCoro::Task<qint64> insertTeamMember(Row values);    // a null or missing id gets a new record id
QCoro::Task<int> updateTeamMember(qint64 id, Row values);
QCoro::Task<int> deleteTeamMember(qint64 id);        // team_members rows deleted
QCoro::Task<Rows> listAllAssignments();              // by id
QCoro::Task<Rows> listOrderAssignments(qint64 taskId); // by id
// Fills an open slot of the role, else reuses the person's row on the order,
// else adds one. Answers the id of the row that now holds the person.
QCoro::Task<qint64> assignMemberToOrder(qint64 taskId, qint64 memberId, QString memberName, QString role = {});
QCoro::Task<void> setAssignmentMember(qint64 id, qint64 memberId, QString memberName);
// Keeps the row with its role, note and amount; only the person leaves.
QCoro::Task<void> unassignMember(qint64 id);
QCoro::Task<int> setAssignmentNote(qint64 id, QString note);
// 0 without touching the database when the map is empty.
QCoro::Task<int> updateAssignment(qint64 id, Row values);
QCoro::Task<int> deleteAssignment(qint64 id);

} // namespace tarvolen
