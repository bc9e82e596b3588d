#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>

namespace tarvolen {

using CloudRows = QList<QVariantMap>;

// One request to a backend table, in the REST layer's own form: filters and
// order in the query string, the rows as a JSON body.
//   client.from("support_messages").select("id").eq("user_id", uid).isNull("read_by_user_at")
class CloudQuery
{
public:
    enum class Action { Select, Insert, Upsert, Update, Delete };
    enum class Nulls { Default, First, Last };

    explicit CloudQuery(const QString &table);

    CloudQuery &select(const QString &columns = QStringLiteral("*"));
    CloudQuery &insert(const QJsonValue &rowOrRows);
    // Rows that collide on `onConflict` (comma-separated columns) are merged.
    CloudQuery &upsert(const QJsonValue &rowOrRows, const QString &onConflict);
    CloudQuery &update(const QJsonObject &values);
    CloudQuery &remove();
    // A write answers the written rows (these columns) instead of nothing.
    CloudQuery &returning(const QString &columns = QStringLiteral("*"));
    // Exactly one row is asked for (the REST layer answers 406 otherwise) and
    // comes back as a list of that one row.
    CloudQuery &single();

    CloudQuery &eq(const QString &column, const QVariant &value);
    CloudQuery &gt(const QString &column, const QVariant &value);
    CloudQuery &isNull(const QString &column);
    CloudQuery &order(const QString &column, bool ascending = true, Nulls nulls = Nulls::Default);
    CloudQuery &limit(int rows);

    CloudQuery &header(const QByteArray &name, const QByteArray &value);
    // Sent with the anonymous key alone, whoever is signed in: facts that must
    // not carry a user's identity, and reads that need no session.
    CloudQuery &anonymousOnly();
    CloudQuery &maxReplyBytes(qint64 bytes);

    Action action() const { return m_action; }
    QString table() const { return m_table; }
    bool isAnonymousOnly() const { return m_anonymous; }
    bool isSingle() const { return m_single; }
    qint64 replyCap() const { return m_cap; }
    bool wantsRows() const { return m_action == Action::Select || !m_returning.isEmpty(); }

    // The path below the backend URL with its query string, percent-encoded.
    QString pathAndQuery() const;
    QByteArray body() const;
    QList<std::pair<QByteArray, QByteArray>> headers() const;

private:
    QString m_table;
    Action m_action = Action::Select;
    QString m_columns = QStringLiteral("*");
    QString m_returning;
    QString m_onConflict;
    QJsonValue m_body;
    QList<std::pair<QString, QString>> m_params;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    bool m_anonymous = false;
    bool m_single = false;
    qint64 m_cap = 8 * 1024 * 1024;
};

// A filter value in the REST layer's text form.
QString cloudFilterValue(const QVariant &value);

} // namespace tarvolen
