#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace tarvolen {

// Rows of `clients`. Like the order rows, no writer here signals a data
// change: the caller calls notifyDataChanged() after its writes.

// Live clients, newest id first.
QCoro::Task<Rows> listClients();
// The client with that id, also when it is in the trash.
QCoro::Task<std::optional<Row>> getClient(qint64 id);
// Supplies `id` from newRecordId() when missing; the caller gives `name` and
// `createdAt`. Answers the new id.
QCoro::Task<qint64> insertClient(Row values);
// Updates the given columns (at least one).
QCoro::Task<int> updateClient(qint64 id, Row values);

struct ClientMatch
{
    std::optional<Row> client;
    QString matchedBy; // "phone", "name" or "none"
};

// By phone first (when given), then by name; live clients only.
QCoro::Task<ClientMatch> findClient(QString name, QString phone);
// First pass: the normalised name equals the normalised query. Second pass:
// every query word equals a whole word of the name ("Иван" never picks
// "Иванова"). Ties go to the lowest id.
QCoro::Task<std::optional<Row>> findClientByName(QString query);
// At least 6 digits; the last 10 digits of both sides compared.
QCoro::Task<std::optional<Row>> findClientByPhone(QString query);

// The same matching over rows already read (ascending id order decides ties
// whatever order the rows come in).
std::optional<Row> matchClientByName(const Rows &clients, const QString &query);
std::optional<Row> matchClientByPhone(const Rows &clients, const QString &query);
ClientMatch matchClient(const Rows &clients, const QString &name, const QString &phone);

// Appends "DD.MM.YYYY — fact" to the client's dossier unless the fact is
// blank or already there (any letter case); answers the dossier after the call.
QCoro::Task<QString> appendClientDossier(qint64 clientId, QString fact);

// The same on an open handle, for several writes in one transaction.
Rows listClients(Database &db);
// The same rows with only these columns, for passes over every client.
Rows listClientColumns(Database &db, const QStringList &columns);
std::optional<Row> getClient(Database &db, qint64 id);
qint64 insertClient(Database &db, Row values);
int updateClient(Database &db, qint64 id, const Row &values);
QString appendClientDossier(Database &db, qint64 clientId, const QString &fact);

} // namespace tarvolen
