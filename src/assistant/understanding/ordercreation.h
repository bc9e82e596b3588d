#pragma once

#include "data/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarvolen {

// Turning a confirmed order draft into rows: the pure rules, and the writes
// on an open handle that run inside one transaction.

struct RoleCount
{
    QString label;
    int count = 1;
};
RoleCount parseRoleCount(const QString &text);
QString singularizeRole(const QString &label);
QString capitalizeFirst(const QString &text);
// Each label as many times as its count; a label that occurs more than once numbered.
QStringList expandSalaryRoles(const QStringList &roles);
// "▶️ С чего начать:" with at most three stages, dated ones first; "" when none.
QString buildStartPlan(const QList<QVariantMap> &stages, const QString &deadline);
// The draft's title, "Заказ " + client, or "Внутренний заказ".
QString draftOrderTitle(const QVariantMap &draft, const QString &clientName);
// The stored stage list of a new order: {text, done, title, datetime, priority, offsetDays}.
QList<QVariantMap> draftChecklist(const QVariantMap &draft);

// Answers to the fee and location questions after a creation.
bool isSkipReply(const QString &text);
// "all", a whole number of roubles as text, or "" when the answer names no fee.
QString readFeeAnswer(const QString &answer);
QString readLocationAnswer(const QString &answer);
// A street, a house or a town word: such an answer is a place, never a fee.
bool looksLikeAddress(const QString &answer);

// Where a draft's client comes from: a client found by name and phone (its
// empty phone, company and e-mail filled from the draft), a new one, or none.
struct ClientPlan
{
    qint64 clientId = 0; // an existing client; 0 with insertNew or without a client
    QString name;        // the stored name when found, else the draft's
    bool insertNew = false;
    Row newClient;           // without id and createdAt
    Row fillIns;             // columns of a found client that are empty now
    QStringList dossier;     // facts for the client's dossier
    bool hasClient() const { return clientId > 0 || insertNew; }
};
// `withDossier` and `fillCompany`: a split order takes the phone only, and no dossier.
ClientPlan planDraftClient(const Rows &clients, const QVariantMap &draft, bool confirmed = true);

// What one write inserted and what it changed, so that its undo can take it back.
struct WrittenRows
{
    QList<qint64> orderIds; // orders and records, to the trash
    QList<qint64> clientIds;
    QList<qint64> expenseIds;
    QList<qint64> slotIds;
    QList<qint64> chatIds;
    QList<qint64> paymentIds;
    QList<QPair<qint64, Row>> clientsBefore; // old values of changed client columns
    QList<QPair<qint64, Row>> ordersBefore;  // old values of changed order columns
    bool isEmpty() const;
};
// Runs the plan on the handle; answers the client id (0 without a client).
qint64 applyClientPlan(Database &db, const ClientPlan &plan, WrittenRows &written);
// An open slot of the role on the order, unless one of the same role (any case) exists. 0 for a blank label.
qint64 ensureRoleSlot(Database &db, qint64 orderId, const QString &label, WrittenRows *written = nullptr);
// The expense rows of the items; answers the ids in order.
QList<qint64> insertDraftExpenses(Database &db, qint64 orderId, const QList<QVariantMap> &items, WrittenRows &written);
// Takes a write back: rows to the trash or deleted, old values written back.
void undoWrittenRows(Database &db, const WrittenRows &written);

// Open orders of the client: live orders not finished or cancelled whose
// client name holds every word of `name` as a whole word; newest first.
Rows listOpenOrdersOfClient(Database &db, const QString &name);
bool nameHoldsWords(const QString &name, const QString &words);

} // namespace tarvolen
