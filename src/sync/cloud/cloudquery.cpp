#include "cloudquery.h"

#include "platform/net/http.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace tarvolen {

CloudQuery::CloudQuery(const QString &table)
    : m_table(table)
{
}

CloudQuery &CloudQuery::select(const QString &columns)
{
    m_action = Action::Select;
    m_columns = columns;
    return *this;
}

CloudQuery &CloudQuery::insert(const QJsonValue &rowOrRows)
{
    m_action = Action::Insert;
    m_body = rowOrRows;
    return *this;
}

CloudQuery &CloudQuery::upsert(const QJsonValue &rowOrRows, const QString &onConflict)
{
    m_action = Action::Upsert;
    m_body = rowOrRows;
    m_onConflict = onConflict;
    return *this;
}

CloudQuery &CloudQuery::update(const QJsonObject &values)
{
    m_action = Action::Update;
    m_body = values;
    return *this;
}

CloudQuery &CloudQuery::remove()
{
    m_action = Action::Delete;
    return *this;
}

CloudQuery &CloudQuery::returning(const QString &columns)
{
    m_returning = columns;
    return *this;
}

QString cloudFilterValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDateTime: return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    default: return value.toString();
    }
}

CloudQuery &CloudQuery::eq(const QString &column, const QVariant &value)
{
    m_params.append({column, QStringLiteral("eq.") + cloudFilterValue(value)});
    return *this;
}

CloudQuery &CloudQuery::gt(const QString &column, const QVariant &value)
{
    m_params.append({column, QStringLiteral("gt.") + cloudFilterValue(value)});
    return *this;
}

CloudQuery &CloudQuery::isNull(const QString &column)
{
    m_params.append({column, QStringLiteral("is.null")});
    return *this;
}

CloudQuery &CloudQuery::order(const QString &column, bool ascending, Nulls nulls)
{
    QString term = column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (nulls == Nulls::First)
        term += QStringLiteral(".nullsfirst");
    else if (nulls == Nulls::Last)
        term += QStringLiteral(".nullslast");
    for (auto &[key, value] : m_params) {
        if (key == QLatin1String("order")) {
            value += QLatin1Char(',') + term;
            return *this;
        }
    }
    m_params.append({QStringLiteral("order"), term});
    return *this;
}

CloudQuery &CloudQuery::limit(int rows)
{
    m_params.append({QStringLiteral("limit"), QString::number(rows)});
    return *this;
}

CloudQuery &CloudQuery::single()
{
    m_single = true;
    return *this;
}

CloudQuery &CloudQuery::header(const QByteArray &name, const QByteArray &value)
{
    m_headers.append({name, value});
    return *this;
}

CloudQuery &CloudQuery::anonymousOnly()
{
    m_anonymous = true;
    return *this;
}

CloudQuery &CloudQuery::maxReplyBytes(qint64 bytes)
{
    m_cap = bytes;
    return *this;
}

QString CloudQuery::pathAndQuery() const
{
    QList<std::pair<QString, QString>> params;
    if (m_action == Action::Select)
        params.append({QStringLiteral("select"), m_columns});
    else if (!m_returning.isEmpty())
        params.append({QStringLiteral("select"), m_returning});
    if (m_action == Action::Upsert && !m_onConflict.isEmpty())
        params.append({QStringLiteral("on_conflict"), m_onConflict});
    params.append(m_params);

    QString out = QStringLiteral("/rest/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(m_table));
    QChar sep = QLatin1Char('?');
    for (const auto &[key, value] : params) {
        // Commas and dots are the layer's own syntax in select lists and
        // filters; everything else that could change the query is escaped.
        out += sep + QString::fromLatin1(QUrl::toPercentEncoding(key, ",.")) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value, ",.*"));
        sep = QLatin1Char('&');
    }
    return out;
}

QByteArray CloudQuery::body() const
{
    if (m_body.isObject())
        return QJsonDocument(m_body.toObject()).toJson(QJsonDocument::Compact);
    if (m_body.isArray())
        return QJsonDocument(m_body.toArray()).toJson(QJsonDocument::Compact);
    return {};
}

QList<std::pair<QByteArray, QByteArray>> CloudQuery::headers() const
{
    QList<std::pair<QByteArray, QByteArray>> out;
    QByteArrayList prefer;
    if (m_action != Action::Select && m_action != Action::Delete)
        out.append(HttpHeader("Content-Type", "application/json"));
    if (m_action == Action::Upsert)
        prefer.append("resolution=merge-duplicates");
    if (m_action != Action::Select)
        prefer.append(m_returning.isEmpty() ? "return=minimal" : "return=representation");
    if (!prefer.isEmpty())
        out.append(HttpHeader("Prefer", prefer.join(',')));
    if (m_single)
        out.append(HttpHeader("Accept", "application/vnd.pgrst.object+json"));
    out.append(m_headers);
    return out;
}

} // namespace tarvolen
