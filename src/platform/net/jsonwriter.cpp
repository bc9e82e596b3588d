#include "jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace tarvolen {

QString jsonValueText(const QVariant &value)
{
    QJsonArray a;
    a.append(QJsonValue::fromVariant(value));
    const QString s = QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
    return s.mid(1, s.size() - 2);
}

QString jsonStringText(const QString &text) { return jsonValueText(QVariant(text)); }

JsonObjectWriter &JsonObjectWriter::add(const QString &key, const QString &value)
{
    return addRaw(key, jsonStringText(value));
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, qint64 value)
{
    return addRaw(key, QString::number(value));
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, bool value)
{
    return addRaw(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, double value)
{
    return addRaw(key, jsonValueText(QVariant(value)));
}

JsonObjectWriter &JsonObjectWriter::addVariant(const QString &key, const QVariant &value)
{
    return addRaw(key, jsonValueText(value));
}

JsonObjectWriter &JsonObjectWriter::addRaw(const QString &key, const QString &json)
{
    m_members << jsonStringText(key) + QLatin1Char(':') + json;
    return *this;
}

QString JsonObjectWriter::toJson() const { return QLatin1Char('{') + m_members.join(QLatin1Char(',')) + QLatin1Char('}'); }

QString jsonArrayText(const QStringList &values) { return QLatin1Char('[') + values.join(QLatin1Char(',')) + QLatin1Char(']'); }

} // namespace tarvolen
