#include "clientstore.h"

#include "search.h"

#include "data/databaseservice.h"
#include "data/recordid.h"
#include "orders/rowcolumns.h"
#include "platform/clock.h"

namespace tarvolen {

namespace {

const QString kClients = QStringLiteral("clients");

QCoro::Task<std::shared_ptr<Database>> db() { return DatabaseService::instance().getDatabase(); }

QCoro::Task<Rows> liveClientsAscending()
{
    auto d = co_await db();
    Rows rows = d->query(kClients, {}, QStringLiteral("deletedAt IS NULL"), {}, QStringLiteral("id ASC"));
    co_return rows;
}

QString text(const Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

qint64 rowId(const Row &row) { return row.value(QStringLiteral("id")).toLongLong(); }

// Keeps the match of the lowest id, whatever order the rows come in.
struct LowestId
{
    const Row *row = nullptr;
    void offer(const Row &candidate)
    {
        if (!row || rowId(candidate) < rowId(*row))
            row = &candidate;
    }
    std::optional<Row> result() const { return row ? std::optional<Row>(*row) : std::nullopt; }
};

// Phones longer than 10 digits compare by their last 10: +7…, 8… and the bare number agree.
QString comparablePhoneDigits(const QString &phone)
{
    const QString d = digitsOnly(phone);
    return d.size() > 10 ? d.right(10) : d;
}

} // namespace

Rows listClients(Database &d) { return listClientColumns(d, {}); }

Rows listClientColumns(Database &d, const QStringList &columns)
{
    return d.query(kClients, columns, QStringLiteral("deletedAt IS NULL"), {}, QStringLiteral("id DESC"));
}

std::optional<Row> getClient(Database &d, qint64 id)
{
    const Rows rows = d.query(kClients, {}, QStringLiteral("id = ?"), {id}, {}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

qint64 insertClient(Database &d, Row values)
{
    if (values.value(QStringLiteral("id")).isNull())
        values.insert(QStringLiteral("id"), newRecordId());
    requireColumns(d, kClients, values);
    d.insert(kClients, values);
    return rowId(values);
}

int updateClient(Database &d, qint64 id, const Row &values)
{
    if (values.isEmpty())
        throw DbError(1, QStringLiteral("update of clients without columns"));
    requireColumns(d, kClients, values);
    return d.update(kClients, values, QStringLiteral("id = ?"), {id});
}

QCoro::Task<Rows> listClients()
{
    auto d = co_await db();
    co_return listClients(*d);
}

QCoro::Task<std::optional<Row>> getClient(qint64 id)
{
    auto d = co_await db();
    co_return getClient(*d, id);
}

QCoro::Task<qint64> insertClient(Row values)
{
    auto d = co_await db();
    co_return insertClient(*d, std::move(values));
}

QCoro::Task<int> updateClient(qint64 id, Row values)
{
    auto d = co_await db();
    co_return updateClient(*d, id, values);
}

std::optional<Row> matchClientByName(const Rows &clients, const QString &query)
{
    const QString q = normalizeText(query);
    if (q.isEmpty())
        return std::nullopt;

    LowestId exact;
    for (const Row &c : clients) {
        if (normalizeText(text(c, QStringLiteral("name"))) == q)
            exact.offer(c);
    }
    if (exact.row)
        return exact.result();

    // Second pass: whole words only. A substring test here would attach an
    // order meant for "Иван" to "Иванова".
    QStringList queryWords;
    if (isPhoneLikeQuery(q)) {
        const QString d = digitsOnly(q);
        if (d.isEmpty())
            return std::nullopt;
        queryWords = phoneVariants(d); // any one of them, as a whole word of the name
    } else {
        queryWords = normalizedWords(q);
        if (queryWords.isEmpty())
            return std::nullopt;
    }
    const bool anyVariant = isPhoneLikeQuery(q);
    LowestId byWords;
    for (const Row &c : clients) {
        const QStringList nameWords = normalizedWords(normalizeText(text(c, QStringLiteral("name"))));
        bool ok;
        if (anyVariant) {
            ok = std::any_of(queryWords.cbegin(), queryWords.cend(),
                             [&](const QString &w) { return nameWords.contains(w); });
        } else {
            ok = std::all_of(queryWords.cbegin(), queryWords.cend(),
                             [&](const QString &w) { return nameWords.contains(w); });
        }
        if (ok)
            byWords.offer(c);
    }
    return byWords.result();
}

std::optional<Row> matchClientByPhone(const Rows &clients, const QString &query)
{
    if (digitsOnly(query).size() < 6)
        return std::nullopt;
    const QString q = comparablePhoneDigits(query);
    LowestId hit;
    for (const Row &c : clients) {
        const QString d = comparablePhoneDigits(text(c, QStringLiteral("phone")));
        if (!d.isEmpty() && d == q)
            hit.offer(c);
    }
    return hit.result();
}

ClientMatch matchClient(const Rows &clients, const QString &name, const QString &phone)
{
    if (!phone.trimmed().isEmpty()) {
        if (auto row = matchClientByPhone(clients, phone))
            return {std::move(row), QStringLiteral("phone")};
    }
    if (!name.trimmed().isEmpty()) {
        if (auto row = matchClientByName(clients, name))
            return {std::move(row), QStringLiteral("name")};
    }
    return {std::nullopt, QStringLiteral("none")};
}

QCoro::Task<std::optional<Row>> findClientByName(QString query)
{
    if (query.trimmed().isEmpty())
        co_return std::nullopt;
    const Rows clients = co_await liveClientsAscending();
    co_return matchClientByName(clients, query);
}

QCoro::Task<std::optional<Row>> findClientByPhone(QString query)
{
    if (digitsOnly(query).size() < 6)
        co_return std::nullopt;
    const Rows clients = co_await liveClientsAscending();
    co_return matchClientByPhone(clients, query);
}

QCoro::Task<ClientMatch> findClient(QString name, QString phone)
{
    if (phone.trimmed().isEmpty() && name.trimmed().isEmpty())
        co_return ClientMatch{std::nullopt, QStringLiteral("none")};
    const Rows clients = co_await liveClientsAscending();
    co_return matchClient(clients, name, phone);
}

QString appendClientDossier(Database &d, qint64 clientId, const QString &fact)
{
    const QString trimmed = fact.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const Rows rows = d.query(kClients, {QStringLiteral("dossier")}, QStringLiteral("id = ?"), {clientId}, {}, 1);
    const QString dossier = rows.isEmpty() ? QString() : text(rows.first(), QStringLiteral("dossier"));
    if (dossier.toLower().contains(trimmed.toLower()))
        return dossier;
    const QString line = Clock::instance().now().date().toString(QStringLiteral("dd.MM.yyyy"))
                         + QStringLiteral(" — ") + trimmed;
    const QString result = dossier.trimmed().isEmpty() ? line : dossier + u'\n' + line;
    d.update(kClients, {{QStringLiteral("dossier"), result}}, QStringLiteral("id = ?"), {clientId});
    return result;
}

QCoro::Task<QString> appendClientDossier(qint64 clientId, QString fact)
{
    auto d = co_await db();
    QString result = appendClientDossier(*d, clientId, fact);
    co_return result;
}

} // namespace tarvolen
